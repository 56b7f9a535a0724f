/*
 * Draws a visualiser with invented but repeatable data, so that it looks alive without a running
 * module. Drawing an item gathers three things: its rectangle, an input whose callback looks
 * values up by name, and a state whose history and rings come from short periodic formulas.
 * Nothing is random or read from a clock, and the state is built anew for each drawing, so an item
 * gets the same data every time. Names without a demonstration value answer NaN, which is distinct
 * from a real zero.
 */
#include "designer/arrange/viz_preview.h"

#include <cmath>
#include <limits>
#include <string>

#include "core/document/numeric.h"
#include "core/draw/meters/viz_dispatch.h"

namespace zul::designer {

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Shared by the input's time and the echo views' lastTime, whose difference is what matters;
// change it here and both move together.
constexpr double kTime = 12.3;

// Matched by exact name in previewValue, which takes the first match, so a second row of the same
// name would have no effect.
struct DemoValue {
    const char* name;
    float value;
};

// What the modules behind the visualisers typically publish.
const DemoValue kDemoValues[] = {
    {"AIR", 60},
    {"ATTACK", 60},
    {"B1 FREQ", 60},
    {"B1 GAIN", 4},
    {"B2 FREQ", 150},
    {"B2 GAIN", 0},
    {"B2 Q", 1},
    {"B3 FREQ", 400},
    {"B3 GAIN", -3},
    {"B3 Q", 1},
    {"B4 FREQ", 1000},
    {"B4 GAIN", 5},
    {"B4 Q", 2},
    {"B5 FREQ", 2500},
    {"B5 GAIN", 0},
    {"B5 Q", 1},
    {"B6 FREQ", 5000},
    {"B6 GAIN", -4},
    {"B6 Q", 1},
    {"B7 FREQ", 9000},
    {"B7 GAIN", 0},
    {"B7 Q", 1},
    {"B8 FREQ", 14000},
    {"B8 GAIN", 3},
    {"CEILING", -0.1f},
    {"CENTER", 900},
    {"CLEAN GR", -2.5f},
    {"CORRECTION", -30},
    {"CUTOFF", 1200},
    {"DAMP", 40},
    {"DECAY", 2.2f},
    {"DENSITY GR", -1.5f},
    {"DEPTH", 100},
    {"FEEDBACK", 55},
    {"FREQ", 10000},
    {"GAIN", 28},
    {"GAIN REDUCTION", -5},
    {"HIGH CUT", 7000},
    {"INPUT LEVEL", -30},
    {"INTEGRATED", -14.3f},
    {"LOW CUT", 120},
    {"MANUAL", 2},
    {"MIX", 50},
    {"MOMENTARY", -12.8f},
    {"OUT L", -2.5f},
    {"OUT R", -3.2f},
    {"PEAK", -1.4f},
    {"PITCH", 69.3f},
    {"PRE-DELAY", 25},
    {"RATE", 0.6f},
    {"RESONANCE", 45},
    {"SHORT TERM", -13.6f},
    {"SILK", 50},
    {"SIZE", 45},
    {"SLOPE", 1},
    {"SPEED", 1},
    {"STAGES", 1},
    {"SUSTAIN", -30},
    {"TIME", 300},
    {"TONE", 50},
    {"VOICES", 2},
    {"WIDTH", 130},
    {"WOW", 35},
};

// Value names of the loudness meter's "TARGET" parameter.
const std::string kTargetLabels[] = {"CLUB", "STREAMING", "APPLE", "EBU R128"};

// n values of fn(i), i counting from 0; fn computes in double, stored as float.
template <class Fn>
std::vector<float> series(int n, Fn fn) {
    std::vector<float> out(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) out[static_cast<std::size_t>(i)] = static_cast<float>(fn(i));
    return out;
}

// Like series, but each value becomes the first member of a ring whose second member is 0. The
// limiter and gate views use this to carry a second curve beside the history.
template <class Fn>
std::vector<ui::viz::VizState::Ring> ringSeries(int n, Fn fn) {
    std::vector<ui::viz::VizState::Ring> out(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) out[static_cast<std::size_t>(i)] = {static_cast<float>(fn(i)), 0};
    return out;
}

}  // namespace

float previewValue(std::string_view item, std::string_view name) {
    // A gently falling spectrum with a ripple of 6 either way: band 0 gives -38, band 10 gives -9
    // - 38 + 6 sin 7, about -43.1.
    if (name.starts_with("SPEC ")) {
        const double n = zul::leadingInt(name.substr(5));
        return static_cast<float>(-0.9 * n - 38 + 6 * std::sin(0.7 * n));
    }
    // Answered ahead of the table because the value depends on the item as well as the name; the
    // table knows names only.
    if (name == "TARGET") {
        if (item == "TUNER") return 69;
        if (item == "LOUDNESS LCD") return 1;
        return kNaN;
    }
    for (const auto& row : kDemoValues) {
        if (name == row.name) return row.value;
    }
    return kNaN;
}

ui::viz::In vizPreviewInput(std::string_view item) {
    ui::viz::In in;
    // The callback outlives this call, so it owns a copy of the item name instead of the view,
    // whose characters may be gone by then. A null name is replaced first, since a string_view
    // must not be built from a null pointer.
    in.value = [item = std::string(item)](const char* name) { return previewValue(item, name ? name : ""); };
    in.level = -8;
    in.time = kTime;
    in.active = true;
    return in;
}

ui::viz::VizState vizPreviewState(std::string_view item) {
    // A fresh state is zero everywhere but its seed (12345) and the transient
    // scope's previous level (-60, "no level yet").
    ui::viz::VizState s;
    using Ring = ui::viz::VizState::Ring;
    if (item == "ROOM VIEW") {
        s.rings = {Ring{0.9f, 10}, Ring{0.6f, 24}, Ring{0.35f, 40}};
    } else if (item == "HALL VIEW") {
        s.rings = {Ring{0.9f, 12}, Ring{0.6f, 28}, Ring{0.35f, 46}};
    } else if (item == "DEESS OLED") {
        // Every 13 entries a dip of -7, -5, -3 is followed by ten zeros. The 80 entries hold six
        // full periods and the first two steps of a seventh.
        s.history = series(80, [](int i) {
            const int k = i % 13;
            return k == 0 ? -7.0 : k == 1 ? -5.0 : k == 2 ? -3.0 : 0.0;
        });
    } else if (item == "LIMITER VIEW") {
        // Rises from 0 to 14/15 and starts over every 15 entries. History and rings both use it
        // over 90 entries, so their six periods line up: the history falls by about 9.3 under its
        // ripple while the ring value recovers from -6 to about -0.14.
        const auto f = [](int i) { return (i % 15) / 15.0; };
        s.history = series(90, [&](int i) { return 2 * std::sin(1.3 * i) - 10 * f(i) - 1; });
        s.rings = ringSeries(90, [&](int i) { return -6 * std::exp(-4 * f(i)); });
    } else if (item == "GATE VIEW") {
        // One period is 22 entries. The history falls from -12 to about -69.3, and the ring value
        // is 0 for the first 11 entries, then -60, because 11 / 22 is no longer below 0.5.
        const auto f = [](int i) { return (i % 22) / 22.0; };
        s.history = series(90, [&](int i) { return -60 * f(i) - 12; });
        s.rings = ringSeries(90, [&](int i) { return f(i) < 0.5 ? 0.0 : -60.0; });
    } else if (item == "ECHO VIEW" || item == "PINGPONG VIEW") {
        // Puts the last event 0.6 s before the display time, at 11.7 s; left at zero it would lie
        // 12.3 s back.
        s.lastTime = kTime - 0.6;
    } else if (item == "PUMP CURVE") {
        // Four pulses of 24 entries, each starting at -30 and decaying to about -0.1.
        s.history = series(96, [](int i) { return -30 * std::exp(-6 * ((i % 24) / 24.0)); });
    } else if (item == "TRANSIENT SCOPE") {
        // The length comes from the scope's own constant, so it follows a change there. The
        // pattern of nine is 14 once, -4 three times and 0 five times.
        s.history = series(ui::viz::kTransientHistory, [](int i) {
            const int k = i % 9;
            return k == 0 ? 14.0 : k <= 3 ? -4.0 : 0.0;
        });
    }
    return s;
}

// All three rectangles are centred on (130, 80), the middle of the canvas; only their proportions
// differ.
zul::gfx::Rect vizPreviewRect(std::string_view item) {
    if (item == "TUBE GLOW") return {95, 10, 70, 140};
    if (item == "LOUDNESS LCD") return {60, 8, 140, 144};
    return {30, 18, 200, 124};
}

void drawVizPreview(zul::gfx::Context& ctx, std::string_view item) {
    // A named local, fresh for each drawing: whatever is changed in it during the draw is dropped
    // afterwards and cannot alter the next picture.
    ui::viz::VizState state = vizPreviewState(item);
    ui::viz::draw(ctx, item, vizPreviewRect(item), vizPreviewInput(item), state, kTargetLabels);
}

}  // namespace zul::designer

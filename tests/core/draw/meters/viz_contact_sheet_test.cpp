// Renders every visualiser into one PNG for a person to look at: each one
// switched off, at moderate settings and driven hard, after three seconds of
// frames at 30 per second fed with a pulsing synthetic signal, plus a wide EQ
// CURVE and EQ CURVEs too small to show anything.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/draw/controls/primitives.h"
#include "core/draw/meters/viz_dispatch.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/recorder.h"
#include "tests/core/draw/meters/viz_test.h"
#include "tests/support/test_support.h"

namespace {

using zul::gfx::Rect;
using zul::test::VizValues;

// The same colour is spelled out again as bytes for the pixel check at the end of the test, so
// change both together.
constexpr int kPlate = 0x3A3D42;
// Margins taken off in the test leave a screen of 170 x 116 in each 200 x 150 cell.
constexpr double kCellW = 200, kCellH = 150, kTitleH = 20;
constexpr int kFrames = 90;

// An empty set publishes no settings, so the display falls back on its own defaults. The off
// variant uses the moderate set.
struct Scene {
    const char* name;
    VizValues moderate, hard;
};

// The order matters: the test picks EQ CURVE by its index, 9, for the extra row, so a scene
// inserted before it means changing that index too.
const std::vector<Scene>& scenes() {
    static const std::vector<Scene> all = {
        {"TUBE GLOW", {{"GAIN", 20}}, {{"GAIN", 40}}},
        {"TUBE 12AX7", {{"DRIVE", 10}}, {{"DRIVE", 30}}},
        {"TUBE 12AT7", {{"DRIVE", 10}}, {{"DRIVE", 30}}},
        {"TUBE E88CC GOLD", {{"DRIVE", 10}}, {{"DRIVE", 30}}},
        {"TUBE EL34", {{"DRIVE", 10}}, {{"DRIVE", 30}}},
        {"TUBE KT88", {{"DRIVE", 10}}, {{"DRIVE", 30}}},
        {"TUBE TRIO", {{"DRIVE", 10}}, {{"DRIVE", 30}}},
        {"TRANSIENT SCOPE",
         {{"ATTACK", 20}, {"SUSTAIN", 10}, {"ATTACK TIME", 5}, {"RELEASE TIME", 80}},
         {{"ATTACK", 90}, {"SUSTAIN", 60}, {"ATTACK TIME", 1}, {"RELEASE TIME", 400}}},
        {"FILTER CURVE",
         {{"HPF", 80}, {"LPF", 8000}, {"RESONANCE", 20}},
         {{"LOW CUT", 300}, {"HIGH CUT", 3000}, {"RESONANCE", 80}, {"SLOPE", 1}}},
        {"EQ CURVE",
         {{"B1 FREQ", 80},
          {"B1 GAIN", 4},
          {"B2 FREQ", 400},
          {"B2 GAIN", -5},
          {"B2 Q", 1.4f},
          {"B3 FREQ", 2500},
          {"B3 GAIN", 6},
          {"B3 Q", 2},
          {"B4 FREQ", 10000},
          {"B4 GAIN", 3}},
         {{"B1 FREQ", 60},
          {"B1 GAIN", 9},
          {"B2 FREQ", 250},
          {"B2 GAIN", -12},
          {"B2 Q", 4},
          {"B3 FREQ", 1200},
          {"B3 GAIN", 8},
          {"B3 Q", 0.7f},
          {"B4 FREQ", 3500},
          {"B4 GAIN", -6},
          {"B4 Q", 6},
          {"B4 ON", 0},
          {"B5 FREQ", 9000},
          {"B5 GAIN", 12}}},
        {"ROOM VIEW", {{"SIZE", 35}, {"DECAY", 1.2f}}, {{"SIZE", 90}, {"DECAY", 4}}},
        {"PLATE VIEW",
         {{"DECAY", 1.5f}, {"PRE-DELAY", 10}, {"DAMP", 40}},
         {{"DECAY", 5}, {"PRE-DELAY", 80}, {"DAMP", 10}}},
        {"TAPE REELS", {{"SPEED", 1}, {"WOW", 2}}, {{"SPEED", 2}, {"WOW & FLUTTER", 8}}},
        {"GONIOMETER", {{"WIDTH", 60}}, {{"WIDTH", 160}}},
        {"PUMP CURVE", {{"DEPTH", 60}}, {{"DEPTH", 100}}},
        {"TUNER", {{"PITCH", 69.06f}}, {{"NOTE 1", 64}, {"NOTE 2", 67}, {"PITCH", 60.3f}, {"CORRECTION", -20}}},
        {"LOUDNESS LCD",
         {{"TARGET", 1}, {"INTEGRATED", -14.4f}, {"MOMENTARY", -12}, {"SHORT TERM", -13.6f}, {"TRUE PEAK", -1.8f}},
         {{"TARGET", 3}, {"INTEGRATED", -19.5f}, {"MOMENTARY", -15}, {"SHORT TERM", -18}, {"TRUE PEAK", -0.3f}}},
        {"LADDER CURVE",
         {{"CUTOFF", 1200}, {"RESONANCE", 40}, {"DRIVE", 4}},
         {{"CUTOFF", 800}, {"RESONANCE", 100}, {"DRIVE", 20}}},
        {"AIR CURVE", {{"AIR", 40}, {"FREQ", 12000}, {"SILK", 30}}, {{"AIR", 100}, {"FREQ", 6000}, {"SILK", 100}}},
        {"HALL VIEW",
         {{"SIZE", 60}, {"DECAY", 2.5f}, {"PRE-DELAY", 20}},
         {{"SIZE", 100}, {"DECAY", 6}, {"PRE-DELAY", 60}}},
        {"ECHO VIEW",
         {{"TIME", 300}, {"FEEDBACK", 45}, {"TONE", 45}, {"WOW", 35}},
         {{"SYNC", 1}, {"NOTE", 4}, {"FEEDBACK", 85}, {"TONE", 90}, {"WOW", 80}}},
        {"PINGPONG VIEW", {}, {{"SYNC", 1}, {"NOTE", 7}, {"FEEDBACK", 70}, {"TONE", 30}, {"DUCK", 60}}},
        {"CHORUS VIEW", {}, {{"RATE", 2.5f}, {"DEPTH", 90}, {"WIDTH", 100}, {"VOICES", 2}}},
        {"DEESS OLED", {{"FREQ", 6500}, {"RANGE", 10}}, {{"FREQ", 5000}, {"RANGE", 6}, {"LISTEN", 1}}},
        {"FLANGER VIEW", {}, {{"RATE", 0.6f}, {"DEPTH", 90}, {"FEEDBACK", -70}, {"MANUAL", 4}, {"MIX", 60}}},
        {"PHASER VIEW",
         {},
         {{"STAGES", 3}, {"RATE", 1}, {"DEPTH", 100}, {"FEEDBACK", 70}, {"CENTER", 1200}, {"MIX", 60}}},
        {"LIMITER VIEW", {{"CEILING", -0.3f}}, {{"CEILING", -1}}},
        {"GATE VIEW", {{"THRESHOLD", -40}, {"RANGE", 60}}, {{"THRESHOLD", -25}, {"RANGE", 8}}},
        {"DRIVE VIEW", {{"DRIVE", 30}, {"TONE", 50}, {"BODY", 40}}, {{"DRIVE", 90}, {"TONE", 80}, {"BODY", 70}}},
        {"DIST VIEW", {{"DRIVE", 30}, {"TONE", 50}, {"BODY", 40}}, {{"DRIVE", 90}, {"TONE", 80}, {"BODY", 70}}},
    };
    return all;
}

const std::vector<std::string> kTargets{"CLUB", "STREAMING", "APPLE", "BROADCAST"};

// A note every 0.6 s decaying from the peak: the display level, and the envelope 0..1 behind it.
double envelope(double t) {
    // The remainder restarts at 0 every 0.6 s, which makes the value jump back to 1 for the next
    // note.
    return std::exp(-6 * std::fmod(t, 0.6));
}

// The scene's values at time t of one variant (0 off, 1 moderate, 2 hard) with
// the meters a module would publish: reductions, levels and a spectrum.
VizValues valuesAt(const Scene& s, int variant, double t, float level) {
    // A copy, because the meters are written over it and the scene table is shared by all runs.
    VizValues v = variant == 2 ? s.hard : s.moderate;
    const double env = envelope(t), depth = variant == 2 ? 14 : 6;
    v["GAIN REDUCTION"] = static_cast<float>(-depth * env);
    // Capped at -0.3: a hard peak of 0 would otherwise publish +6. The right channel is derived
    // from the capped value, so it must come second.
    v["OUT L"] = std::min(level + 6.0f, -0.3f);
    v["OUT R"] = v["OUT L"] - 1.5f;
    // The two parts add up to GAIN REDUCTION: at a hard note's start, -9.8 and -4.2 make -14.
    v["CLEAN GR"] = static_cast<float>(-0.7 * depth * env);
    v["DENSITY GR"] = static_cast<float>(-0.3 * depth * env);
    v["INPUT LEVEL"] = level;
    // Replaces the pulsing reduction set above, so it has to follow it. A gate is either open,
    // with 0, or closed, with its whole RANGE; at the switched-off level of -60 the moderate
    // threshold of -40 gives -60.
    if (std::string(s.name) == "GATE VIEW") {
        v["GAIN REDUCTION"] = level < v["THRESHOLD"] ? -v["RANGE"] : 0.0f;
    }
    // Numbered from 1 like the published names; EQ CURVE draws no spectrum without SPEC 1.
    for (int n = 1; n <= 32; ++n) {
        // The bins slope down by 0.9 each, from -28.9 at bin 1 to -56.8 at bin 32, before the
        // note's lift of up to 8 and a ripple of 5 either way that moves with time.
        v["SPEC " + std::to_string(n)] =
            static_cast<float>(-28 - 0.9 * n + 8 * env + 5 * std::sin(0.7 * n + 3 * t) + (variant == 2 ? 6 : 0));
    }
    return v;
}

// Draws the scene's last frame into rect after kFrames − 1 unseen ones.
void run(const Scene& s, int variant, const Rect& rect, zul::gfx::Context& target) {
    // One state for the whole run, so the final picture shows what the earlier frames built up,
    // and nothing passes to the next scene or variant.
    zul::ui::viz::VizState state;
    for (int frame = 0; frame < kFrames; ++frame) {
        // Every variant ends at the same point of the pulse, about 0.37 s into a note, where the
        // envelope is near 0.11. The hard level is then about -26.7, under the gate's -25, so that
        // picture shows it closed.
        const double t = 100 + 150 * variant + frame / 30.0;
        const float level = variant == 0 ? -60.0f : static_cast<float>((variant == 2 ? -30 : -40) + 30 * envelope(t));
        const zul::ui::viz::In in = zul::test::vizInput(valuesAt(s, variant, t, level), level, t, variant != 0);
        // Painting all frames on the target would stack 90 pictures on top of each other.
        if (frame + 1 < kFrames) {
            zul::gfx::Recorder unseen;  // keeps state and paints nothing
            zul::ui::viz::draw(unseen, s.name, rect, in, state, kTargets);
        } else {
            zul::ui::viz::draw(target, s.name, rect, in, state, kTargets);
        }
    }
}

void caption(zul::gfx::Context& ctx, const std::string& s, zul::gfx::Point at) {
    zul::ui::kit::textFont(ctx, s, "Futura-Medium", at, 10, zul::ui::kit::rgb(0xEDE3CF, 1), 0.4);
}

}  // namespace

TEST(VisualiserSheet, EveryVisualiserOffModerateAndHard) {
    const auto& all = scenes();
    constexpr int kPerRow = 2;
    // Rounds up so that an odd last scene still gets a row. The 30 scenes make 15 rows, and the
    // extra strip starts at 2250.
    const int rows = static_cast<int>((all.size() + kPerRow - 1) / kPerRow);
    const double extraY = rows * kCellH;
    const double width = kPerRow * 3 * kCellW, height = extraY + 200;

    // The centre check passes drawing coordinates straight to pixel(), so one unit must remain one
    // pixel.
    zul::gfx::Bitmap bitmap(static_cast<int>(width), static_cast<int>(height), 1);
    ASSERT_TRUE(bitmap.valid());
    zul::gfx::Context& ctx = bitmap.context();
    {
        // The background must be the plate colour everywhere, since the final check finds an empty
        // screen by that colour.
        ctx.setFillColor(zul::gfx::rgb(kPlate));
        ctx.fillRect({0, 0, width, height});
    }
    static const char* kVariants[] = {"off", "moderate", "hard"};
    // Holds the grid screens only. The extra EQ CURVEs stay out, as the smallest may rightly leave
    // the plate bare.
    std::vector<Rect> drawn;
    for (std::size_t i = 0; i < all.size(); ++i) {
        for (int variant = 0; variant < 3; ++variant) {
            // Scene 3 at moderate, for example, sits in the second group of three columns, at x =
            // (3 + 1) * 200 = 800, and in the second row, at y = 150.
            const double x0 = ((i % kPerRow) * 3 + variant) * kCellW, y0 = (i / kPerRow) * kCellH;
            { caption(ctx, std::string(all[i].name) + " · " + kVariants[variant], {x0 + kCellW / 2, y0 + 14}); }
            const Rect rect{x0 + 15, y0 + kTitleH + 6, kCellW - 30, kCellH - kTitleH - 14};
            run(all[i], variant, rect, ctx);
            drawn.push_back(rect);
        }
    }
    // A wide EQ CURVE with its captions, dots and hint; EQ CURVEs too small to show anything.
    { caption(ctx, "EQ CURVE wide · and 8, 12 and 20 points wide", {width / 2, extraY + 14}); }
    const Scene& eq = all[9];
    // Stops the test if the table was reordered, before another display is drawn under this
    // caption.
    ASSERT_STREQ(eq.name, "EQ CURVE");
    run(eq, 2, {20, extraY + 26, 560, 160}, ctx);
    // The x offset grows with the width, which keeps them apart: they start at 720, 760 and 840.
    for (double w : {8.0, 12.0, 20.0}) run(eq, 2, {640 + 10 * w, extraY + 60, w, 80}, ctx);

    const auto file = zul::test::outputDir() / "visualisers_contact_sheet.png";
    // Written before the pixel check, so the sheet is there to look at even when a screen fails.
    ASSERT_TRUE(bitmap.image().writePng(file)) << file;

    // Every screen shows something other than its plate colour at its centre.
    const auto plate = zul::gfx::Rgba8{0x3A, 0x3D, 0x42, 0xFF};
    // A failure here doesn't stop the loop, so one run reports every blank screen by its position.
    for (const Rect& r : drawn) {
        EXPECT_NE(bitmap.pixel(static_cast<int>(r.midX()), static_cast<int>(r.midY())), plate) << r.x << "," << r.y;
    }
}

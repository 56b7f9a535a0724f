#pragma once
// The two records every visualiser shares: the display input, built afresh by
// the caller for each draw, and the per-slot display state, kept by the panel
// from frame to frame (one per module slot, never reset, so a slot that changes
// from one view to another hands its state to the next view).
#include <array>
#include <functional>
#include <limits>
#include <map>
#include <vector>

#include "platform/gfx/kept_drawing.h"

namespace zul::ui::viz {

// The display input of one draw.
struct In {
    // Live value of the named parameter of the display's own slot; NaN when the
    // slot publishes none. Always callable: the default answers NaN to every name.
    std::function<float(const char*)> value = [](const char*) { return std::numeric_limits<float>::quiet_NaN(); };
    float level = -60;   // dB; -60 when no level source exists
    double time = 0;     // seconds of a monotonic clock, read once per draw; drives every animation
    bool active = true;  // the module is switched on
};

// The display state of one slot. Views that keep a list of fixed length check
// its length before use and re-create it at their own length and idle value
// when it differs, since another view may have left it.
struct VizState {
    struct Ring {
        float a = 0;  // reflection views: strength; limiter and gate views: a reduction
        float b = 0;  // reflection views: radius; limiter and gate views: 0
    };

    std::vector<float> history;  // per-view history, one push per draw
    std::vector<Ring> rings;     // reflection rings, or the second history of the limiter and gate views
    double phase = 0;            // TAPE REELS: accumulated reel turn
    double lastTime = 0;         // TAPE REELS: time of the previous draw; ECHO / PINGPONG VIEW: last onset
    float glow = 0;              // tube views: smoothed glow
    float energy = 0;            // smoothed signal energy of the curve, space, delay and modulation views
    float corr = 0;              // GONIOMETER: smoothed correlation
    int ticks = 0;               // ROOM VIEW, HALL VIEW: frames loud enough to count
    int seed = 12345;            // seed of the views' pseudo-random scatter
    float transientLevel = -60;  // TRANSIENT SCOPE: the level at this display's previous draw, dB

    // The bezel, screen and still picture the last frame drew (framed), kept
    // as the pixels they left, and what they were drawn from: the rectangle,
    // the screen colour, the canvas and the still part.
    zul::gfx::KeptDrawing frame;
    std::array<double, 8> frameInputs{};
    // The picture's steady part (framed's Steady) as the pixels it left, and
    // what it was drawn from: the frame's inputs, the part and its own inputs.
    zul::gfx::KeptDrawing steady;
    std::array<double, 13> steadyInputs{};
};

// The panel's states, by slot number.
using VizStates = std::map<int, VizState>;

// TRANSIENT SCOPE's per-draw history update, run before its frame is drawn: the
// history becomes 57 values (zeros when it held another count); the newest value
// is 2·(level − previous level) clamped to ±24 while active, else 0, the level
// counting as -60 below -60 or when not a number; the previous level is kept in
// this state, so every display has its own.
inline constexpr int kTransientHistory = 57;
void pushTransient(const In& in, VizState& state);

}  // namespace zul::ui::viz

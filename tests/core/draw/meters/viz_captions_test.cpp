// The captions of the displays stay clear of one another and of the curves,
// bars and marks the display draws, switched off, at moderate settings and
// driven hard, over three seconds of a pulsing signal.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/draw/meters/viz_dispatch.h"
#include "core/draw/meters/viz_frame.h"
#include "platform/gfx/recorder.h"
#include "tests/core/draw/meters/viz_test.h"

namespace {

using zul::gfx::Rect;
using zul::test::VizValues;

// One display and its settings. The switched-off variant has no set of its own and borrows the
// moderate one.
struct Scene {
    const char* name;
    VizValues moderate, hard;
};

const Scene kScenes[] = {
    {"DRIVE VIEW", {{"DRIVE", 30}, {"TONE", 50}, {"BODY", 40}}, {{"DRIVE", 90}, {"TONE", 80}, {"BODY", 70}}},
    {"DIST VIEW", {{"DRIVE", 30}, {"TONE", 50}, {"BODY", 40}}, {{"DRIVE", 90}, {"TONE", 80}, {"BODY", 70}}},
    {"ECHO VIEW",
     {{"TIME", 300}, {"FEEDBACK", 45}, {"TONE", 45}, {"WOW", 35}},
     {{"SYNC", 1}, {"NOTE", 4}, {"FEEDBACK", 85}, {"TONE", 90}, {"WOW", 80}}},
    {"GATE VIEW", {{"THRESHOLD", -40}, {"RANGE", 60}}, {{"THRESHOLD", -25}, {"RANGE", 8}}},
    {"DEESS OLED", {{"FREQ", 6500}, {"RANGE", 10}}, {{"FREQ", 5000}, {"RANGE", 6}, {"LISTEN", 1}}},
    {"ROOM VIEW", {{"SIZE", 35}, {"DECAY", 1.2f}}, {{"SIZE", 90}, {"DECAY", 4}}},
    {"LADDER CURVE",
     {{"CUTOFF", 1200}, {"RESONANCE", 40}, {"DRIVE", 4}},
     {{"CUTOFF", 800}, {"RESONANCE", 100}, {"DRIVE", 20}}},
    {"LOUDNESS LCD",
     {{"TARGET", 1}, {"INTEGRATED", -14.4f}, {"MOMENTARY", -12}, {"SHORT TERM", -13.6f}, {"TRUE PEAK", -1.8f}},
     {{"TARGET", 3}, {"INTEGRATED", -19.5f}, {"MOMENTARY", -15}, {"SHORT TERM", -18}, {"TRUE PEAK", -0.3f}}},
};

const std::vector<std::string> kTargets{"CLUB", "STREAMING", "APPLE", "BROADCAST"};

// A note every 0.6 s decaying from its peak.
double envelope(double t) {
    // Gives 1 at the start of a note and falls to exp(-3.6), about 0.03, just before the next.
    return std::exp(-6 * std::fmod(t, 0.6));
}

TEST(VizCaptions, ClearOfEachOtherAndOfTheDrawing) {
    // The contact sheet's meter, and the wide and short one of a strip.
    for (const Rect rect : {Rect{0, 0, 170, 116}, Rect{0, 0, 160, 70}}) {
        for (const Scene& s : kScenes) {
            for (int variant = 0; variant < 3; ++variant) {
                // Kept for all 90 frames, because displays carry energy and onset times from draw
                // to draw, and new for each variant so that none of it leaks into the next.
                zul::ui::viz::VizState state;
                for (int frame = 0; frame < 90; ++frame) {
                    // 150 s is 250 whole notes, so the variants all start at the same point of the
                    // pulse, 0.4 s into a note.
                    const double t = 100 + 150 * variant + frame / 30.0;
                    const float level =
                        variant == 0 ? -60.0f : static_cast<float>((variant == 2 ? -30 : -40) + 30 * envelope(t));
                    VizValues v = variant == 2 ? s.hard : s.moderate;
                    v["INPUT LEVEL"] = level;
                    // The gate reduces by its full RANGE or not at all. Moderate levels stay above
                    // -40, so it stays open; the hard level drops below -25 about 0.3 s into each
                    // note and gives -8.
                    v["GAIN REDUCTION"] = std::string(s.name) == "GATE VIEW"
                                              ? (level < v["THRESHOLD"] ? -v["RANGE"] : 0.0f)
                                              : static_cast<float>(-(variant == 2 ? 14 : 6) * envelope(t));
                    // A new recorder per frame limits the clash search to that frame's drawing.
                    zul::gfx::Recorder rec;
                    zul::gfx::Context& ctx = rec;
                    zul::ui::viz::draw(ctx, s.name, rect, zul::test::vizInput(v, level, t, variant != 0), state, kTargets);
                    // Checks frames 14, 29 and so on up to 89. These six fall at different points
                    // of the 0.6 s note, from about 0.07 s to 0.57 s after its start.
                    if (frame % 15 != 14) continue;
                    for (const std::string& clash : zul::test::textClashes(rec, zul::ui::viz::screenOf(rect)))
                        ADD_FAILURE() << s.name << " variant " << variant << " frame " << frame << " " << rect.w << "x"
                                      << rect.h << ": " << clash;
                }
            }
        }
    }
}

}  // namespace

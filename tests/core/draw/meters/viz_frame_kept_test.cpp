// Kept visualiser frames: a display whose bezel and screen are put back from
// the pixels they left equals, frame after frame as its picture moves, the
// same display drawn afresh, pixel for pixel; the frame is in fact put back,
// and drawn again when its rectangle or screen colour changes. A view whose
// grid is kept with its frame draws what it drew whole in the picture.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/draw/meters/viz_dispatch.h"
#include "core/draw/meters/viz_frame.h"
#include "core/draw/meters/viz_state.h"
#include "core/draw/meters/viz_views.h"
#include "platform/gfx/gfx.h"
#include "tests/core/draw/meters/viz_test.h"

namespace {

using zul::gfx::Bitmap;
using zul::gfx::Rect;

// The panel under the display: a gradient, so that anything put back wrongly shows.
void backdrop(zul::gfx::Context& c) {
    c.fillLinearGradient(zul::gfx::Gradient(zul::gfx::rgb(0x2A2622), zul::gfx::rgb(0x8A7A66)),
                         zul::gfx::Path::rect({0, 0, 220, 160}), 60);
}

}  // namespace

TEST(VizFrameKept, KeptFramesEqualFreshDrawingsAsThePictureMoves) {
    struct Frame {
        Rect rect;
        float level;
        bool locked;  // the tuner's screen colour follows it
    };
    const Rect at{30.3, 20.6, 150, 104};
    const Frame frames[] = {
        {at, -12, false}, {at, -6, false}, {at, -30, true}, {at, -3, true},
        {{31.3, 20.6, 150, 104}, -9, true}, {{31.3, 20.6, 150, 104}, -9.5f, true},
    };
    for (const char* view : {"GONIOMETER", "FILTER CURVE", "TUNER", "LIMITER VIEW"}) {
        for (const double scale : {1.0, 2.0}) {
            SCOPED_TRACE(std::string(view) + " at " + std::to_string(scale));
            // Two displays fed alike: one keeps its frame, the other forgets it before every draw.
            zul::ui::viz::VizState keeping, fresh;
            Bitmap kept(static_cast<int>(220 * scale), static_cast<int>(160 * scale), scale);
            Bitmap drawn(static_cast<int>(220 * scale), static_cast<int>(160 * scale), scale);
            int putBack = 0;
            for (std::size_t i = 0; i < std::size(frames); ++i) {
                const Frame& f = frames[i];
                const zul::ui::viz::In in =
                    zul::test::vizInput({{"LOCKED", f.locked ? 1.f : 0.f}, {"NOTE", 9}, {"GR", f.level / 4}}, f.level,
                                        1 + 0.033 * double(i));
                const bool sameFrame = i > 0 && f.rect == frames[i - 1].rect && f.locked == frames[i - 1].locked;
                for (Bitmap* b : {&kept, &drawn}) {
                    zul::gfx::Context& ctx = b->context();
                    backdrop(b->context());
                    if (b == &drawn) fresh.frame.clear();
                    zul::ui::viz::draw(ctx, view, f.rect, in, b == &kept ? keeping : fresh);
                }
                ASSERT_EQ(kept.rgba(), drawn.rgba()) << "frame " << i;
                putBack += sameFrame && keeping.frame.kept();
            }
            EXPECT_GE(putBack, 3);
        }
    }
}

TEST(VizFrameKept, ViewsWithAStillPartDrawWhatTheyDrewWholeInThePicture) {
    using zul::ui::viz::In;
    using zul::ui::viz::VizState;
    using Whole = std::function<void(zul::gfx::Context&, double, double, const In&, VizState&)>;
    struct View {
        const char* name;
        double w, h;
        int screen;
        Whole whole;  // the still part and the step, in one picture
    };
    const View views[] = {
        {"FILTER CURVE", 114, 62, 0x120D08,
         [](auto& c, double w, double h, const In& in, VizState&) {
             zul::ui::viz::filterCurveGrid(c, w, h), zul::ui::viz::filterCurve(c, w, h, in);
         }},
        {"GONIOMETER", 114, 100, 0x040C08,
         [](auto& c, double w, double h, const In& in, VizState& st) {
             zul::ui::viz::gonioGrid(c, w, h), zul::ui::viz::gonio(c, w, h, in, st);
         }},
        {"AIR CURVE", 114, 62, 0x081016,
         [](auto& c, double w, double h, const In& in, VizState& st) {
             zul::ui::viz::airCurveGrid(c, w, h), zul::ui::viz::airCurve(c, w, h, in, st);
         }},
        {"DRIVE VIEW", 114, 62, 0x07120A,
         [](auto& c, double w, double h, const In& in, VizState& st) {
             zul::ui::viz::driveViewAxis(c, w, h, false), zul::ui::viz::driveView(c, w, h, in, st, false);
         }},
        {"DIST VIEW", 114, 62, 0x160A04,
         [](auto& c, double w, double h, const In& in, VizState& st) {
             zul::ui::viz::driveViewAxis(c, w, h, true), zul::ui::viz::driveView(c, w, h, in, st, true);
         }},
        {"LADDER CURVE", 114, 62, 0x07120D,
         [](auto& c, double w, double h, const In& in, VizState& st) {
             zul::ui::viz::ladderCurveGrid(c, w, h), zul::ui::viz::ladderCurve(c, w, h, in, st);
         }},
        {"PINGPONG VIEW", 114, 62, 0x060E16,
         [](auto& c, double w, double h, const In& in, VizState& st) {
             zul::ui::viz::pingPongGrid(c, w, h), zul::ui::viz::pingPongView(c, w, h, in, st);
         }},
        {"FLANGER VIEW", 114, 62, 0x120A1C,
         [](auto& c, double w, double h, const In& in, VizState& st) {
             zul::ui::viz::flangerGrid(c, w, h), zul::ui::viz::flangerView(c, w, h, in, st);
         }},
        {"PHASER VIEW", 114, 62, 0x1A0E06,
         [](auto& c, double w, double h, const In& in, VizState& st) {
             zul::ui::viz::phaserGrid(c, w, h), zul::ui::viz::phaserView(c, w, h, in, st);
         }},
    };
    const Rect rects[] = {{30.3, 20.6, 150, 104}, {30.3, 20.6, 150, 104}, {12, 8, 96, 60}, {12, 8, 96, 60}};
    for (const View& view : views) {
        for (const double scale : {1.0, 2.0}) {
            SCOPED_TRACE(std::string(view.name) + " at " + std::to_string(scale));
            VizState split, whole;
            Bitmap kept(static_cast<int>(220 * scale), static_cast<int>(160 * scale), scale);
            Bitmap drawn(static_cast<int>(220 * scale), static_cast<int>(160 * scale), scale);
            int putBack = 0;
            for (std::size_t i = 0; i < std::size(rects); ++i) {
                const float level = -30 + 8 * float(i);
                const In in = zul::test::vizInput(
                    {{"AIR", 20 + 20 * float(i)},
                     {"DRIVE", 30 + 15 * float(i)},
                     {"LOW CUT", 80 * float(i + 1)},
                     {"CUTOFF", 900 + 700 * float(i)},
                     {"FEEDBACK", 20 + 15 * float(i)},
                     {"RATE", 0.3f + 0.2f * float(i)}},
                    level, 1 + 0.033 * double(i));
                backdrop(kept.context());
                zul::ui::viz::draw(kept.context(), view.name, rects[i], in, split);
                backdrop(drawn.context());
                zul::ui::viz::framed(
                    drawn.context(), rects[i], view.w, view.h, view.screen,
                    [&](zul::gfx::Context& c, double w, double h) { view.whole(c, w, h, in, whole); });
                ASSERT_EQ(kept.rgba(), drawn.rgba()) << "frame " << i;
                putBack += i % 2 == 1 && split.frame.kept();
            }
            EXPECT_EQ(putBack, 2);
        }
    }
}

// The air curve's sparkles and the drive views' waves move with the clock
// alone: frame after frame their steady part (the curve, the transfer box and
// captions) is put back, and the display equals one drawn afresh, pixel for
// pixel; a changed input draws the steady part again.
TEST(VizFrameKept, ClockedViewsPutTheirSteadyPartBack) {
    const Rect at{30.3, 20.6, 150, 104};
    for (const char* view : {"AIR CURVE", "DRIVE VIEW", "DIST VIEW"}) {
        for (const double scale : {1.0, 2.0}) {
            SCOPED_TRACE(std::string(view) + " at " + std::to_string(scale));
            zul::ui::viz::VizState keeping, fresh;
            Bitmap kept(static_cast<int>(220 * scale), static_cast<int>(160 * scale), scale);
            Bitmap drawn(static_cast<int>(220 * scale), static_cast<int>(160 * scale), scale);
            int putBack = 0;
            for (int i = 0; i < 8; ++i) {
                // A bypassed module: its loudness holds at nothing while the clock runs; the
                // drive and air settings change once, at frame 5.
                const float setting = i < 5 ? 40.f : 70.f;
                const zul::ui::viz::In in =
                    zul::test::vizInput({{"AIR", setting}, {"DRIVE", setting}}, -12, 1 + 0.033 * i, false);
                for (Bitmap* b : {&kept, &drawn}) {
                    backdrop(b->context());
                    zul::ui::viz::VizState& st = b == &kept ? keeping : fresh;
                    if (b == &drawn) st.frame.clear(), st.steady.clear();
                    zul::ui::viz::draw(b->context(), view, at, in, st);
                }
                ASSERT_EQ(kept.rgba(), drawn.rgba()) << "frame " << i;
                // Noted at the first frame, kept from the second; a changed setting
                // shows in the pixels compared above.
                putBack += i >= 2 && i != 5 && keeping.steady.kept();
            }
            EXPECT_GE(putBack, 4);
        }
    }
}

// The air curve's fill follows the loudness in the steps its pixels show:
// while a loud signal falls silent, the steady part is drawn again only while
// its fill visibly changes, then put back, every frame equal to one drawn
// afresh.
TEST(VizFrameKept, AirCurveFallingSilentSettlesOnItsFill) {
    const Rect at{30.3, 20.6, 150, 104};
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        zul::ui::viz::VizState keeping, fresh;
        Bitmap kept(static_cast<int>(220 * scale), static_cast<int>(160 * scale), scale);
        Bitmap drawn(static_cast<int>(220 * scale), static_cast<int>(160 * scale), scale);
        int held = 0;
        for (int i = 0; i < 36; ++i) {
            const zul::ui::viz::In in = zul::test::vizInput({{"AIR", 60}}, i < 4 ? -3.f : -90.f, 1 + 0.033 * i);
            const auto before = keeping.steadyInputs;
            for (Bitmap* b : {&kept, &drawn}) {
                backdrop(b->context());
                zul::ui::viz::VizState& st = b == &kept ? keeping : fresh;
                if (b == &drawn) st.frame.clear(), st.steady.clear();
                zul::ui::viz::draw(b->context(), "AIR CURVE", at, in, st);
            }
            ASSERT_EQ(kept.rgba(), drawn.rgba()) << "frame " << i;
            if (i >= 24) held += keeping.steadyInputs == before && keeping.steady.kept();
        }
        EXPECT_EQ(held, 12) << "the steady part is drawn again while the loudness decays";
    }
}

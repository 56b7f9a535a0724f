// Kept visualiser frames: a display whose bezel and screen are put back from
// the pixels they left equals, frame after frame as its picture moves, the
// same display drawn afresh, pixel for pixel; the frame is in fact put back,
// and drawn again when its rectangle or screen colour changes.
#include <gtest/gtest.h>

#include <string>

#include "core/draw/meters/viz_dispatch.h"
#include "core/draw/meters/viz_state.h"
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
            ZULViz::VizState keeping, fresh;
            Bitmap kept(static_cast<int>(220 * scale), static_cast<int>(160 * scale), scale);
            Bitmap drawn(static_cast<int>(220 * scale), static_cast<int>(160 * scale), scale);
            int putBack = 0;
            for (std::size_t i = 0; i < std::size(frames); ++i) {
                const Frame& f = frames[i];
                const ZULViz::In in =
                    zul::test::vizInput({{"LOCKED", f.locked ? 1.f : 0.f}, {"NOTE", 9}, {"GR", f.level / 4}}, f.level,
                                        1 + 0.033 * double(i));
                const bool sameFrame = i > 0 && f.rect == frames[i - 1].rect && f.locked == frames[i - 1].locked;
                for (Bitmap* b : {&kept, &drawn}) {
                    zul::gfx::Context& ctx = b->context();
                    backdrop(b->context());
                    if (b == &drawn) fresh.frame.clear();
                    ZULViz::draw(ctx, view, f.rect, in, b == &kept ? keeping : fresh);
                }
                ASSERT_EQ(kept.rgba(), drawn.rgba()) << "frame " << i;
                putBack += sameFrame && keeping.frame.kept();
            }
            EXPECT_GE(putBack, 3);
        }
    }
}

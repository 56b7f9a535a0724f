// Kept drawings: the pixels a routine left are put back, bit for bit what
// drawing it again gives, while its inputs, the state and the pixels under it
// are those it was kept over; otherwise it is drawn again. Drawings the clip
// cut, or that read the clip's extent, are never kept.
#include "platform/gfx/kept_drawing.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/gfx/gfx.h"
#include "platform/gfx/qt_context.h"

using namespace zul::gfx;

namespace {

// A glowing, shadowed dial at a fractional position: wide blur, a screened
// gradient and antialiased edges, text.
void dial(Context& c) {
    SaveState s(c);
    c.setShadow(0, -3, 6, rgb(0x000000, 0.85));
    c.setFillColor(rgb(0x202428));
    c.fill(Path::roundedRect({30.3, 20.6, 70, 46}, 6));
    c.clearShadow();
    c.clip(Path::roundedRect({36.3, 26.6, 58, 30}, 3));
    c.drawRadialGradient(Gradient(rgb(0xFFF6CE, 0.9), rgb(0x825C20, 0)), {65, 50}, 2, {65, 40}, 40, Extend::Both);
    c.setBlendMode(Blend::Screen);
    c.drawRadialGradient(Gradient(rgb(0xFFE9B0, 0.75), rgb(0xFFE9B0, 0)), {65, 50}, 2, {65, 40}, 36, Extend::Both);
    c.setBlendMode(Blend::Normal);
    c.drawText("VU", {58, 44}, TextStyle(systemFont(9), rgb(0x1E160C), 0));
}

// What moves over the dial from frame to frame.
void needle(Context& c, int frame) {
    SaveState s(c);
    c.setStrokeColor(rgb(0x18140D));
    c.setLineWidth(1.7);
    c.stroke(Path::line({65.2, 70}, {45.0 + 6.3 * frame, 30}));
}

// The backdrop the dial lies on: a gradient, shifted by `tone`.
void backdrop(Context& c, int tone) {
    c.fillLinearGradient(Gradient(rgb(0x303848 + tone), rgb(0xC8B8A0)), Path::rect({0, 0, 140, 100}), 30);
}

bool samePixels(const Bitmap& a, const Bitmap& b) {
    return a.rgba() == b.rgba();
}

// How a frame is drawn besides the kept dial: its backdrop, a clip of whole
// pixels (at 1×; a repaint's region) or a path clip over the target, the
// dial's move, a layer round the dial.
struct Frame {
    int tone = 0;
    QRect pixels = {};  // empty: none
    Rect path = {};     // empty: none
    double dx = 0;
    bool layer = false;
};

struct Case {
    const char* what;
    std::function<Frame(int frame)> frame;
    int calls;  // the routine's runs over the six frames
};

}  // namespace

// Six frames with the needle moving over the dial, for each case at 1× and 2×:
// every frame equals the plain drawing bit for bit, and the dial is drawn
// again only when something it depends on changed.
TEST(KeptDrawing, PutBackPixelsEqualDrawingAgain) {
    const Case cases[] = {
        {"unchanged: noted, kept, then put back", [](int) { return Frame{}; }, 2},
        {"the backdrop changes once", [](int f) { return Frame{.tone = f >= 3 ? 9 : 0}; }, 3},
        {"pixels clipped round the dial", [](int) { return Frame{.pixels = {2, 2, 136, 96}}; }, 2},
        {"pixels clipped across the dial: never kept", [](int) { return Frame{.pixels = {10, 5, 60, 90}}; }, 6},
        {"a path clip round the dial: never kept", [](int) { return Frame{.path = {10, 5, 120, 90}}; }, 6},
        {"moved by a fraction of a pixel once", [](int f) { return Frame{.dx = f >= 3 ? 0.25 : 0}; }, 4},
        {"inside a layer: never kept", [](int) { return Frame{.layer = true}; }, 6},
    };
    for (const Case& k : cases) {
        for (const double scale : {1.0, 2.0}) {
            SCOPED_TRACE(std::string(k.what) + " at " + std::to_string(scale));
            Bitmap target(static_cast<int>(140 * scale), static_cast<int>(100 * scale), scale);
            KeptDrawing kept;
            int calls = 0;
            for (int f = 0; f < 6; ++f) {
                const Frame fr = k.frame(f);
                Bitmap plain(target.pixelWidth(), target.pixelHeight(), scale);
                for (Bitmap* b : {&plain, &target}) {
                    Context& c = b->context();
                    SaveState s(c);
                    const int k = static_cast<int>(scale);
                    if (!fr.pixels.isEmpty())
                        dynamic_cast<QtContext&>(c).resetPixels(
                            QRect(fr.pixels.topLeft() * k, fr.pixels.size() * k));
                    backdrop(c, fr.tone);
                    if (!fr.path.empty()) c.clipToRect(fr.path);
                    c.translate(fr.dx, 0);
                    if (fr.layer) c.beginLayer();
                    if (b == &plain) {
                        dial(c);
                    } else {
                        kept.draw(c, true, [&] {
                            ++calls;
                            dial(c);
                        });
                    }
                    needle(c, f);
                    if (fr.layer) c.endLayer();
                }
                EXPECT_TRUE(samePixels(plain, target)) << "frame " << f;
            }
            EXPECT_EQ(calls, k.calls);
        }
    }
}

// A routine whose inputs changed (same false) is drawn again and kept anew.
TEST(KeptDrawing, ChangedInputsDrawAgain) {
    Bitmap target(140, 100, 1);
    KeptDrawing kept;
    int calls = 0;
    const auto paint = [&] {
        ++calls;
        dial(target.context());
    };
    const auto frame = [&](bool same) {
        Context& c = target.context();
        backdrop(c, 0);
        kept.draw(c, same, paint);
    };
    for (int f = 0; f < 3; ++f) frame(true);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(kept.kept());
    EXPECT_GT(kept.pixels(), 0u);
    frame(false);
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(kept.kept()) << "drawn where it was drawn before: kept again at once";
}

// Put back inside a capture, the pixels are noted as changed like the drawing's own.
TEST(KeptDrawing, PutBackPixelsCountInAnOuterCapture) {
    Bitmap target(140, 100, 2);
    auto& qt = dynamic_cast<QtContext&>(target.context());
    KeptDrawing kept;
    QRect drawn, putBack;
    for (int f = 0; f < 3; ++f) {
        qt.beginCapture();
        kept.draw(qt, true, [&] { dial(qt); });
        (f == 0 ? drawn : putBack) = qt.endCaptureExtent();
    }
    EXPECT_FALSE(drawn.isEmpty());
    EXPECT_TRUE(putBack.contains(drawn));
}

// Sprites: a drawing kept as pixels and composited again matches drawing it
// afresh; the kept pixels follow the context's state; drawings that depend on
// the backdrop or the clip, or reach outside their area, are drawn afresh.
#include "platform/gfx/sprite.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/gfx.h"

using namespace zul::gfx;

namespace {

// A grey gradient backdrop, so that compositing errors show.
void backdrop(Context& c) {
    c.fillLinearGradient(Gradient(rgb(0x303848), rgb(0xC8B8A0)), Path::rect({0, 0, 120, 90}), 30);
}

// The largest channel difference between two bitmaps of one size.
int worstDifference(const Bitmap& a, const Bitmap& b) {
    const std::vector<std::uint8_t> p = a.rgba(), q = b.rgba();
    int worst = p.size() == q.size() ? 0 : 255;
    for (std::size_t i = 0; i < p.size() && i < q.size(); ++i) worst = std::max(worst, std::abs(int(p[i]) - int(q[i])));
    return worst;
}

// A drawing with antialiased shapes at fractional positions, a shadow, a
// clipped radial gradient, a stroke at partial alpha and text.
void knobLike(Context& c, Point at) {
    SaveState s(c);
    c.setShadow(1, -2, 3, rgb(0x000000, 0.5));
    c.setFillColor(rgb(0x5A5E66));
    c.fill(Path::circle(at, 14.3));
    c.clearShadow();
    c.clip(Path::circle(at, 11.1));
    c.drawRadialGradient(Gradient(rgb(0xFFFFFF, 0.6), rgb(0x202020, 0.1)), {at.x - 3, at.y - 4}, 0, at, 13,
                         Extend::Both);
    c.setStrokeColor(rgb(0xF0B04A, 0.7));
    c.setLineWidth(2.2);
    c.stroke(Path::line(at, {at.x + 8.4, at.y - 6.1}));
    c.drawText("42", {at.x - 6, at.y + 3}, TextStyle(systemFont(9), rgb(0xEDE3CF), 0.5));
}

}  // namespace

// At several scales and alphas: the first draw (captured and composited) and
// the next (composited from the kept pixels) match the plain drawing.
TEST(Sprite, CompositedDrawingsMatchDrawingAfresh) {
    for (const double scale : {1.0, 1.5, 2.0}) {
        for (const double alpha : {1.0, 0.45}) {
            Bitmap plain(static_cast<int>(120 * scale), static_cast<int>(90 * scale), scale);
            Bitmap first(plain.pixelWidth(), plain.pixelHeight(), scale);
            Bitmap again(plain.pixelWidth(), plain.pixelHeight(), scale);
            Sprite sprite;
            int calls = 0;
            const auto paint = [&](Context& into) {
                ++calls;
                knobLike(into, {40.3, 44.6});
            };
            for (Bitmap* b : {&plain, &first, &again}) {
                Context& c = b->context();
                backdrop(c);
                SaveState s(c);
                c.setAlpha(alpha);
                if (b == &plain) {
                    paint(c);
                } else {
                    sprite.draw(c, b == &again, Rect::around({40.3, 44.6}, 24), paint);
                }
            }
            EXPECT_EQ(calls, 2) << "drawn for the plain bitmap and the capture only";
            EXPECT_TRUE(sprite.kept());
            EXPECT_LE(worstDifference(plain, first), 3) << scale << " " << alpha;
            EXPECT_LE(worstDifference(plain, again), 3) << scale << " " << alpha;
        }
    }
}

// The kept pixels are used under the state they were drawn in, moved by whole
// device pixels; any other change draws afresh.
TEST(Sprite, KeptPixelsFollowTheState) {
    int calls = 0;
    const auto paint = [&](Context& c) {
        ++calls;
        c.setFillColor(rgb(0x40A0F0));
        c.fill(Path::circle({20.25, 20.25}, 6));
    };
    const Rect area = Rect::around({20.25, 20.25}, 8);
    Sprite sprite;

    // Captured at the origin, then put back 21 device pixels to the right:
    // where drawing there puts the circle.
    Bitmap moved(120, 90, 2), direct(120, 90, 2);
    {
        Context& c = moved.context();
        sprite.draw(c, false, area, paint);
        c.translate(10.5, 0);
        sprite.draw(c, true, area, paint);
    }
    EXPECT_EQ(calls, 1);
    {
        direct.context().translate(10.5, 0);
        paint(direct.context());
    }
    const std::vector<std::uint8_t> want = direct.rgba(), got = moved.rgba();
    for (int y = 26; y < 56; ++y)
        for (int x = 55; x < 76; ++x)  // right of the first circle
            for (int k = 0; k < 4; ++k) {
                const std::size_t i = 4 * (static_cast<std::size_t>(y) * 120 + x) + k;
                ASSERT_NEAR(want[i], got[i], 4) << x << "," << y;
            }

    Bitmap target(120, 90, 2);
    Context& c = target.context();
    calls = 0;
    sprite.draw(c, true, area, paint);
    EXPECT_EQ(calls, 0) << "another bitmap of the same pixel scale";
    {
        SaveState s(c);
        c.translate(0.25, 0);  // half a device pixel
        sprite.draw(c, true, area, paint);
        EXPECT_EQ(calls, 1);
    }
    sprite.draw(c, true, area, paint);
    EXPECT_EQ(calls, 2) << "back at the origin: the kept pixels are those of the last state";
    {
        SaveState s(c);
        c.setAlpha(0.5);
        sprite.draw(c, true, area, paint);
    }
    EXPECT_EQ(calls, 3) << "another alpha";
    sprite.draw(c, false, area, paint);
    EXPECT_EQ(calls, 4) << "the owner says the drawing changed";
    Bitmap other(60, 45, 1);
    sprite.draw(other.context(), true, area, paint);
    EXPECT_EQ(calls, 5) << "another pixel scale";
}

// Drawings that cannot be kept are drawn afresh every time, and still right.
TEST(Sprite, DrawingsThatDependOnTheBackdropOrTheClipAreDrawnAfresh) {
    const struct Case {
        const char* what;
        std::function<void(Context&)> paint;
        bool kept;
    } cases[] = {
        {"a gradient over the whole clip",
         [](Context& c) {
             c.drawLinearGradient(Gradient(rgb(0xFF0000), rgb(0x0000FF)), {0, 0}, {0, 90}, Extend::Both);
         },
         false},
        {"multiply over pixels it left transparent",
         [](Context& c) {
             c.setBlendMode(Blend::Multiply);
             c.setFillColor(rgb(0x8080FF));
             c.fillRect({30, 30, 20, 20});
         },
         false},
        {"the Color blend over its own opaque body",
         [](Context& c) {
             c.setFillColor(rgb(0x808080));
             c.fill(Path::circle({40, 40}, 12));
             SaveState s(c);
             c.clip(Path::circle({40, 40}, 8));
             c.setBlendMode(Blend::Color);
             c.setFillColor(rgb(0xFF4020, 0.9));
             c.fillRect(Rect::around({40, 40}, 8));
         },
         true},
        {"a clip bounds query",
         [](Context& c) {
             c.setFillColor(rgb(0x00FF00));
             c.fillRect(c.clipBounds().intersected({35, 35, 10, 10}));
         },
         false},
        {"a shape beyond its area",
         [](Context& c) {
             c.fillRect({0, 0, 100, 10});
         },
         false},
    };
    for (const Case& k : cases) {
        Bitmap plain(120, 90), through(120, 90);
        backdrop(plain.context());
        backdrop(through.context());
        {
            SaveState saved(plain.context());
            k.paint(plain.context());
        }
        Sprite sprite;
        int calls = 0;
        const auto draw = [&](bool same) {
            SaveState saved(through.context());
            sprite.draw(through.context(), same, Rect::around({40, 40}, 14), [&](Context& c) {
                ++calls;
                k.paint(c);
            });
        };
        draw(false);
        EXPECT_LE(worstDifference(plain, through), 3) << k.what;
        EXPECT_EQ(sprite.kept(), k.kept) << k.what;
        calls = 0;
        draw(true);
        draw(true);
        EXPECT_EQ(calls, k.kept ? 0 : 2) << k.what;
    }
}

// The recording backend, and any context while sprites are off, get the
// routine's own operations every time.
TEST(Sprite, RecordingAndSpritesOffDrawAfresh) {
    Recorder rec;
    Sprite sprite;
    const auto paint = [](Context& c) { c.fillRect({1, 2, 3, 4}); };
    sprite.draw(rec, false, {0, 0, 10, 10}, paint);
    sprite.draw(rec, true, {0, 0, 10, 10}, paint);
    EXPECT_EQ(rec.count("fill"), 2);
    EXPECT_FALSE(sprite.kept());

    Bitmap bmp(20, 20);
    int calls = 0;
    const SpritesOff off;
    for (int i = 0; i < 2; ++i)
        sprite.draw(bmp.context(), i > 0, {0, 0, 10, 10}, [&](Context& c) {
            ++calls;
            paint(c);
        });
    EXPECT_EQ(calls, 2);
}

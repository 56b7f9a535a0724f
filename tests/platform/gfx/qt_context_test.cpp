#include "platform/gfx/qt_context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/gfx/gfx.h"
#include "tests/platform/gfx/pixels.h"

using namespace zul::gfx;
using zul::gfx::test::near;
using zul::gfx::test::rgba8;

namespace {
constexpr Rgba8 kNone{0, 0, 0, 0};
constexpr Rgba8 kRed{255, 0, 0, 255};
constexpr Rgba8 kBlackOpaque{0, 0, 0, 255};
}  // namespace

// A shape at y 20..40 (device) with a hard black shadow offset (0, −3).
struct ShadowCase {
    double pixelScale;
    double ctmScale;
    int expectedDrop;  // device pixels
};

class ShadowDrop : public testing::TestWithParam<ShadowCase> {};

TEST_P(ShadowDrop, FallsBelowByTheSurfaceScaleOnly) {
    const ShadowCase k = GetParam();
    const int px = static_cast<int>(100 * k.pixelScale);
    Bitmap bmp(px, px, k.pixelScale);
    Context& c = bmp.context();
    const double unit = 1 / (k.pixelScale * k.ctmScale);  // user units per device pixel
    c.scale(k.ctmScale, k.ctmScale);
    c.setShadow(0, -3, 0, kBlack);
    c.setFillColor(rgb(0xFF0000));
    c.fillRect({20 * unit, 20 * unit, 40 * unit, 20 * unit});
    EXPECT_EQ(bmp.pixel(30, 30), kRed);
    for (int y = 40; y < 40 + k.expectedDrop; ++y) EXPECT_EQ(bmp.pixel(30, y), kBlackOpaque) << "row " << y;
    EXPECT_EQ(bmp.pixel(30, 40 + k.expectedDrop), kNone);
    EXPECT_EQ(bmp.pixel(30, 19), kNone);  // nothing above
}

INSTANTIATE_TEST_SUITE_P(Scales, ShadowDrop,
                         testing::Values(ShadowCase{1, 1, 3}, ShadowCase{1, 2, 3},  // the transform does not scale it
                                         ShadowCase{2, 1, 6}));                     // a 2× surface: 3 points

TEST(Shadow, IsClippedByTheClipAndLeavesNoTrace) {
    Bitmap bmp(100, 100);
    Context& c = bmp.context();
    c.save();
    c.clipToRect({0, 0, 100, 41});
    c.setShadow(0, -3, 0, kBlack);
    c.setFillColor(rgb(0xFF0000));
    c.fillRect({20, 20, 40, 20});
    c.restore();
    EXPECT_EQ(bmp.pixel(30, 40), kBlackOpaque);
    EXPECT_EQ(bmp.pixel(30, 41), kNone);
    EXPECT_EQ(bmp.pixel(30, 42), kNone);
    // The restore removed the shadow.
    c.fillRect({70, 70, 10, 10});
    EXPECT_EQ(bmp.pixel(75, 81), kNone);
}

TEST(Shadow, BlurSpreadsSymmetricallyAroundTheOffset) {
    Bitmap bmp(100, 100);
    Context& c = bmp.context();
    c.setShadow(0, 0, 8, kBlack);  // sigma 4
    c.setFillColor(rgb(0xFF0000));
    c.fill(Path::rect({40, 40, 20, 20}));
    const int above = bmp.pixel(50, 40 - 4).a, below = bmp.pixel(50, 59 + 4).a;
    EXPECT_NEAR(above, below, 3);
    EXPECT_GT(above, 20);
    EXPECT_LT(above, 200);
    EXPECT_EQ(bmp.pixel(50, 40 - 20).a, 0);
}

TEST(Gradient, WithoutExtensionLeavesOutsidePixelsUntouched) {
    const Rgba8 green{0, 200, 0, 255};
    Bitmap lin(100, 10);
    lin.clear(rgb(0x00C800));
    lin.context().drawLinearGradient(Gradient(rgb(0xFF0000), rgb(0x0000FF)), {20, 5}, {80, 5}, Extend::None);
    EXPECT_EQ(lin.pixel(18, 5), green);
    EXPECT_EQ(lin.pixel(81, 5), green);
    EXPECT_TRUE(near(lin.pixel(21, 5), kRed, 12));
    EXPECT_TRUE(near(lin.pixel(78, 5), {0, 0, 255, 255}, 12));

    // One side extended: only that side paints.
    Bitmap after(100, 10);
    after.clear(rgb(0x00C800));
    after.context().drawLinearGradient(Gradient(rgb(0xFF0000), rgb(0x0000FF)), {20, 5}, {80, 5}, Extend::After);
    EXPECT_EQ(after.pixel(18, 5), green);
    EXPECT_EQ(after.pixel(95, 5), (Rgba8{0, 0, 255, 255}));

    Bitmap rad(100, 100);
    rad.clear(rgb(0x00C800));
    rad.context().drawRadialGradient(Gradient(rgb(0xFF0000), rgb(0x0000FF)), {50, 50}, 10, {50, 50}, 30, Extend::None);
    EXPECT_EQ(rad.pixel(50, 50), green);       // inside the start circle
    EXPECT_EQ(rad.pixel(50 + 32, 50), green);  // outside the end circle
    EXPECT_TRUE(near(rad.pixel(50 + 20, 50), {128, 0, 128, 255}, 12));

    Bitmap both(100, 100);
    both.context().drawRadialGradient(Gradient(rgb(0xFF0000), rgb(0x0000FF)), {50, 50}, 10, {50, 50}, 30, Extend::Both);
    EXPECT_EQ(both.pixel(50, 50), kRed);
    EXPECT_EQ(both.pixel(95, 50), (Rgba8{0, 0, 255, 255}));
}

TEST(Gradient, TwoCircleRadialTakesTheLargestT) {
    // Start circle (30, 50) r 0, end circle (60, 50) r 20: the cone covers only the
    // wedge towards +x; a point behind the start circle is not painted.
    Bitmap b(100, 100);
    b.context().drawRadialGradient(Gradient(rgb(0x000000), rgb(0xFFFFFF)), {30, 50}, 0, {60, 50}, 20, Extend::Both);
    EXPECT_EQ(b.pixel(10, 50).a, 0);
    // On the axis at x: |x − (30 + 30t)| = 20t → t = (x − 30) / 50 on the far side.
    const Rgba8 p = b.pixel(80, 50);
    EXPECT_NEAR(p.r, std::lround((80.5 - 30) / 50 * 255), 6);
}

TEST(Gradient, AngleMinus90PutsTheStartColourOnTheBottomEdge) {
    Bitmap b(100, 100);
    b.context().fillLinearGradient(Gradient(rgb(0xFF0000), rgb(0x0000FF)), Path::rect({0, 0, 100, 100}), -90);
    EXPECT_TRUE(near(b.pixel(50, 99), kRed, 4));
    EXPECT_TRUE(near(b.pixel(50, 0), {0, 0, 255, 255}, 4));
    Bitmap z(100, 10);
    z.context().fillLinearGradient(Gradient(rgb(0xFF0000), rgb(0x0000FF)), Path::rect({0, 0, 100, 10}), 0);
    EXPECT_TRUE(near(z.pixel(0, 5), kRed, 4));  // 0°: start on the left
}

TEST(Gradient, RadialRelativeCentreProbe) {
    // Bounds 100 × 100, relative centre (1, 0): start circle r 0 at (50, 50), end
    // circle round (100, 50) through the farthest corner, r = √(100² + 50²).
    Bitmap b(100, 100);
    b.context().fillRadialGradient(Gradient(rgb(0x000000), rgb(0xFFFFFF)), Path::rect({0, 0, 100, 100}), {1, 0});
    const double R = std::hypot(100, 50);
    auto expected = [&](double x) {  // on the axis y = 50, left of the end centre
        const double d = 50 - x;     // signed distance from the start centre towards −x
        // |x − (50 + 50t)| = R·t, with x < 50 + 50t.
        const double t = d >= 0 ? d / (R - 50) : -d / (R + 50);
        return std::lround(std::clamp(t, 0.0, 1.0) * 255);
    };
    for (int x : {10, 30, 50, 70, 90}) EXPECT_NEAR(b.pixel(x, 50).r, expected(x + 0.5), 4) << "x " << x;
    // Moving the centre to the right makes the left side lighter than the right.
    EXPECT_GT(b.pixel(20, 50).r, b.pixel(80, 50).r);
}

TEST(Gradient, InterpolatesUnpremultipliedComponents) {
    Bitmap b(101, 1);
    b.context().fillLinearGradient(Gradient(rgb(0xFF0000, 1), rgb(0x0000FF, 0)), Path::rect({0, 0, 101, 1}), 0);
    EXPECT_TRUE(near(b.pixel(50, 0), {128, 0, 128, 128}, 4));
}

namespace {
// W3C compositing with the Color blend mode, straight from the formulas.
Rgba8 w3cColor(Color backdrop, Color source) {
    auto lum = [](double r, double g, double b) { return 0.3 * r + 0.59 * g + 0.11 * b; };
    double r = source.r, g = source.g, bl = source.b;
    const double d = lum(backdrop.r, backdrop.g, backdrop.b) - lum(r, g, bl);
    r += d, g += d, bl += d;
    const double l = lum(r, g, bl), n = std::min({r, g, bl}), x = std::max({r, g, bl});
    auto clip = [&](double c) {
        if (n < 0) c = l + (c - l) * l / (l - n);
        if (x > 1) c = l + (c - l) * (1 - l) / (x - l);
        return c;
    };
    const double mixed[3] = {clip(r), clip(g), clip(bl)};
    const double cs[3] = {source.r, source.g, source.b}, cb[3] = {backdrop.r, backdrop.g, backdrop.b};
    const double as = source.a, ab = backdrop.a, ao = as + ab * (1 - as);
    std::uint8_t out[3];
    for (int i = 0; i < 3; ++i) {
        const double co = as * ((1 - ab) * cs[i] + ab * mixed[i]) + ab * cb[i] * (1 - as);
        out[i] = static_cast<std::uint8_t>(std::lround(co / ao * 255));
    }
    return {out[0], out[1], out[2], static_cast<std::uint8_t>(std::lround(ao * 255))};
}
}  // namespace

TEST(Blend, ColorModeMatchesTheW3CFormula) {
    const Color backdrops[5] = {rgb(0x808080), rgb(0x2040C0), rgb(0xF0E0D0), rgb(0x103010, 0.6), rgb(0xFFFFFF)};
    const Color sources[5] = {rgb(0xFF0000), rgb(0xF0B04A), rgb(0x00FF80, 0.5), rgb(0x4A7BF0), rgb(0x202020, 0.75)};
    Bitmap b(50, 10);
    Context& c = b.context();
    for (int i = 0; i < 5; ++i) {
        c.setFillColor(backdrops[i]);
        c.fillRect({10.0 * i, 0, 10, 10});
    }
    c.setBlendMode(Blend::Color);
    for (int i = 0; i < 5; ++i) {
        c.setFillColor(sources[i]);
        c.fillRect({10.0 * i, 0, 10, 10});
    }
    for (int i = 0; i < 5; ++i) {
        const Rgba8 want = w3cColor(backdrops[i], sources[i]);
        const Rgba8 got = b.pixel(10 * i + 5, 5);
        EXPECT_TRUE(near(got, want, 2)) << "pixel " << i << ": got " << int(got.r) << "," << int(got.g) << ","
                                        << int(got.b) << "," << int(got.a) << " want " << int(want.r) << ","
                                        << int(want.g) << "," << int(want.b) << "," << int(want.a);
    }
}

TEST(Blend, MultiplyAndScreen) {
    Bitmap b(20, 10);
    Context& c = b.context();
    c.setFillColor(rgb(0x808080));
    c.fillRect({0, 0, 20, 10});
    c.setBlendMode(Blend::Multiply);
    c.setFillColor(rgb(0xFF8000));
    c.fillRect({0, 0, 10, 10});
    c.setBlendMode(Blend::Screen);
    c.fillRect({10, 0, 10, 10});
    EXPECT_TRUE(near(b.pixel(5, 5), {128, 64, 0, 255}, 2));
    EXPECT_TRUE(near(b.pixel(15, 5), {255, 191, 128, 255}, 2));
}

TEST(Fill, EvenOddRingLeavesItsCentreUnpainted) {
    Path ring = Path::circle({50, 50}, 30);
    ring.addCircle({50, 50}, 15);
    Bitmap eo(100, 100), nz(100, 100);
    eo.context().setFillColor(rgb(0xFF0000));
    eo.context().fill(ring, FillRule::EvenOdd);
    nz.context().setFillColor(rgb(0xFF0000));
    nz.context().fill(ring, FillRule::NonZero);
    EXPECT_EQ(eo.pixel(50, 50), kNone);
    EXPECT_EQ(eo.pixel(50 + 22, 50), kRed);
    EXPECT_EQ(nz.pixel(50, 50), kRed);  // both circles run the same way
}

TEST(Clip, ToTheStrokedOutline) {
    Bitmap b(100, 100);
    Context& c = b.context();
    c.setLineWidth(10);
    c.clipToStroke(Path::circle({50, 50}, 30));
    c.setFillColor(rgb(0xFF0000));
    c.fillRect({0, 0, 100, 100});
    EXPECT_EQ(b.pixel(50, 50), kNone);
    EXPECT_EQ(b.pixel(80, 50), kRed);
    EXPECT_EQ(b.pixel(50, 21), kRed);
    EXPECT_EQ(b.pixel(50, 14), kNone);
    EXPECT_EQ(b.pixel(86, 50), kNone);
}

namespace {
// Lengths of the painted and empty runs along row y, from x = 0.
std::vector<int> runs(const Bitmap& b, int y) {
    std::vector<int> out;
    bool on = b.pixel(0, y).a > 127;
    int len = 0;
    for (int x = 0; x < b.pixelWidth(); ++x) {
        const bool now = b.pixel(x, y).a > 127;
        if (now != on) out.push_back(on ? len : -len), len = 0, on = now;
        ++len;
    }
    out.push_back(on ? len : -len);
    return out;
}
}  // namespace

TEST(Stroke, DashLengthsAndPhaseAreInUserUnits) {
    Bitmap b(100, 10);
    Context& c = b.context();
    c.setLineWidth(2);
    const double dash[] = {10, 5};
    c.setLineDash(dash, 0);
    c.strokeLine({0, 5}, {100, 5});
    const std::vector<int> r = runs(b, 5);
    ASSERT_GE(r.size(), 6u);
    EXPECT_EQ(r[0], 10);
    EXPECT_EQ(r[1], -5);
    EXPECT_EQ(r[2], 10);
    EXPECT_EQ(r[3], -5);

    Bitmap p(100, 10);
    p.context().setLineWidth(4);  // the phase does not depend on the width
    p.context().setLineDash(dash, 3);
    p.context().strokeLine({0, 5}, {100, 5});
    const std::vector<int> rp = runs(p, 5);
    EXPECT_EQ(rp[0], 7);
    EXPECT_EQ(rp[1], -5);
    EXPECT_EQ(rp[2], 10);

    Bitmap s(200, 10);
    s.context().scale(2, 1);  // user units scale with the transform
    s.context().setLineDash(dash, 0);
    s.context().strokeLine({0, 5}, {100, 5});
    EXPECT_EQ(runs(s, 5)[0], 20);
    EXPECT_EQ(runs(s, 5)[1], -10);
}

TEST(Stroke, WidthCapsAndAlpha) {
    Bitmap b(100, 20);
    Context& c = b.context();
    c.setLineWidth(6);
    c.setLineCap(LineCap::Round);
    c.setStrokeColor(rgb(0x0000FF));
    c.setAlpha(0.5);
    c.strokeLine({20, 10}, {80, 10});
    EXPECT_TRUE(near(b.pixel(50, 8), {0, 0, 255, 128}, 2));
    EXPECT_EQ(b.pixel(50, 14).a, 0);    // 6 wide: y 7..12
    EXPECT_GT(b.pixel(18, 10).a, 100);  // the round cap reaches 3 past the end
    EXPECT_EQ(b.pixel(15, 10).a, 0);
}

TEST(Stroke, MiterLimitBevelsSharpCorners) {
    // An 8° corner: the miter would be 1 / sin 4° = 14.3 widths long.
    auto tipReach = [](double limit) {
        Bitmap b(300, 100);
        Context& c = b.context();
        c.setLineWidth(4);
        c.setMiterLimit(limit);
        const double h = 150 * std::sin(4 * std::numbers::pi / 180), w = 150 * std::cos(4 * std::numbers::pi / 180);
        c.stroke(Path().moveTo({200 - w, 50 - h}).lineTo({200, 50}).lineTo({200 - w, 50 + h}));
        int reach = 0;
        for (int x = 200; x < 300; ++x) {
            if (b.pixel(x, 50).a > 60) reach = x - 200;
        }
        return reach;
    };
    EXPECT_LE(tipReach(10), 2);   // the default limit bevels it
    EXPECT_GE(tipReach(20), 20);  // a higher one keeps the point
}

TEST(Shadow, FractionalOffsetsAreNotRounded) {
    Bitmap b(40, 40);
    Context& c = b.context();
    c.setShadow(0, -2.5, 0, kBlack);
    c.setFillColor(rgb(0xFF0000));
    c.fillRect({10, 10, 20, 10});
    EXPECT_EQ(b.pixel(20, 21).a, 255);
    EXPECT_NEAR(b.pixel(20, 22).a, 128, 40);  // half covered
    EXPECT_EQ(b.pixel(20, 23).a, 0);
}

TEST(Layer, CastsOneShadowAndTakesTheGlobalAlphaOnce) {
    Bitmap b(100, 100);
    Context& c = b.context();
    c.setAlpha(0.5);
    c.setShadow(0, -40, 0, kBlack);
    c.beginLayer();
    c.setFillColor(rgb(0xFF0000));
    c.fillRect({10, 10, 30, 30});
    c.fillRect({20, 20, 30, 30});
    c.endLayer();
    // Overlap of the two rectangles: one layer at alpha 0.5, not two.
    EXPECT_TRUE(near(b.pixel(30, 30), {255, 0, 0, 128}, 2));
    // The shadow of the overlap, 40 below: one shadow.
    EXPECT_TRUE(near(b.pixel(30, 70), {0, 0, 0, 128}, 2));
    // After the layer the state is back: alpha 0.5, shadow on.
    EXPECT_DOUBLE_EQ(c.state().alpha, 0.5);
    EXPECT_TRUE(c.state().shadow.has_value());
}

TEST(State, SaveRestoreTransformAndDeviceScale) {
    Bitmap b(200, 200, 2);
    Context& c = b.context();
    EXPECT_DOUBLE_EQ(c.deviceScale(), 2);
    c.save();
    c.translate(10, 0);
    c.scale(3, 1);
    c.rotate(0);
    EXPECT_DOUBLE_EQ(c.deviceScale(), 6);
    EXPECT_EQ(c.toDevice({1, 1}), (Point{26, 2}));
    c.restore();
    EXPECT_EQ(c.toDevice({1, 1}), (Point{2, 2}));
    c.restore();  // unbalanced: ignored
    EXPECT_EQ(c.saveDepth(), 0);
    const Rect all = c.clipBounds();
    EXPECT_EQ(all, (Rect{0, 0, 100, 100}));
    c.clipToRect({10, 10, 20, 20});
    EXPECT_EQ(c.clipBounds(), (Rect{10, 10, 20, 20}));
}

// The extent a capture reports bounds every pixel the drawing changed, the
// shadow's blur included, also for a drawing that queried the clip (which
// endCapture refuses); nothing drawn gives an empty extent.
TEST(Capture, ExtentBoundsWhatTheDrawingChanged) {
    Bitmap bmp(120, 80, 1);
    auto& c = dynamic_cast<QtContext&>(bmp.context());
    c.beginCapture();
    EXPECT_TRUE(c.endCaptureExtent().isEmpty());
    c.beginCapture();
    {
        SaveState s(c);
        (void)c.clipBounds();
        c.setShadow(0, -4, 6, rgb(0x000000, 0.8));
        c.setFillColor(rgb(0x2060C0));
        c.fill(Path::circle({40.3, 30.6}, 12));
    }
    const QRect extent = c.endCaptureExtent();
    int changed = 0;
    for (int y = 0; y < bmp.pixelHeight(); ++y) {
        for (int x = 0; x < bmp.pixelWidth(); ++x) {
            if (bmp.pixel(x, y).a == 0) continue;
            ++changed;
            EXPECT_TRUE(extent.contains(x, y)) << x << "," << y;
        }
    }
    EXPECT_GT(changed, 600);
    EXPECT_LT(extent.width(), 80);  // not the whole target
}

// Under a clip, the extent is what the clip let through, the reach where the
// drawing lies whole; both within the target.
TEST(Capture, ReachIsTheDrawingWholeWhereAClipCutIt) {
    Bitmap bmp(120, 80, 1);
    auto& c = dynamic_cast<QtContext&>(bmp.context());
    c.setFillColor(rgb(0x2060C0));
    c.beginCapture();
    {
        SaveState s(c);
        c.clipToRect({30, 20, 20, 20});
        c.fill(Path::rect({10, 10, 60, 40}));
    }
    QRect extent = c.endCaptureExtent();
    c.beginCapture();
    {
        SaveState s(c);
        c.clipToRect({30, 20, 20, 20});
        c.fill(Path::rect({10, 10, 60, 40}));
    }
    const QRect reach = c.endCaptureReach();
    EXPECT_TRUE(QRect(30, 20, 20, 20).contains(extent.adjusted(1, 1, -1, -1)));
    EXPECT_TRUE(reach.contains(QRect(10, 10, 60, 40)));
    EXPECT_LE(reach.width(), 64);
    c.beginCapture();
    c.fill(Path::rect({100, 60, 80, 80}));  // past the target's corner
    EXPECT_EQ(c.endCaptureReach(), QRect(99, 59, 21, 21));
}

// A repaint of part of a kept image: the pixels given are reset and drawn,
// the others keep what they held, and the restore takes the clip back.
TEST(Clip, ResetPixelsRepaintsOnlyThosePixels) {
    for (const double scale : {1.0, 2.0}) {
        Bitmap bmp(static_cast<int>(60 * scale), static_cast<int>(40 * scale), scale);
        auto& c = dynamic_cast<QtContext&>(bmp.context());
        c.setFillColor(rgb(0xFF0000));
        c.fillRect({0, 0, 60, 40});
        const QRegion pixels = QRegion(2, 3, 10, 6) + QRegion(30, 20, 5, 5);
        c.save();
        c.resetPixels(pixels);
        EXPECT_EQ(bmp.pixel(4, 4), kNone) << scale;
        c.setFillColor(rgb(0x0000FF, 0.5));
        c.fillRect({0, 0, 60, 40});
        c.restore();
        EXPECT_EQ(bmp.pixel(4, 4), (Rgba8{0, 0, 255, 128})) << scale;
        EXPECT_EQ(bmp.pixel(32, 22), (Rgba8{0, 0, 255, 128})) << scale;
        EXPECT_EQ(bmp.pixel(12, 4), kRed) << scale;  // just right of the first rectangle
        EXPECT_EQ(bmp.pixel(1, 3), kRed) << scale;
        EXPECT_EQ(bmp.pixel(20, 20), kRed) << scale;
        c.setFillColor(rgb(0x00FF00));
        c.fillRect({0, 0, 60, 40});  // unclipped again
        EXPECT_EQ(bmp.pixel(20, 20), (Rgba8{0, 255, 0, 255})) << scale;
        // From a backdrop smaller than the target: its pixels where it
        // reaches, transparent past it, the rest untouched.
        QImage backdrop(8, 8, QImage::Format_ARGB32_Premultiplied);
        backdrop.fill(qRgba(0, 0, 128, 128));
        c.save();
        c.resetPixels(QRegion(4, 4, 8, 2), backdrop);
        c.restore();
        EXPECT_EQ(bmp.pixel(7, 5), (Rgba8{0, 0, 255, 128})) << scale;
        EXPECT_EQ(bmp.pixel(9, 5), kNone) << scale;
        EXPECT_EQ(bmp.pixel(7, 6), (Rgba8{0, 255, 0, 255})) << scale;
    }
}

// Pixels compared where they lie answer as a copy of them compared would: one
// pixel off at any corner of the area tells, one just past it does not; an
// area past the target's edge, of another size or under an open layer never
// equals.
TEST(DevicePixels, ComparedWhereTheyLieAsACopyWouldBe) {
    struct Case {
        const char* what;
        QPoint changed;  // target pixel changed after the copy; (-1, -1): none
        QRect compared;  // the area compared with the copy of `area`
        bool layer;
        bool equal;
    };
    const QRect area(7, 5, 21, 11);
    const Case cases[] = {
        {"unchanged", {-1, -1}, area, false, true},
        {"top left", area.topLeft(), area, false, false},
        {"top right", area.topRight(), area, false, false},
        {"bottom left", area.bottomLeft(), area, false, false},
        {"bottom right", area.bottomRight(), area, false, false},
        {"just past the right edge", area.topRight() + QPoint(1, 0), area, false, true},
        {"just below", area.bottomLeft() + QPoint(0, 1), area, false, true},
        {"one pixel to the right", {-1, -1}, area.translated(1, 0), false, false},
        {"one pixel narrower", {-1, -1}, area.adjusted(0, 0, -1, 0), false, false},
        {"past the target's edge", {-1, -1}, area.translated(40, 0), false, false},
        {"under an open layer", {-1, -1}, area, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Bitmap bmp(50, 30, 1);
        auto& c = dynamic_cast<QtContext&>(bmp.context());
        c.fillLinearGradient(Gradient(rgb(0x102030), rgb(0xE0C0A0)), Path::rect({0, 0, 50, 30}), 20);
        c.setFillColor(rgb(0x44FF88, 0.5));
        c.fill(Path::ellipse({11, 4, 12, 12}));
        const QImage copy = c.copyDevicePixels(area);
        ASSERT_FALSE(copy.isNull());
        if (k.changed.x() >= 0) {
            c.setFillColor(rgb(0x000001));
            c.fillRect({double(k.changed.x()), double(k.changed.y()), 1, 1});
        }
        if (k.layer) c.beginLayer();
        EXPECT_EQ(c.devicePixelsEqual(k.compared, copy), k.equal);
        EXPECT_EQ(c.devicePixelsEqual(k.compared, copy), c.copyDevicePixels(k.compared) == copy);
        if (k.layer) c.endLayer();
    }
}

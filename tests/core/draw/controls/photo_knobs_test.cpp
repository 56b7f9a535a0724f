// Photo-real knobs: pointers and cuts that turn with the value, cut counts,
// scaling, scallop outlines, palettes and brushed cap rings.
#include "core/draw/controls/photo_knobs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "core/draw/controls/primitives.h"
#include "core/draw/controls/pro_knob.h"
#include "platform/gfx/image.h"
#include "tests/core/draw/controls/kit_test.h"

namespace {

using zul::ui::kit::pointAt;
using zul::ui::kit::radians;
using zul::gfx::Point;
using zul::test::circle;
using zul::test::color;
using zul::test::pathPoints;

constexpr Point kPhotoC{300, 300};

struct Routine {
    int code;
    std::function<void(zul::gfx::Context&, Point, double, float)> draw;
};

// Every photo-real knob, the coloured ones with their default colour.
std::vector<Routine> routines() {
    const auto colored = [](zul::ui::hw::PhotoColorKnob f, std::uint32_t color) {
        return [f, color](zul::gfx::Context& c, Point p, double r, float v) { f(c, p, r, v, color); };
    };
    return {
        {116, colored(zul::ui::photo::britishKnob, 0x1F528E)},
        {117, zul::ui::photo::modularKnob},
        {118, zul::ui::photo::passiveKnob},
        {119, colored(zul::ui::photo::studioKnob, 0xC72E2E)},
        {121, zul::ui::photo::americanKnob},
        {122, zul::ui::photo::tessivoPreampKnob},
        {123, zul::ui::photo::tessivoConcentricKnob},
        {124, zul::ui::photo::tessivoBrassInlayKnob},
        {125, zul::ui::photo::tessivoCompactKnob},
        {126, zul::ui::photo::chronoHeavyKnob},
        {127, zul::ui::photo::m76b::scallopedBrassKnob},
        {129, colored(zul::ui::photo::brit73::scallopedKnob, 0x7C1D22)},
        {130, colored(zul::ui::photo::brit73::dualScallopedKnob, 0x264970)},
        {131, colored(zul::ui::photo::g4000::busKnob, 0xEF4444)},
    };
}

Routine routine(int code) {
    for (const Routine& k : routines()) {
        if (k.code == code) return k;
    }
    return {};
}

class PhotoKnobTest : public zul::test::KitTest {
protected:
    // The routines leave colours, widths and caps set; the saved state keeps drawings apart.
    std::string draw(const Routine& k, double r, float v) {
        return logOf([&] {
            zul::gfx::SaveState s(rec);
            k.draw(rec, kPhotoC, r, v);
        });
    }
    // Strokes of two-point segments: the pointers and their shadows.
    std::vector<std::vector<Point>> segments() const {
        std::vector<std::vector<Point>> out;
        for (const auto* op : ops("stroke")) {
            const auto pts = pathPoints(op->arg("path"));
            if (pts.size() == 2) out.push_back(pts);
        }
        return out;
    }
};

TEST_F(PhotoKnobTest, PointersTurnWithTheClampedValue) {
    for (const Routine& k : routines()) {
        EXPECT_EQ(draw(k, 30, -0.5f), draw(k, 30, 0.0f)) << k.code;
        EXPECT_EQ(draw(k, 30, 1.5f), draw(k, 30, 1.0f)) << k.code;
        EXPECT_NE(draw(k, 30, 0.0f), draw(k, 30, 1.0f)) << k.code;
        EXPECT_EQ(rec.saveDepth(), 0) << k.code;

        // At 0.5 every pointer runs straight up from the centre (shadows lie lower by their drop).
        draw(k, 30, 0.5f);
        const auto segs = segments();
        ASSERT_FALSE(segs.empty()) << k.code;
        for (const auto& s : segs) {
            EXPECT_NEAR(s[0].x, kPhotoC.x, 0.01) << k.code;
            EXPECT_NEAR(s[1].x, kPhotoC.x, 0.01) << k.code;
            EXPECT_GT(s[0].y, s[1].y) << k.code;
        }
        // At 0 the last pointer points 135° anticlockwise from the top: lower left.
        draw(k, 30, 0.0f);
        const auto p = segments().back();
        EXPECT_NEAR(std::atan2(p[1].x - p[0].x, -(p[1].y - p[0].y)), radians(-135), 1e-3) << k.code;
    }
}

TEST_F(PhotoKnobTest, EdgeCutCountsAndTheirPlaceAgainstThePointer) {
    struct Case {
        int code;
        std::string fill;
        std::size_t count;
        double d, rho;        // in r
        double firstDegrees;  // first cut from the pointer
    };
    const Case cases[] = {
        {116, color(0x000000, 0.42), 6, 0.657, 0.11, 30},  // dimples in the cap
        {117, color(0x0F172A, 0.65), 18, 0.837, 0.055, 0},
        {118, color(0x000000, 0.55), 12, 0.855, 0.055, 0},
        {119, color(0x000000, 0.72), 32, 0.855, 0.03, 0},
        {121, color(0x000000, 0.8), 28, 0.846, 0.036, 0},
        {122, color(0x000000, 0.75), 24, 0.846, 0.04, 0},
        {123, color(0x000000, 0.58), 20, 0.874, 0.052, 0},
        {124, color(0x000000, 0.68), 8, 0.864, 0.08, 0},
        {126, color(0x000000, 0.94), 8, 0.9384, 0.2024, 22.5},  // the pointer runs between two scallops
        {131, color(0x000000, 0.72), 32, 0.893, 0.032, 0},
    };
    constexpr double r = 40;
    for (const Case& c : cases) {
        const Routine k = routine(c.code);
        draw(k, r, 0.5f);
        EXPECT_EQ(opsWith("fill", "color", c.fill).size(), c.count) << c.code;
        for (double side : {1.0, -1.0}) {
            const Point at = pointAt(kPhotoC, c.d * r, radians(side * c.firstDegrees));
            EXPECT_EQ(opsWith("fill", "path", circle(at, c.rho * r)).size(), 1u) << c.code << " side " << side;
        }
    }
    // 125 has no cuts and casts no shadow of its own: its contact disc, 2u down, is the only shade.
    draw(routine(125), r, 0.5f);
    EXPECT_EQ(ops("setShadow").size(), 0u);
    EXPECT_EQ(opsWith("fill", "path", circle({kPhotoC.x, kPhotoC.y + 2 * r / 26}, 0.92 * r)).size(), 1u);
}

TEST_F(PhotoKnobTest, LinesScaleWithTheRadiusAndCapsAreRoundExceptThePassiveKnobs) {
    // At r = 100 the line unit of 116 is 100 / 35.3 points; its pointer is 1.9u wide.
    draw(routine(116), 100, 0.5f);
    const auto strokes = ops("stroke");
    EXPECT_EQ(strokes.back()->arg("width"), zul::gfx::Recorder::num(1.9 * 100 / 35.3));
    EXPECT_EQ(strokes.back()->arg("color"), color(0xF8FAFC));
    // The skirt's cast shadow grows with r.
    EXPECT_EQ(ops("fill")[0]->arg("shadow"), "0,-15 blur 22 #000000@0.72");

    for (const Routine& k : routines()) {
        draw(k, 30, 0.3f);
        for (const auto* op : ops("stroke")) {
            if (pathPoints(op->arg("path")).size() != 2) continue;
            EXPECT_EQ(op->arg("cap"), k.code == 118 ? "butt" : "round") << k.code;
        }
    }
}

TEST_F(PhotoKnobTest, CapColoursChangeOnlyTheTopStop) {
    zul::ui::photo::britishKnob(rec, kPhotoC, 30, 0.5f, 0x000000);
    EXPECT_EQ(opsWith("drawLinearGradient", "stops", "0:#000000 1:#0B1220").size(), 1u);
    rec.clear();
    zul::ui::photo::studioKnob(rec, kPhotoC, 30, 0.5f, 0xFF123456);  // only the low 24 bits count
    EXPECT_EQ(opsWith("drawLinearGradient", "stops", "0:#123456 1:#141414").size(), 1u);
}

TEST_F(PhotoKnobTest, ConcentricKnobsShowTwoPointersOnOneLine) {
    struct Case {
        int code;
        int outerColour;
        double innerTo;  // in r: the red inner pointer ends inside the inner knob
    };
    constexpr double r = 44, u = r / 44;
    for (const Case& c : {Case{123, 0xFFFBEB, 0.504}, Case{130, 0xF8FAFC, 0.56 - 2 * u / r}}) {
        draw(routine(c.code), r, 0.5f);
        const auto red = opsWith("stroke", "color", color(0xB91C1C));
        const auto outer = opsWith("stroke", "color", color(c.outerColour));
        ASSERT_EQ(red.size(), 1u) << c.code;
        ASSERT_EQ(outer.size(), 1u) << c.code;
        const auto in = pathPoints(red[0]->arg("path")), out = pathPoints(outer[0]->arg("path"));
        EXPECT_NEAR(kPhotoC.y - in[1].y, c.innerTo * r, 0.01) << c.code;
        EXPECT_GT(kPhotoC.y - out[1].y, 0.8 * r) << c.code;
        EXPECT_NEAR(in[1].x, out[1].x, 1e-9) << c.code;
    }
    // 123's skirt pointer lies wholly outside the inner knob.
    draw(routine(123), r, 0.5f);
    EXPECT_NEAR(kPhotoC.y - pathPoints(opsWith("stroke", "color", color(0xFFFBEB))[0]->arg("path"))[0].y, 0.629 * r, 0.01);
}

// Whether (x, y) is inside a filled outline, read from a bitmap.
bool inside(const zul::gfx::Path& outline, Point p) {
    zul::gfx::Bitmap bmp(200, 200, 1);
    bmp.context().setFillColor(zul::gfx::kWhite);
    bmp.context().fill(outline);
    return bmp.pixel(static_cast<int>(p.x), static_cast<int>(p.y)).r > 128;
}

TEST(ScallopPath, OneClosedCurveWithBitesBetweenWhichThePointerRuns) {
    struct Case {
        std::function<zul::gfx::Path(double, double, double, double, int)> path;
        int count;
        double innermost;  // in R
    };
    const Point c{100, 100};
    constexpr double R = 80;
    for (const Case& k : {Case{zul::ui::photo::m76b::scallopPath, 8, 0.81}, Case{zul::ui::photo::brit73::scallopPath, 6, 0.84}}) {
        const zul::gfx::Path outline = k.path(c.x, c.y, R, 0, k.count);
        ASSERT_FALSE(outline.empty());
        EXPECT_EQ(outline.elements().front().verb, zul::gfx::Path::Verb::Move);
        EXPECT_EQ(outline.elements().back().verb, zul::gfx::Path::Verb::Close);
        int moves = 0;
        for (const auto& e : outline.elements()) moves += e.verb == zul::gfx::Path::Verb::Move;
        EXPECT_EQ(moves, 1) << "one closed curve";

        double nearest = R, farthest = 0;
        for (const Point& p : pathPoints(outline.describe())) {
            nearest = std::min(nearest, std::hypot(p.x - c.x, p.y - c.y));
            farthest = std::max(farthest, std::hypot(p.x - c.x, p.y - c.y));
        }
        EXPECT_NEAR(nearest, k.innermost * R, 0.05);
        EXPECT_LT(farthest, 1.05 * R);  // control points of the rim arcs lie just outside it

        // With rotation 0 the first bite lies half a step clockwise of the top; the top is rim.
        const double bite = std::numbers::pi / k.count;
        EXPECT_FALSE(inside(outline, pointAt(c, 0.9 * R, bite))) << k.count;
        EXPECT_TRUE(inside(outline, pointAt(c, 0.7 * R, bite))) << k.count;
        EXPECT_TRUE(inside(outline, pointAt(c, 0.97 * R, 0))) << k.count;
    }
}

TEST(Palettes, ScallopColoursDeriveOrComeFromTheList) {
    struct Case {
        std::uint32_t c;
        zul::ui::photo::brit73::Pal pal;
    };
    const Case cases[] = {
        {0x7C1D22, {0xB9383E, 0x7C1D22, 0x3B0A0D, 0x2B0709}},  // listed: the rule would give light 0xD9333C
        {0x4B5563, {0x8894A6, 0x4B5563, 0x1F2937, 0x111827}},   {0x264970, {0x5382B5, 0x264970, 0x10233A, 0x0C192B}},
        {0xFFFFFF, {0xFFFFFF, 0xFFFFFF, 0x737373, 0x4D4D4D}},  // light limited to 255
        {0x808080, {0xE0E0E0, 0x808080, 0x3A3A3A, 0x262626}},   {0x7C1D23, {0xD9333D, 0x7C1D23, 0x380D10, 0x25090B}},
        {0xFF7C1D22, {0xB9383E, 0x7C1D22, 0x3B0A0D, 0x2B0709}},  // only the low 24 bits count
    };
    for (const Case& k : cases) {
        const zul::ui::photo::brit73::Pal p = zul::ui::photo::brit73::palette(k.c);
        EXPECT_EQ(p.light, k.pal.light) << std::hex << k.c;
        EXPECT_EQ(p.base, k.pal.base) << std::hex << k.c;
        EXPECT_EQ(p.shade, k.pal.shade) << std::hex << k.c;
        EXPECT_EQ(p.deep, k.pal.deep) << std::hex << k.c;
    }
}

TEST(Palettes, BusKnobCapAndPointer) {
    struct Case {
        std::uint32_t c;
        zul::ui::photo::g4000::BusPalette pal;
    };
    const Case cases[] = {
        {0xEF4444, {0xEF4444, 0xB91C1C, 0x7F1D1D, 0xF8FAFC}},  // listed, not the rule
        {0xF1F5F9, {0xF1F5F9, 0xCBD5E1, 0x64748B, 0x0F172A}},
        {0xFACC15, {0xFACC15, 0xAF8F0F, 0x5F4E08, 0x0F172A}},  // luminance 0.787: dark pointer
        {0xB0B0B0, {0xB0B0B0, 0x7B7B7B, 0x434343, 0xF8FAFC}},  // luminance 0.690: light pointer
    };
    for (const Case& k : cases) {
        const zul::ui::photo::g4000::BusPalette p = zul::ui::photo::g4000::busPalette(k.c);
        EXPECT_EQ(p.top, k.pal.top) << std::hex << k.c;
        EXPECT_EQ(p.middle, k.pal.middle) << std::hex << k.c;
        EXPECT_EQ(p.bottom, k.pal.bottom) << std::hex << k.c;
        EXPECT_EQ(p.pointer, k.pal.pointer) << std::hex << k.c;
    }
}

TEST_F(PhotoKnobTest, BrushedCapRingsNeverStepBelowTheirFloor) {
    // Ring radii of a cap's brushing, in order.
    const auto rings = [&](const std::string& colour) {
        std::vector<double> radii;
        for (const auto* op : opsWith("stroke", "color", colour)) {
            const auto pts = pathPoints(op->arg("path"));
            radii.push_back(pts.front().x - kPhotoC.x);
        }
        return radii;
    };
    struct Case {
        int code;
        double r;
        double step;
        std::string colour;
    };
    const Case cases[] = {
        {129, 20, 0.8, color(0x0F172A, 0.11)},            // 1.6u ≈ 0.70 raised to 0.8
        {129, 40, 1.6 * 40 / 46, color(0x0F172A, 0.11)},  // from r = 23 the step is 1.6u
        {127, 20, 1.0, color(0x1C1408, 0.12)},            // 1.9u ≈ 0.66 raised to 1.0
        {127, 40, 1.9 * 40 / 58, color(0x1C1408, 0.12)},
    };
    for (const Case& c : cases) {
        const Routine k = routine(c.code);
        draw(k, c.r, 0.5f);
        const auto radii = rings(c.colour);
        ASSERT_GE(radii.size(), 3u) << c.code;
        EXPECT_NEAR(radii[1] - radii[0], c.step, 0.011) << c.code << " r " << c.r;
    }
}

}  // namespace

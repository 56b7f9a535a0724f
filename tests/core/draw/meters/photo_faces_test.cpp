// Photo-real meter faces: needle angles and clamping on every face, fitting,
// and the geometry values of each face at its canvas size.
#include "core/draw/meters/photo_faces.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "platform/gfx/text.h"
#include "tests/core/draw/meters/meter_test.h"
#include "tests/core/draw/meters/fake_panel.h"

namespace {

using zul::gfx::Point;
using zul::gfx::Rect;
using zul::gfx::Size;
using zul::test::color;
using zul::test::pathPoints;
using zul::test::pointArg;

using zul::test::kNaN;

// Draws nine meter faces through a recording context and compares the recorded operations with
// expected coordinates, colours and angles. One table row describes a face by its draw call,
// canvas size and needle; the tests that loop over the rows check needle angles and restored
// graphics state, while the others pin the values of a single face. Drawing into a rectangle of
// exactly the canvas size makes the fit scale 1, so recorded path coordinates can be read as
// canvas coordinates. The fixture's helpers find operations by colour, width, text or gradient
// centre, and each new drawing within a test has to clear the recorder first.
struct FaceCase {
    const char* name;
    std::function<void(zul::gfx::Context&, const Rect&, float)> draw;
    Size canvas;
    // Colour as 0xRRGGBB. Together with the width it is what picks the needle out of the recorded
    // strokes, so both must follow the drawing code.
    int needleColor;
    double needleWidth;
    // The canvas has y growing downward, so angles above the pivot are negative and −90 is
    // straight up. deg0 is the larger one where the needle rests at the right and swings left, as
    // on "tessivo GR".
    double deg0, deg1;  // needle angle at p = 0 and p = 1
    Point pivot;
    double length;
};

// Some tests pick rows by number: 1 is the console GR, 5 the cast iron and 7 the tessivo GR. Add
// new faces at the end, or those tests look for another face's needle. The lambdas bind the extra
// bool arguments so that every row has the same call shape.
const FaceCase kFaces[] = {
    {"brass", zul::ui::photo::brassMeter, zul::ui::photo::kBrassCanvas, 0x1C1917, 1.6, -129.6, -50.4, {66, 93.346}, 64.158},
    {"console GR", zul::ui::photo::studioMeter, zul::ui::photo::kStudioCanvas, 0xDC2626, 1.6, -133.2, -46.8, {83, 124}, 95.68},
    {"bus GR",
     [](zul::gfx::Context& ctx, const Rect& r, float p) { zul::ui::photo::g4000::busGRMeter(ctx, r, p, true); },
     zul::ui::photo::g4000::kBusGRCanvas,
     0xDC2626,
     1.8,
     -133.2,
     -46.8,
     {112, 144.2},
     110.822},
    {"studio amber",
     [](zul::gfx::Context& ctx, const Rect& r, float p) { zul::ui::photo::m76b::vuMeter(ctx, r, p, true, false); },
     zul::ui::photo::m76b::kVuCanvas,
     0x18140D,
     1.8,
     -133.2,
     -45,
     {112, 150.598},
     114.566},
    {"warm amber",
     [](zul::gfx::Context& ctx, const Rect& r, float p) { zul::ui::photo::brit73::consoleVU(ctx, r, p, true, false); },
     zul::ui::photo::brit73::kConsoleVuCanvas,
     0x18140D,
     1.7,
     -133.2,
     -45,
     {102, 138.728},
     106.288},
    {"cast iron", zul::ui::photo::castIronVU, zul::ui::photo::kCastIronCanvas, 0x1C160E, 1.8, -133.2, -45, {118, 153.251}, 117.395},
    {"tessivo VU", zul::ui::photo::tessivoVU, zul::ui::photo::kTessivoVUCanvas, 0x18181B, 1.6, -133.2, -45, {83, 106.266}, 81.578},
    {"tessivo GR",
     zul::ui::photo::tessivoGR,
     zul::ui::photo::kTessivoGRCanvas,
     0xDC2626,
     1.6,
     -46.8,
     -133.2,
     {88, 106.266},
     81.578},
    {"american", zul::ui::photo::americanMeter, zul::ui::photo::kAmericanCanvas, 0x1C1917, 1.6, -133.2, -45, {88, 114.562}, 89.274},
};

class PhotoFaceTest : public zul::test::MeterTest {
protected:
    // The face drawn into its own canvas rectangle (fit scale 1).
    void drawAtCanvas(const FaceCase& f, float p) {
        // Without this, operations of the previous drawing would be found as well and the counts
        // would be wrong.
        rec.clear();
        f.draw(ctx, {0, 0, f.canvas.w, f.canvas.h}, p);
    }
    // The needle: the last straight stroke in the face's needle colour and width.
    std::vector<Point> needle(const FaceCase& f) const {
        // Stays empty when nothing matches, so callers check for two points before they index the
        // result.
        std::vector<Point> line;
        for (const auto* op : strokes(f.needleColor, 1, f.needleWidth)) {
            const auto pts = pathPoints(op->arg("path"));
            // Each match replaces the one before, which makes the last drawn line win. Curves in
            // the same colour and width have more points and are passed over.
            if (pts.size() == 2) line = pts;
        }
        return line;
    }
    // A text drawn at its baseline: the centre x of its measured width and the baseline y.
    Point textCentre(const std::string& s, double size, zul::gfx::Weight weight) const {
        for (const auto* op : opsWith("drawTextAtBaseline", "text", s)) {
            const Point at = pointArg(op->arg("at"));
            const auto m = zul::gfx::measureText(s, {zul::gfx::systemFont(size, weight), zul::gfx::kBlack});
            // The recorded point is the left end of the baseline, so half the measured width leads
            // to the centre. The size and weight passed in must be those of the drawing, or the
            // centre shifts sideways.
            return {at.x + m.width / 2, at.y};
        }
        ADD_FAILURE() << "no text " << s;
        // The failure above does not stop the test; the origin returned here just makes the
        // caller's position checks fail too.
        return {};
    }
    const zul::gfx::RecordedOp* radial(std::string_view c0) const {
        const auto ops = opsWith("drawRadialGradient", "c0", c0);
        // The first gradient with this start centre wins, so a later one that shares the centre is
        // not seen.
        return ops.empty() ? nullptr : ops.front();
    }
    // A radial gradient from the circle (c0, r0) to (c1, r1).
    void expectRadial(std::string_view c0, std::string_view r0, std::string_view c1, std::string_view r1) const {
        const auto* op = radial(c0);
        // A failed ASSERT leaves this helper only; the calling test carries on with its next
        // check.
        ASSERT_NE(op, nullptr) << c0;
        EXPECT_EQ(op->arg("r0"), r0) << c0;
        EXPECT_EQ(op->arg("c1"), c1) << c0;
        EXPECT_EQ(op->arg("r1"), r1) << c0;
    }
    // The one disc filled in rgb, with its bounds.
    void expectDisc(int rgb, const Rect& bounds) const {
        const auto ops = opsWith("fill", "color", color(rgb));
        // The colour must belong to one fill alone, otherwise the bounds could be those of another
        // shape.
        ASSERT_EQ(ops.size(), 1u) << std::hex << rgb;
        // Bounds are taken from the path before its ctm, so they are canvas coordinates whatever
        // the fit scale.
        EXPECT_TRUE(zul::test::rectNear(zul::test::pathBounds(ops[0]->arg("path")), bounds)) << std::hex << rgb;
    }
};

TEST_F(PhotoFaceTest, NeedleAnglesAtTheEndsMiddleAndBeyondOnEveryFace) {
    const float positions[] = {0.0f, 0.5f, 1.0f, -3.0f, 7.0f, kNaN};
    // Pairs with positions by index: −3 is held at 0, 7 at 1, and NaN counts as 0.
    const double clamped[] = {0, 0.5, 1, 0, 1, 0};
    for (const FaceCase& f : kFaces) {
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(std::string(f.name) + " p=" + std::to_string(positions[i]));
            drawAtCanvas(f, positions[i]);
            const auto line = needle(f);
            // Guards the indexing below. Being fatal, it ends the whole test at the first face
            // without a needle, and the trace names that face and position.
            ASSERT_EQ(line.size(), 2u);
            EXPECT_NEAR(line[0].x, f.pivot.x, 0.01);
            EXPECT_NEAR(line[0].y, f.pivot.y, 0.01);
            EXPECT_NEAR(std::hypot(line[1].x - line[0].x, line[1].y - line[0].y), f.length, 0.02);
            // Linear between the two ends: brass at 0.5 gives −129.6 + 79.2·0.5 = −90, and tessivo
            // GR at 1 gives −46.8 − 86.4 = −133.2.
            EXPECT_NEAR(zul::test::degrees(line[0], line[1]), f.deg0 + (f.deg1 - f.deg0) * clamped[i], 0.05);
        }
    }
}

TEST_F(PhotoFaceTest, EveryFaceLeavesTheGraphicsStateAsItFoundIt) {
    for (const FaceCase& f : kFaces) {
        SCOPED_TRACE(f.name);
        drawAtCanvas(f, 0.3f);
        // Depth alone is not enough: a shadow, blend mode or transform set outside a save would
        // outlive the face with the depth still at 0, so each is checked by itself.
        EXPECT_EQ(rec.saveDepth(), 0);
        EXPECT_EQ(rec.ctm(), zul::gfx::Transform{});
        EXPECT_FALSE(rec.state().shadow.has_value());
        EXPECT_EQ(rec.state().blend, zul::gfx::Blend::Normal);
    }
}

TEST_F(PhotoFaceTest, CanvasIsFittedUniformlyAndCentredAlongTheLongerSide) {
    struct Fit {
        Rect rect;
        double scale, tx, ty;
    };
    // Brass 132 × 132: a wide rectangle leaves equal margins left and right, a tall one above and below.
    const Fit fits[] = {{{10, 20, 300, 132}, 1, 94, 20}, {{0, 0, 66, 200}, 0.5, 0, 67}, {{5, 5, 264, 264}, 2, 5, 5}};
    for (const Fit& fit : fits) {
        rec.clear();
        zul::ui::photo::brassMeter(ctx, fit.rect, 0.5f);
        // The reference points into the recorder's own operation, so it is good only until the
        // next clear().
        const auto& ctm = rec.find("fill").at(0)->ctm;
        EXPECT_DOUBLE_EQ(ctm.a, fit.scale);
        EXPECT_DOUBLE_EQ(ctm.d, fit.scale);
        EXPECT_NEAR(ctm.tx, fit.tx, 1e-9);
        EXPECT_NEAR(ctm.ty, fit.ty, 1e-9);
    }
}

TEST_F(PhotoFaceTest, HousingShadowsKeepTheirOffsetAndBlurAtAnyFitScale) {
    for (double scale : {0.5, 1.0, 2.0}) {
        rec.clear();
        // The rectangle keeps the canvas proportions 224 × 148, so the fit scale equals the loop's
        // scale with no margins.
        zul::ui::photo::g4000::busGRMeter(ctx, {0, 0, 224 * scale, 148 * scale}, 0, true);
        const auto housing = opsWith("fill", "color", color(0x0C0E12));
        ASSERT_EQ(housing.size(), 1u);
        ASSERT_TRUE(housing[0]->shadow.has_value());
        // The offset is the same at all three scales, so it is not multiplied by the fit. Negative
        // means down even though the canvas itself has y growing downward.
        EXPECT_DOUBLE_EQ(housing[0]->shadow->dy, -5);  // 5 points below on screen
        EXPECT_DOUBLE_EQ(housing[0]->shadow->blur, 12);
        // Only the housing fill casts it.
        int shadowed = 0;
        for (const auto& op : rec.ops()) shadowed += op.shadow.has_value() ? 1 : 0;
        EXPECT_EQ(shadowed, 1);
    }
}

TEST_F(PhotoFaceTest, ConsoleGainReductionValues) {
    zul::ui::photo::studioMeter(ctx, {0, 0, 166, 110}, 0);
    expectRadial("83,55", "4", "83,55", "96.2");
    const Point legend = textCentre("GAIN REDUCTION dB", 7.5, zul::gfx::Weight::Bold);
    EXPECT_NEAR(legend.x, 83, 0.01);
    EXPECT_NEAR(legend.y, 86.28, 0.01);
    const auto glare = opsWith("fill", "color", color(0xFFFFFF, 0.22));
    ASSERT_EQ(glare.size(), 1u);
    // A four-sided sheet from the upper left: its top edge is 91.76 long and its bottom edge
    // 41.44, so the right side slants inward.
    EXPECT_EQ(glare[0]->arg("path"), "M 9 9 L 100.76 9 L 50.44 101 L 9 101 Z");
}

TEST_F(PhotoFaceTest, BusGainReductionValues) {
    zul::ui::photo::g4000::busGRMeter(ctx, {0, 0, 224, 148}, 0, true);
    expectRadial("112,80.26", "4", "112,64.28", "138.6");
    const Point legend = textCentre("GAIN REDUCTION (dB)", 8.5, zul::gfx::Weight::Heavy);
    EXPECT_NEAR(legend.x, 112, 0.01);
    EXPECT_NEAR(legend.y, 101.576, 0.01);
    const auto glass = opsWith("drawLinearGradient", "start", "13,11");
    ASSERT_EQ(glass.size(), 1u);
    EXPECT_EQ(glass[0]->arg("end"), "141.7,101.58");
    // A disc of radius 5 centred on (112, 130.24), straight below the pivot's x.
    expectDisc(0x272B33, {107, 125.24, 10, 10});
}

TEST_F(PhotoFaceTest, GainReductionMarksTurnRedFromTwelveAndTheLegendsDiffer) {
    for (bool bus : {false, true}) {
        rec.clear();
        if (bus) {
            zul::ui::photo::g4000::busGRMeter(ctx, {0, 0, 224, 148}, 0, true);
        } else {
            zul::ui::photo::studioMeter(ctx, {0, 0, 166, 110}, 0);
        }
        // The two faces use different dark inks for the low marks but share the red.
        const int dark = bus ? 0x0F172A : 0x1E293B;
        for (const char* s : {"0", "2", "4", "6", "8"}) {
            EXPECT_EQ(opsWith("drawTextAtBaseline", "text", s).at(0)->arg("color"), color(dark)) << s;
        }
        for (const char* s : {"12", "16", "20"}) {
            EXPECT_EQ(opsWith("drawTextAtBaseline", "text", s).at(0)->arg("color"), color(0xDC2626)) << s;
        }
        EXPECT_EQ(opsWith("drawTextAtBaseline", "text", bus ? "GAIN REDUCTION (dB)" : "GAIN REDUCTION dB").size(), 1u);
        // The red arc starts between "8" and "12": at fraction 0.65 (console) or 0.64 (bus) of the scale.
        const auto red = strokes(0xDC2626, 1, bus ? 2.8 : 2.6);
        // One red stroke of this width is expected; the red needle is thinner and so does not
        // count here.
        ASSERT_EQ(red.size(), 1u);
        const auto pts = pathPoints(red[0]->arg("path"));
        // The point count is fixed by how the drawing code divides the arc, so a change there
        // shows up here even if the arc looks the same.
        ASSERT_EQ(pts.size(), 65u);
        const Point pivot = bus ? Point{112, 144.2} : Point{83, 124};
        // The eight marks are a seventh apart, so "8" is at 4/7 = 0.571 and "12" at 5/7 = 0.714,
        // with both fractions in between. The start is −133.2 + 86.4·0.65 = −77.04° on the console
        // and −77.90° on the bus.
        EXPECT_NEAR(zul::test::degrees(pivot, pts.front()), -133.2 + 86.4 * (bus ? 0.64 : 0.65), 0.02);
        EXPECT_NEAR(zul::test::degrees(pivot, pts.back()), -46.8, 0.02);
    }
}

TEST_F(PhotoFaceTest, SixDecibelsOfReductionSitOnTheSixMark) {
    // Position follows the marks, not the decibels: 0, 2, 4, 6 makes "6" the third step of seven.
    // A position of 6/20 = 0.3 would stop short of it.
    zul::ui::photo::studioMeter(ctx, {0, 0, 166, 110}, 3.0f / 7.0f);
    const FaceCase& f = kFaces[1];
    const auto line = needle(f);
    ASSERT_EQ(line.size(), 2u);
    EXPECT_NEAR(zul::test::degrees(line[0], line[1]), -133.2 + 86.4 * 3 / 7, 0.05);
}

TEST_F(PhotoFaceTest, StudioAmberValues) {
    zul::ui::photo::m76b::vuMeter(ctx, {0, 0, 224, 162}, 0, true, false);
    const auto recess = opsWith("drawLinearGradient", "start", "18,11");
    ASSERT_EQ(recess.size(), 1u);
    EXPECT_EQ(recess[0]->arg("end"), "18,127.16");
    bool recessClip = false;
    // The face sets more than one clip, possibly, so it is enough that one of them has the recess
    // bounds.
    for (const auto* op : rec.find("clip")) {
        recessClip =
            recessClip || zul::test::rectNear(zul::test::pathBounds(op->arg("path")), {15.5, 11.5, 193, 115.16});
    }
    EXPECT_TRUE(recessClip);
    // The two lamps lie 37.6 to either side of the centre line x = 112.
    for (const char* c0 : {"74.4,108.74", "149.6,108.74"}) {
        const auto* lamp = radial(c0);
        ASSERT_NE(lamp, nullptr) << c0;
        EXPECT_EQ(lamp->arg("r0"), "2");
        EXPECT_EQ(pointArg(lamp->arg("c1")).y, 82.3);
        EXPECT_EQ(lamp->arg("r1"), "116.56");
    }
    expectRadial("112,73.49", "41.36", "112,69.08", "127.84");  // vignette
    const Point gr = textCentre("GAIN REDUCTION", 8, zul::gfx::Weight::Bold);
    EXPECT_NEAR(gr.x, 112, 0.01);
    EXPECT_NEAR(gr.y, 38.2352, 0.01);
    EXPECT_NEAR(textCentre("DB", 12, zul::gfx::Weight::Heavy).y, 106.5344, 0.01);
    EXPECT_EQ(opsWith("drawLinearGradient", "start", "18,14").at(0)->arg("end"), "140.2,107.64");
    expectDisc(0x262930, Rect::around({112, 142.56}, 6.2));
}

TEST_F(PhotoFaceTest, StudioAmberMinorTicksAreEvenAndRedFromMinus64Point6) {
    zul::ui::photo::m76b::vuMeter(ctx, {0, 0, 224, 162}, 0, true, false);
    const Point pivot{112, 150.598};
    std::vector<double> red, dark;
    // All nineteen minor ticks are 4.9° apart: 88.2/18 = 4.9. The fourteenth is at −133.2 + 13·4.9
    // = −69.5 and the fifteenth, the first red one, at −64.6.
    for (const auto* op : opsWith("stroke", "width", "0.9")) {
        const auto pts = pathPoints(op->arg("path"));
        if (pts.size() != 2) continue;  // the screw rim
        (op->arg("color") == color(0xC8231E) ? red : dark).push_back(zul::test::degrees(pivot, pts[0]));
    }
    ASSERT_EQ(red.size(), 5u);
    ASSERT_EQ(dark.size(), 14u);
    // front() and back() mean first and last drawn, so these checks also require the ticks to be
    // drawn from left to right.
    EXPECT_NEAR(red.front(), -64.6, 0.02);
    EXPECT_NEAR(dark.back(), -69.5, 0.02);
    EXPECT_NEAR(dark.front(), -133.2, 0.02);
    EXPECT_NEAR(red.back(), -45, 0.02);
}

TEST_F(PhotoFaceTest, WarmAmberValues) {
    zul::ui::photo::brit73::consoleVU(ctx, {0, 0, 204, 146}, 0, true, false);
    const auto recess = opsWith("fill", "color", color(0x040507));
    ASSERT_EQ(recess.size(), 1u);
    EXPECT_TRUE(zul::test::rectNear(zul::test::pathBounds(recess[0]->arg("path")), {12, 10, 180, 106.2}));
    // The lamps are set 31.68 to either side of x = 102.
    for (const char* c0 : {"70.32,99.89", "133.68,99.89"}) {
        const auto* lamp = radial(c0);
        ASSERT_NE(lamp, nullptr) << c0;
        EXPECT_EQ(pointArg(lamp->arg("c1")).y, 75.36);
        EXPECT_EQ(lamp->arg("r1"), "109.12");
    }
    expectRadial("102,67.19", "38.72", "102,63.1", "119.68");  // vignette
    const Point vu = textCentre("VU", 11, zul::gfx::Weight::Heavy);
    EXPECT_NEAR(vu.x, 102, 0.01);
    EXPECT_NEAR(vu.y, 97.848, 0.01);
    // This face carries "VU" alone; the legend of the studio amber face must not appear on it.
    EXPECT_TRUE(opsWith("drawTextAtBaseline", "text", "GAIN REDUCTION").empty());
    EXPECT_EQ(opsWith("drawLinearGradient", "start", "14,12").at(0)->arg("end"), "128.4,98.87");
    expectDisc(0x232832, Rect::around({102, 128.48}, 5.5));
    EXPECT_TRUE(opsWith("stroke", "width", "0.9").empty());  // no minor ticks
}

TEST_F(PhotoFaceTest, BackLightLightsTheLampsAndGlowAddsAScreenedHaloOnlyWithIt) {
    struct Flags {
        bool backLight, glow;
        int lamps, halos;
    };
    // A halo needs both flags: glow without back light gives neither lamps nor halo.
    const Flags cases[] = {{true, false, 2, 0}, {true, true, 2, 1}, {false, true, 0, 0}, {false, false, 0, 0}};
    for (bool studio : {true, false}) {
        for (const Flags& c : cases) {
            rec.clear();
            if (studio) {
                zul::ui::photo::m76b::vuMeter(ctx, {0, 0, 224, 162}, 0.5f, c.backLight, c.glow);
            } else {
                zul::ui::photo::brit73::consoleVU(ctx, {0, 0, 204, 146}, 0.5f, c.backLight, c.glow);
            }
            int lamps = 0, halos = 0;
            for (const auto* op : rec.find("drawRadialGradient")) {
                // The blend mode is tested first so that a halo is not taken for a lamp, whatever
                // its start radius. The vignette, with a much larger r0, falls through both
                // branches.
                if (op->blend == zul::gfx::Blend::Screen) {
                    ++halos;
                } else if (op->arg("r0") == "2") {
                    ++lamps;
                }
            }
            EXPECT_EQ(lamps, c.lamps) << studio << c.backLight << c.glow;
            EXPECT_EQ(halos, c.halos) << studio << c.backLight << c.glow;
        }
    }
}

TEST_F(PhotoFaceTest, CastIronValuesAndLeaningNeedleShadow) {
    zul::ui::photo::castIronVU(ctx, {0, 0, 236, 166}, 0);
    expectRadial("118,101.33", "4", "118,69.72", "142.73");
    EXPECT_TRUE(zul::test::rectNear(zul::test::pathBounds(opsWith("fill", "color", color(0x040507)).at(0)->arg("path")),
                                    {16.38, 10.78, 203.24, 117.88}));
    expectDisc(0x272930, {111.5, 139.58, 13, 13});

    // The shadow's first point is compared with this pivot, so the difference is the shift of the
    // whole line.
    const Point pivot{118, 153.2512};
    struct Lean {
        float p;
        double dx;
    };
    // Moved right by 3.5 + 2.2·(p − 0.5), p clamped, and down by 3.2.
    for (const Lean& l : {Lean{0, 2.4}, Lean{-2, 2.4}, Lean{0.5f, 3.5}, Lean{1, 4.6}, Lean{3, 4.6}}) {
        // Cleared for every position, since the check below wants a single shadow stroke.
        rec.clear();
        zul::ui::photo::castIronVU(ctx, {0, 0, 236, 166}, l.p);
        const auto shadow = strokes(0x000000, 0.26, 2.5);
        ASSERT_EQ(shadow.size(), 1u);
        const Point from = pathPoints(shadow[0]->arg("path"))[0];
        EXPECT_NEAR(from.x - pivot.x, l.dx, 0.01) << l.p;
        EXPECT_NEAR(from.y - pivot.y, 3.2, 0.01) << l.p;
    }
}

TEST_F(PhotoFaceTest, CastIronHalfPositionSitsJustRightOfMinusFive) {
    zul::ui::photo::castIronVU(ctx, {0, 0, 236, 166}, 0.5f);
    const auto line = needle(kFaces[5]);
    ASSERT_EQ(line.size(), 2u);
    // Halfway along −133.2..−45 is −133.2 + 88.2/2 = −89.1. With "-5" at −90, as in the label
    // angles listed for the American face, the needle stands 0.9° to its right.
    EXPECT_NEAR(zul::test::degrees(line[0], line[1]), -89.1, 0.05);
}

TEST_F(PhotoFaceTest, TessivoFacesValues) {
    zul::ui::photo::tessivoVU(ctx, {0, 0, 166, 106}, 0);
    expectRadial("83,70.18", "4", "83,48.22", "105.12");
    // The two escaped bytes are the middle dot in UTF-8, and the recorded text must match them
    // byte for byte.
    const Point legend = textCentre("VU \xC2\xB7 OUTPUT", 8, zul::gfx::Weight::Heavy);
    EXPECT_NEAR(legend.x, 83, 0.01);
    EXPECT_NEAR(legend.y, 75.674, 0.01);
    expectDisc(0x27272A, {79, 91.4, 8, 8});
    const auto slot = strokes(0x09090B, 1, 1.2);
    ASSERT_EQ(slot.size(), 1u);
    // The slot is 5.2 long and centred on (83, 95.4), the middle of the disc checked above.
    EXPECT_EQ(slot[0]->arg("path"), "M 80.4 95.4 L 85.6 95.4");  // horizontal

    rec.clear();
    zul::ui::photo::tessivoGR(ctx, {0, 0, 176, 106}, 0);
    expectRadial("88,48.22", "4", "88,48.22", "106.08");
    // This scale runs from right to left, so the red marks are the ones at the left end.
    for (const char* s : {"20", "16", "12"}) {
        EXPECT_EQ(opsWith("drawTextAtBaseline", "text", s).at(0)->arg("color"), color(0xDC2626)) << s;
    }
    EXPECT_EQ(opsWith("drawTextAtBaseline", "text", "8").at(0)->arg("color"), color(0x18181B));
    // The red arc ends between "12" (−108.51°) and "8" (−96.17°).
    const auto red = strokes(0xDC2626, 1, 2.6);
    ASSERT_EQ(red.size(), 1u);
    // The arc is drawn from the left end towards the right, so its last point is the inner limit:
    // −46.8 − 86.4·0.65 = −102.96.
    EXPECT_NEAR(zul::test::degrees({88, 106.2656}, pathPoints(red[0]->arg("path")).back()), -102.96, 0.02);
}

TEST_F(PhotoFaceTest, TessivoGainReductionStepsOneMarkPerSeventh) {
    for (int k = 0; k <= 7; ++k) {
        rec.clear();
        zul::ui::photo::tessivoGR(ctx, {0, 0, 176, 106}, k / 7.0f);
        const auto line = needle(kFaces[7]);
        ASSERT_EQ(line.size(), 2u);
        // Equal steps of 12.34° to the left: k = 5, the "12" mark, gives −108.51 and k = 7 gives
        // −133.2.
        EXPECT_NEAR(zul::test::degrees(line[0], line[1]), -46.8 - 86.4 * k / 7, 0.05) << k;
    }
}

TEST_F(PhotoFaceTest, AmericanValues) {
    zul::ui::photo::americanMeter(ctx, {0, 0, 176, 116}, 0);
    expectRadial("88,72.5", "4", "88,51.04", "111.51");
    const Point legend = textCentre("VU / GR", 8.5, zul::gfx::Weight::Heavy);
    EXPECT_NEAR(legend.x, 88, 0.01);
    EXPECT_NEAR(legend.y, 80.2256, 0.01);
    // Radius 4.2 around (88, 104.4), on the same centre line as the pivot.
    expectDisc(0x27272A, {83.8, 100.2, 8.4, 8.4});
    // The window clip: rounded 2.5, from (10.56, 8.12), 154.88 × 85.84.
    bool window = false;
    for (const auto* op : rec.find("clip")) {
        window = window || zul::test::rectNear(zul::test::pathBounds(op->arg("path")), {10.56, 8.12, 154.88, 85.84});
    }
    EXPECT_TRUE(window);
}

TEST_F(PhotoFaceTest, VuFacesPutEveryLabelAtItsAmericanAngle) {
    // The gaps shrink from 19.8° to 7.2° and widen again, so the labels cannot be computed from an
    // even step and are listed one by one.
    const double expected[] = {-133.2, -113.4, -100.8, -90, -81, -73.8, -66.6, -55.8, -45};
    const char* labels[] = {"-20", "-10", "-7", "-5", "-3", "-1", "0", "+1", "+3"};
    zul::ui::photo::americanMeter(ctx, {0, 0, 176, 116}, 0);
    // Derived from the window of this face: its bottom is 8.12 + 85.84 = 93.96, the pivot lies
    // 0.24·85.84 below that, and R is 0.86·85.84 = 73.8224.
    const Point pivot{88, 114.5616};
    const double R = 73.8224;
    for (int i = 0; i < 9; ++i) {
        const auto op = opsWith("drawTextAtBaseline", "text", labels[i]);
        ASSERT_EQ(op.size(), 1u) << labels[i];
        const auto m = zul::gfx::measureText(labels[i], {zul::gfx::systemFont(8, zul::gfx::Weight::Bold), {}});
        const Point at = pointArg(op[0]->arg("at"));
        // The baseline is 3 below the label's centre in this y-down space; taking 3 off again puts
        // the point back on the circle of radius R + 12.
        const Point centre{at.x + m.width / 2, at.y - 3};  // label at radius R + 12, y + 3
        EXPECT_NEAR(zul::test::degrees(pivot, centre), expected[i], 0.05) << labels[i];
        EXPECT_NEAR(std::hypot(centre.x - pivot.x, centre.y - pivot.y), R + 12, 0.02) << labels[i];
        // Index 6 is "0", so red begins at zero and covers "+1" and "+3".
        EXPECT_EQ(op[0]->arg("color"), color(i >= 6 ? 0xDC2626 : 0x1C1917)) << labels[i];
    }
}

TEST_F(PhotoFaceTest, BrassLabelsAreEvenlySpacedOverTheScale) {
    zul::ui::photo::brassMeter(ctx, {0, 0, 132, 132}, 0);
    const auto ticks = strokes(0x291D0E, 1, 1.4);
    std::vector<double> angles;
    for (const auto* op : ticks) {
        const auto pts = pathPoints(op->arg("path"));
        // The angle can be read from the tick's first point alone, because a tick lies on a ray
        // from the pivot.
        if (pts.size() == 2) angles.push_back(zul::test::degrees({66, 93.346}, pts[0]));
    }
    ASSERT_EQ(angles.size(), 5u);
    // Four equal steps cover the sweep: 79.2/4 = 19.8, so the middle tick is at −90 and the last
    // at −50.4.
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(angles[i], -129.6 + 19.8 * i, 0.02);
    for (const char* s : {"-20", "-10", "-5", "0", "+3"})
        EXPECT_EQ(opsWith("drawTextAtBaseline", "text", s).size(), 1u);
}

}  // namespace

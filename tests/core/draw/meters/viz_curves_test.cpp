// FILTER, EQ, LADDER and AIR CURVE: cookbook section magnitudes, curve rest
// lines, band parsing, the ladder's feedback limit and the tiny-canvas guard.
#include "core/draw/meters/viz_curves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "core/draw/meters/biquad_response.h"
#include "core/draw/meters/viz_dispatch.h"
#include "core/draw/meters/viz_views.h"
#include "tests/core/draw/meters/viz_test.h"

namespace {

using namespace zul::ui::viz;
using zul::test::color;
using zul::test::vizInput;

constexpr double kPiD = 3.14159265358979323846;

// |H(e^jω)| in dB straight from the transfer function, as a complex ratio.
double complexDb(const Biquad& q, double f) {
    const std::complex<double> z1 = std::polar(1.0, -2 * kPiD * f / kCurveRate);
    const std::complex<double> num = q.b0 + q.b1 * z1 + q.b2 * z1 * z1;
    const std::complex<double> den = q.a0 + q.a1 * z1 + q.a2 * z1 * z1;
    return 20 * std::log10(std::abs(num / den));
}

TEST(BiquadResponse, SectionsMatchTheirAnalyticResponses) {
    struct Case {
        const char* what;
        Biquad q;
        double atCorner, atDc, atNyquist;  // dB
    };
    const double Q = 2.0, gain = 9.0, A = std::pow(10.0, gain / 40);
    const Corner k = cornerAt(1000);
    const double alpha = k.s / (2 * Q);
    const Case cases[] = {
        // The cookbook designs are exact at the corner: |H| = Q for the passes, A² for the peak, A for the shelves.
        {"low-pass", lowPass(k, alpha), 20 * std::log10(Q), 0, -120},
        {"high-pass", highPass(k, alpha), 20 * std::log10(Q), -120, 0},
        {"peaking", peaking(k, A, alpha), gain, 0, 0},
        {"low shelf", lowShelf(k, A, alpha), gain / 2, gain, 0},
        {"high shelf", highShelf(k, A, alpha), gain / 2, 0, gain},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(biquadDb(c.q, 1000), c.atCorner, 1e-9) << c.what;
        EXPECT_NEAR(biquadDb(c.q, 0), c.atDc, 1e-6) << c.what;
        EXPECT_NEAR(biquadDb(c.q, kCurveRate / 2), c.atNyquist, 1e-6) << c.what;
        for (double f : {20.0, 95.0, 440.0, 2500.0, 7000.0, 15000.0}) {
            EXPECT_NEAR(biquadDb(c.q, f), complexDb(c.q, f), 1e-9) << c.what << " at " << f;
        }
    }
    // Butterworth low-pass: -3.01 dB at the corner and about -12 dB an octave above.
    const Biquad lp = lowPass(k, k.s / (2 * std::sqrt(0.5)));
    EXPECT_NEAR(biquadDb(lp, 1000), -3.0103, 1e-3);
    EXPECT_NEAR(biquadDb(lp, 2000), -12.3, 0.4);
}

class CurveTest : public zul::test::VizViewTest {};

TEST_F(CurveTest, FilterCurveWithNoValuesRestsOnTheZeroLine) {
    const auto pts = filterCurvePoints(vizInput({}), 114, 62);
    ASSERT_EQ(pts.size(), 115u);
    for (const auto& p : pts) EXPECT_DOUBLE_EQ(p.y, 16) << p.x;
    EXPECT_EQ(pts.front().x, 0);
    EXPECT_EQ(pts.back().x, 114);
}

TEST_F(CurveTest, FilterCurveCornersAndSlopes) {
    // dB back from a point of the 62-unit canvas.
    const auto dbAt = [](const std::vector<zul::gfx::Point>& pts, double f) {
        const double y = pts[static_cast<std::size_t>(std::lround(axisX(f, 114)))].y;
        return 12 - (y - 1) * 48 / 60;
    };
    // "LOW CUT" wins over "HPF".
    const auto both = filterCurvePoints(vizInput({{"LOW CUT", 100}, {"HPF", 4000}}), 114, 62);
    EXPECT_NEAR(dbAt(both, 1000), 0, 0.1);
    const auto single = filterCurvePoints(vizInput({{"HPF", 1000}, {"SLOPE", 0.49f}}), 114, 62);
    const auto steep = filterCurvePoints(vizInput({{"HPF", 1000}, {"SLOPE", 0.5f}}), 114, 62);
    const double s = dbAt(single, 500), d = dbAt(steep, 500);
    EXPECT_NEAR(s, -12.3, 0.8);  // an octave below a 12 dB/octave corner
    EXPECT_NEAR(d, 2 * s, 0.5);
    // Far below the corner the steep curve lies on the floor (below -36 dB).
    EXPECT_DOUBLE_EQ(steep.front().y, 61);
    // A low-pass with resonance peaks above 0 dB at its corner.
    const auto res = filterCurvePoints(vizInput({{"HIGH CUT", 2000}, {"RESONANCE", 100}}), 114, 62);
    EXPECT_GT(dbAt(res, 2000), 10);
}

TEST_F(CurveTest, EqBandsFollowTheirPublishedValues) {
    const auto in = vizInput({{"B1 FREQ", 80},
                              {"B1 GAIN", 4},  // no Q: low shelf
                              {"B3 FREQ", 1000},
                              {"B3 GAIN", -6},
                              {"B3 Q", 2},  // band 2 missing
                              {"B4 FREQ", 8000},
                              {"B4 GAIN", 0.01f},  // no Q: high shelf, no effect
                              {"B5 FREQ", 300},
                              {"B5 GAIN", 9},
                              {"B5 Q", 1},
                              {"B5 ON", 0.4f}});
    const auto bands = eqBands(in);
    ASSERT_EQ(bands.size(), 4u);
    EXPECT_EQ(bands[0].type, EqBand::kLowShelf);
    EXPECT_DOUBLE_EQ(bands[0].q, 0.7071);
    EXPECT_EQ(bands[1].type, EqBand::kPeaking);
    EXPECT_EQ(bands[1].freq, 1000);
    EXPECT_EQ(bands[2].type, EqBand::kHighShelf);
    EXPECT_FALSE(bands[3].on);
    // Only bands 1 and 3 move the curve: at 1 kHz it is the peak's -6 dB (plus the shelf's faint tail).
    const auto sections = eqSections(bands);
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_NEAR(sumDb(sections, 1000), -6, 0.05);
    EXPECT_NEAR(sumDb(sections, 20), 4, 0.3);
}

TEST_F(CurveTest, EqCurveDotsOnANarrowMeter) {
    const auto in = vizInput({{"B1 FREQ", 80}, {"B1 GAIN", 6}, {"B3 FREQ", 1000}, {"B3 GAIN", -18}, {"B3 Q", 1}});
    draw(ctx, "EQ CURVE", {0, 0, 200, 80}, in, state);  // canvas 192 × 72: no captions, rings, numbers or hint
    const auto dots = opsWith("fill", "color", color(0xFF9A3C));
    ASSERT_EQ(dots.size(), 1u);  // band 3 is the second dot
    const auto box = zul::test::pathBounds(dots[0]->arg("path"));
    EXPECT_NEAR(box.w, 5.2, 0.02);
    // Centre in screen points: x from the frequency, y = m - gain/18·v at the bottom of the scale.
    EXPECT_NEAR(dots[0]->ctm.map(box.center()).x, 4 + axisX(1000, 192), 0.02);
    EXPECT_NEAR(dots[0]->ctm.map(box.center()).y, 4 + 36 + 32, 0.02);
    EXPECT_TRUE(texts().empty());
    EXPECT_FALSE(anyNaN());
    // No spectrum without "SPEC 1", even with other bins published.
    rec.clear();
    draw(ctx, "EQ CURVE", {0, 0, 200, 80}, vizInput({{"SPEC 2", -20}, {"SPEC 3", -20}}), state);
    EXPECT_EQ(opsWith("fill", "color", color(0x78C8FF, 0.18)).size(), 0u);
    rec.clear();
    draw(ctx, "EQ CURVE", {0, 0, 200, 80}, vizInput({{"SPEC 1", -20}}), state);
    EXPECT_EQ(opsWith("fill", "color", color(0x78C8FF, 0.18)).size(), 1u);
}

TEST_F(CurveTest, WideEqCurveShowsItsCaptionsAndHint) {
    draw(ctx, "EQ CURVE", {0, 0, 300, 120},
         vizInput({{"B1 FREQ", 100}, {"B1 GAIN", 3}, {"B2 FREQ", 5000}, {"B2 Q", 1}}), state);
    EXPECT_TRUE(drew("DRAG THE DOTS · WHEEL = Q · DOUBLE-CLICK = RESET GAIN"));
    EXPECT_TRUE(drew("+12"));
    EXPECT_TRUE(drew("-12"));
    EXPECT_TRUE(drew("10k"));
    EXPECT_EQ(textColor("2"), color(0xFF9A3C, 0.9));
    EXPECT_EQ(strokes(0x000000, 0.6, 1).size(), 2u);
}

TEST_F(CurveTest, TinyEqCanvasesDrawNothingOnTheScreen) {
    const auto in = vizInput({{"B1 FREQ", 100}, {"B1 GAIN", 3}, {"SPEC 1", -20}});
    // Screens under 8 points wide, 8 points tall or less, or none at all.
    for (const zul::gfx::Rect r : {zul::gfx::Rect{0, 0, 8, 80},
                                   {0, 0, 12, 80},
                                   {0, 0, 15.9, 80},
                                   {0, 0, 200, 16},
                                   {0, 0, 200, 12},
                                   {0, 0, 0, 0},
                                   {0, 0, -5, 40}}) {
        rec.clear();
        draw(ctx, "EQ CURVE", r, in, state);
        EXPECT_TRUE(strokes(0x7DB4FF, 1, 1.6).empty()) << r.w << " x " << r.h;
        EXPECT_TRUE(opsWith("fill", "color", color(0xFF5A5A)).empty()) << r.w << " x " << r.h;
        EXPECT_FALSE(anyNaN()) << r.w << " x " << r.h;
        EXPECT_EQ(rec.saveDepth(), 0);
    }
    // An 8 × 9 point screen draws its nine columns, finitely.
    rec.clear();
    draw(ctx, "EQ CURVE", {0, 0, 16, 17}, in, state);
    const auto curve = strokes(0x7DB4FF, 1, 1.6);
    ASSERT_EQ(curve.size(), 1u);
    EXPECT_EQ(zul::test::pathPoints(curve[0]->arg("path")).size(), 9u);
    EXPECT_FALSE(anyNaN());
}

TEST(LadderCurve, FeedbackStopsAtItsLimit) {
    EXPECT_DOUBLE_EQ(ladderFeedback(0), 0);
    EXPECT_NEAR(ladderFeedback(50), 0.525 * 4.2 * 0.985, 1e-12);
    EXPECT_NEAR(ladderFeedback(100), 4.34385, 1e-12);
    EXPECT_DOUBLE_EQ(ladderFeedback(200), ladderFeedback(100));
    // Without feedback four poles give -12 dB at the cutoff; at the limit it rings about 19.3 dB above.
    EXPECT_NEAR(ladderDb(1000, 1000, 0), -12.041, 1e-3);
    EXPECT_NEAR(ladderDb(1000, 1000, 4.34385), 20 * std::log10((0.5 * 4.34385 + 1) / (4.34385 - 4)), 1e-9);
    EXPECT_NEAR(ladderDb(1000, 1000, 4), 20 * std::log10(1e300), 1e-6);  // the loop cancels: off the top, finite
    const auto at100 = ladderCurvePoints(3000, 100, 114, 62), at200 = ladderCurvePoints(3000, 200, 114, 62);
    ASSERT_EQ(at100.size(), 115u);
    for (std::size_t i = 0; i < at100.size(); ++i) EXPECT_EQ(at100[i].y, at200[i].y);
    EXPECT_DOUBLE_EQ(at100.back().y, 52);  // below -42 dB on the floor
    // Without resonance the passband sits on the 0 dB line.
    EXPECT_NEAR(ladderCurvePoints(3000, 0, 114, 62).front().y, 21 + 31 * 18 / 60.0, 1e-3);
}

TEST(LadderCurve, DriveColours) {
    EXPECT_EQ(ladderDriveColor(0), 0x5CFFA8);
    EXPECT_EQ(ladderDriveColor(0.5), 0xFFE45C);
    EXPECT_EQ(ladderDriveColor(1), 0xFF7A2A);
}

TEST_F(CurveTest, LadderCaptionsAndDrive) {
    zul::ui::viz::ladderCurve(rec, 114, 62, vizInput({{"CUTOFF", 999.6f}, {"RESONANCE", 200}, {"DRIVE", 0}}), state);
    EXPECT_TRUE(drew("1000 Hz"));
    EXPECT_TRUE(drew("24 dB/OCT  ·  RES 200%"));
    EXPECT_EQ(rec.count("drawLinearGradient"), 0);  // no heat
    EXPECT_EQ(rec.count("setShadow"), 0);
    EXPECT_EQ(strokes(0x5CFFA8, 1, 1.6).size(), 1u);
    rec.clear();
    zul::ui::viz::ladderCurve(rec, 114, 62, vizInput({{"CUTOFF", 1000}, {"DRIVE", 0.5f}}), state);
    EXPECT_TRUE(drew("1.0 kHz"));
    EXPECT_FALSE(drew("DRIVE +1 dB"));
    rec.clear();
    zul::ui::viz::ladderCurve(rec, 114, 62, vizInput({{"DRIVE", 24}}), state);
    EXPECT_EQ(textColor("DRIVE +24 dB"), color(0xFF7A2A));
    EXPECT_EQ(rec.count("drawLinearGradient"), 1);
    EXPECT_EQ(rec.saveDepth(), 0);
}

TEST_F(CurveTest, AirShelfAndSparkles) {
    // A shelf of +10 dB at 2 kHz: 0 dB two octaves below, the full lift at 20 kHz.
    const auto pts = airCurvePoints(100, 2000, 114, 62);
    EXPECT_NEAR(pts.front().y, 14 + 38 * 11 / 12.0, 1.0);
    EXPECT_NEAR(pts.back().y, 14 + 38 * 1 / 12.0, 0.35);
    EXPECT_NEAR(airCurvePoints(0, 2000, 114, 62).back().y, 14 + 38 * 11 / 12.0, 1e-9);
    for (auto [silk, count] : {std::pair{0.0f, 4u}, {100.0f, 30u}}) {
        rec.clear();
        zul::ui::viz::airCurve(rec, 114, 62, vizInput({{"SILK", silk}}), state);
        std::size_t sparkles = 0;
        for (const auto* op : rec.find("fill")) {
            if (op->arg("color").rfind("#FFFFFF", 0) == 0) ++sparkles;
        }
        EXPECT_EQ(sparkles, count) << silk;
    }
    EXPECT_TRUE(drew("SILK 100%"));
    EXPECT_TRUE(drew("+4.0 dB"));
    EXPECT_TRUE(drew("12.0 kHz"));
}

TEST(CurveEnergy, LadderAndAirFollowTheLevelAQuarterPerFrame) {
    zul::ui::viz::VizState st;
    zul::gfx::Recorder r;
    zul::ui::viz::airCurve(r, 114, 62, vizInput({}, 0), st);
    EXPECT_FLOAT_EQ(st.energy, 0.25f);
    zul::ui::viz::ladderCurve(r, 114, 62, vizInput({}, 0, 1, false), st);
    EXPECT_FLOAT_EQ(st.energy, 0.1875f);
}

}  // namespace

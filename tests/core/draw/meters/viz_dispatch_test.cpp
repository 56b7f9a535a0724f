// The visualiser dispatch and frame: names, valve rectangles, canvases and
// screens, the per-display transient history, and the frame's text and curve helpers.
#include "core/draw/meters/viz_dispatch.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/draw/meters/viz_frame.h"
#include "core/draw/meters/viz_state.h"
#include "tests/core/draw/meters/meter_test.h"
#include "tests/core/draw/meters/text_ink.h"
#include "tests/core/draw/meters/viz_test.h"

namespace {

using zul::gfx::Point;
using zul::gfx::Rect;
using zul::test::color;

// Each test gets a newly built fixture, so in and state start at their defaults. Tests that draw
// several times into state do share its history from one draw to the next.
class VizTest : public zul::test::MeterTest {
protected:
    // The screen fill of framed: the fill right after the first clip.
    std::string screenColor() const {
        // The bezel is filled before the first clip is set, so fills are skipped until a clip has
        // been seen; otherwise this would return the bezel's colour.
        bool clipped = false;
        for (const auto& op : rec.ops()) {
            if (op.name == "clip") clipped = true;
            if (clipped && op.name == "fill") return op.arg("color");
        }
        // With no fill after a clip the result is an empty string, so a comparison with a colour
        // fails instead of reading a missing op.
        return {};
    }
    // Translation and scale of the canvas (the one scale op of framed).
    std::pair<std::string, std::string> canvasMove() const {
        // The last translate and scale are taken, so this reads the canvas move only while the
        // view's own picture adds no later translate or scale.
        const auto t = rec.find("translate"), s = rec.find("scale");
        if (t.empty() || s.empty()) return {};
        return {t.back()->arg("by"), s.back()->arg("by")};
    }

    zul::ui::viz::In in;
    zul::ui::viz::VizState state;
};

TEST(VizState, NewStateIsEmptyWithItsSeed) {
    const zul::ui::viz::VizState st;
    EXPECT_TRUE(st.history.empty());
    EXPECT_TRUE(st.rings.empty());
    EXPECT_EQ(st.phase, 0);
    EXPECT_EQ(st.lastTime, 0);
    EXPECT_EQ(st.glow, 0);
    EXPECT_EQ(st.energy, 0);
    EXPECT_EQ(st.corr, 0);
    EXPECT_EQ(st.ticks, 0);
    EXPECT_EQ(st.seed, 12345);
    // The first transient bar is measured against this level, so a display that starts at -20
    // shows a rise of 40 rather than none.
    EXPECT_EQ(st.transientLevel, -60);

    const zul::ui::viz::In in;
    // An input that was not supplied reads as NaN, which lets a view tell a missing value from a
    // real 0.
    EXPECT_TRUE(std::isnan(in.value("ANYTHING")));
    EXPECT_EQ(in.level, -60);
}

TEST(VizDispatch, TubeModelsAndValveRectangles) {
    EXPECT_EQ(zul::ui::viz::tubeModel("TUBE 12AX7"), 0);
    EXPECT_EQ(zul::ui::viz::tubeModel("TUBE 12AT7"), 1);
    EXPECT_EQ(zul::ui::viz::tubeModel("TUBE E88CC GOLD"), 2);
    EXPECT_EQ(zul::ui::viz::tubeModel("TUBE EL34"), 3);
    EXPECT_EQ(zul::ui::viz::tubeModel("TUBE KT88"), 4);
    // Names without a model of their own share model 0 with the 12AX7.
    EXPECT_EQ(zul::ui::viz::tubeModel("TUBE TRIO"), 0);
    EXPECT_EQ(zul::ui::viz::tubeModel("TUBE 6L6"), 0);

    // The valve keeps the full height, takes its width as a proportion of it and is centred. Here
    // 1.19 · 60 = 71.4 wide around the middle x = 70, which gives a left edge of 34.3. The 6L6
    // uses 0.67 and the glow 0.62.
    EXPECT_TRUE(zul::test::rectNear(zul::ui::viz::valveRect("TUBE TRIO", {10, 5, 120, 60}), {34.3, 5, 71.4, 60}));
    EXPECT_TRUE(zul::test::rectNear(zul::ui::viz::valveRect("TUBE 6L6", {0, 0, 100, 60}), {29.9, 0, 40.2, 60}));
    EXPECT_TRUE(zul::test::rectNear(zul::ui::viz::valveRect("TUBE GLOW", {0, 0, 100, 100}), {19, 0, 62, 100}));
    // Narrower than the proportion: the full width stays.
    EXPECT_TRUE(zul::test::rectNear(zul::ui::viz::valveRect("TUBE EL34", {0, 0, 30, 60}), {0, 0, 30, 60}));
}

TEST_F(VizTest, NamesOutsideTheListDrawNothing) {
    // Names must match exactly: a prefix, another case, a trailing space or an empty name finds no
    // view.
    for (const char* name : {"TUBE", "tube glow", "Tube EL34", "VU CLASSIC", "", "TRANSIENT SCOPE "}) {
        rec.clear();
        zul::ui::viz::draw(ctx, name, {0, 0, 120, 70}, in, state);
        EXPECT_TRUE(rec.ops().empty()) << name;
    }
    // The name with the trailing space must not have pushed a transient bar either, so a rejected
    // name leaves the state alone as well as the drawing.
    EXPECT_TRUE(state.history.empty());
}

TEST_F(VizTest, FramedStepsGetTheirCanvasAndScreen) {
    struct Case {
        const char* name;
        double w, h;
        int screen;
    };
    const Case cases[] = {
        {"TRANSIENT SCOPE", 114, 74, 0x1C2531}, {"FILTER CURVE", 114, 62, 0x120D08},
        {"ROOM VIEW", 114, 74, 0x120C08},       {"PLATE VIEW", 114, 74, 0x0D0F11},
        {"TAPE REELS", 114, 76, 0x16110C},      {"GONIOMETER", 114, 100, 0x040C08},
        {"LADDER CURVE", 114, 62, 0x07120D},    {"AIR CURVE", 114, 62, 0x081016},
        {"HALL VIEW", 114, 74, 0x0B0A18},       {"ECHO VIEW", 114, 62, 0x0E120C},
        {"PINGPONG VIEW", 114, 62, 0x060E16},   {"CHORUS VIEW", 114, 62, 0x07141C},
        {"FLANGER VIEW", 114, 62, 0x120A1C},    {"PHASER VIEW", 114, 62, 0x1A0E06},
        {"DRIVE VIEW", 114, 62, 0x07120A},      {"DIST VIEW", 114, 62, 0x160A04},
    };
    const Rect rect{10, 20, 160, 90};
    // The screen is the rectangle inset by 4 on each side, here {14, 24, 152, 82}.
    const Rect screen = zul::ui::viz::screenOf(rect);
    for (const Case& c : cases) {
        rec.clear();
        zul::ui::viz::draw(ctx, c.name, rect, in, state);
        EXPECT_EQ(screenColor(), color(c.screen)) << c.name;
        // The smaller ratio wins, so the whole canvas fits. For 114 × 62 these are 152/114 = 1.333
        // and 82/62 = 1.323; the height decides, and the picture starts at y = 24 and x = 90 − 57
        // · 1.323 = 14.6.
        const double k = std::min(screen.w / c.w, screen.h / c.h);
        const auto [move, scale] = canvasMove();
        EXPECT_EQ(scale, zul::gfx::Recorder::point({k, k})) << c.name;
        EXPECT_EQ(move, zul::gfx::Recorder::point({screen.midX() - c.w * k / 2, screen.midY() - c.h * k / 2}))
            << c.name;
        // Every save must be matched by a restore, or the view's clip and scale would carry over
        // into whatever the caller draws next.
        EXPECT_EQ(rec.saveDepth(), 0) << c.name;
    }
}

TEST_F(VizTest, EqCurveIsLaidOutInScreenPoints) {
    // This view's canvas takes the size of its screen, here 192 × 72, so the scale stays 1 and the
    // move is just the 4 point inset.
    zul::ui::viz::draw(ctx, "EQ CURVE", {0, 0, 200, 80}, in, state);
    EXPECT_EQ(screenColor(), color(0x0C0E12));
    const auto [move, scale] = canvasMove();
    EXPECT_EQ(move, "4,4");
    EXPECT_EQ(scale, "1,1");
}

TEST_F(VizTest, FrameFitsTheCanvasIntoTheScreen) {
    // 120 × 70 with a 114 × 62 canvas: screen 112 × 62, k = 112/114, picture 60.9 tall, centred vertically.
    zul::ui::viz::framed(ctx, {0, 0, 120, 70}, 114, 62, 0x123456, {});
    EXPECT_EQ(rec.count("scale"), 0);  // no step, no picture
    rec.clear();
    // The step is handed the canvas size, not the 112 × 62 of the screen; the scale is already on
    // the context when it runs.
    double seenW = 0, seenH = 0;
    zul::ui::viz::framed(ctx, {0, 0, 120, 70}, 114, 62, 0x123456, [&](zul::gfx::Context& c, double w, double h) {
        seenW = w, seenH = h;
        c.fillRect({0, 0, w, h});
    });
    EXPECT_EQ(seenW, 114);
    EXPECT_EQ(seenH, 62);
    const double k = 112.0 / 114;
    // The picture's fill is the last one because the glass above it is drawn as a gradient, which
    // is recorded under another op name.
    const auto* picture = rec.find("fill").back();
    EXPECT_TRUE(zul::test::rectNear(picture->ctm.mapRect({0, 0, 114, 62}), {4, 35 - 31 * k, 112, 62 * k}, 1e-6));
    EXPECT_EQ(screenColor(), color(0x123456));
    // The bezel and its rim.
    const auto fills = rec.find("fill");
    EXPECT_EQ(fills[0]->arg("color"), color(0x08090B));
    EXPECT_TRUE(zul::test::rectNear(zul::test::pathBounds(fills[0]->arg("path")), {0, 0, 120, 70}));
    EXPECT_EQ(rec.find("stroke")[0]->arg("color"), color(0xFFFFFF, 0.16));
    // The glass: a faint sheen along the screen's diagonal, extended both ways.
    const auto glass = rec.find("drawLinearGradient");
    ASSERT_EQ(glass.size(), 1u);
    EXPECT_EQ(glass[0]->arg("start"), "4,4");
    // The sheen ends 0.6 of the way across at the bottom edge: x = 4 + 67.2 = 71.2, y = 4 + 62 =
    // 66.
    EXPECT_EQ(glass[0]->arg("end"), zul::gfx::Recorder::point({4 + 0.6 * 112, 66}));
    EXPECT_EQ(glass[0]->arg("extend"), "both");
    EXPECT_EQ(rec.saveDepth(), 0);
}

TEST_F(VizTest, FrameOfARectangleEightHighShowsNothingOfThePicture) {
    zul::ui::viz::framed(ctx, {0, 0, 30, 8}, 114, 62, 0, [](zul::gfx::Context& c, double w, double h) {
        c.fillRect({0, 0, w, h});
    });
    EXPECT_TRUE(zul::test::rectNear(zul::test::pathBounds(rec.find("fill")[0]->arg("path")), {0, 0, 30, 8}));
    // The step still runs, but the inset of 4 above and below uses up the height, so k =
    // min(22/114, 0/62) = 0 and the picture collapses to nothing.
    ASSERT_EQ(rec.count("scale"), 1);
    EXPECT_EQ(rec.find("scale")[0]->arg("by"), "0,0");  // the screen is 0 high
}

TEST_F(VizTest, TransientHistoryKeepsEachDisplaysOwnPreviousLevel) {
    zul::ui::viz::VizState a, b;
    zul::ui::viz::In inA, inB;
    inA.level = -20;
    zul::ui::viz::draw(ctx, "TRANSIENT SCOPE", {0, 0, 120, 80}, inA, a);
    ASSERT_EQ(a.history.size(), 57u);
    EXPECT_EQ(a.history.back(), 24);  // 2·(−20 − (−60)) = 80, limited to 24

    // The levels are chosen so that a shared previous level would show: from -40 the rise to -10
    // would give 60, limited to 24, while from its own -20 it gives 2 · 10 = 20.
    inB.level = -40;
    zul::ui::viz::draw(ctx, "TRANSIENT SCOPE", {0, 100, 120, 80}, inB, b);
    inA.level = -10;
    zul::ui::viz::draw(ctx, "TRANSIENT SCOPE", {0, 0, 120, 80}, inA, a);
    EXPECT_EQ(a.history.back(), 20);  // from its own −20, not from the other display's −40
    EXPECT_EQ(a.history[55], 24);
    // The first bar has scrolled to slot 55; slot 54 still holds the zero from the first fill, so
    // one draw adds exactly one bar.
    EXPECT_EQ(a.history[54], 0);
    EXPECT_EQ(b.history.back(), 24);
}

TEST(VizTransient, HistoryRefillsAndInactiveDisplaysStillTrackTheLevel) {
    zul::ui::viz::VizState st;
    // A length other than 57 marks the history as not this view's own. It is refilled with zeros,
    // so none of the fives may survive.
    st.history.assign(90, 5.0f);  // left by another view
    zul::ui::viz::In in;
    in.level = std::numeric_limits<float>::quiet_NaN();
    zul::ui::viz::pushTransient(in, st);
    ASSERT_EQ(st.history.size(), 57u);
    // The NaN level adds a 0 bar; a NaN stored here would spoil the drawing until it scrolled out.
    for (float v : st.history) EXPECT_EQ(v, 0);

    in.active = false;
    in.level = -30;
    zul::ui::viz::pushTransient(in, st);
    EXPECT_EQ(st.history.back(), 0);
    // While inactive the bar is 0 but the previous level moves on to -30. On reactivation -33 then
    // gives 2 · (−3) = −6; measured from the old -60 it would jump to the limit of 24.
    EXPECT_EQ(st.transientLevel, -30);
    in.active = true;
    in.level = -33;
    zul::ui::viz::pushTransient(in, st);
    EXPECT_EQ(st.history.back(), -6);
    in.level = -90;  // below −60 counts as −60
    zul::ui::viz::pushTransient(in, st);
    // The fall is 2 · (−60 + 33) = −54, limited to −24, so bars are bounded in both directions.
    EXPECT_EQ(st.history.back(), -24);
    EXPECT_EQ(st.transientLevel, -60);
}

TEST_F(VizTest, SmallCaptionsAlignOnTheirBottomLine) {
    zul::ui::viz::small(ctx, "GR", 57, 30, 0xFFFFFF, 0.5, zul::ui::viz::kAlignCentre, 6);
    zul::ui::viz::small(ctx, "GR", 57, 30, 0xFFFFFF, 0.5, zul::ui::viz::kAlignRight, 6);
    // An alignment value outside the known ones is treated as left: the text starts at x itself.
    zul::ui::viz::small(ctx, "GR", 57, 30, 0xFFFFFF, 0.5, 7, 6);
    const auto texts = rec.find("drawText");
    ASSERT_EQ(texts.size(), 3u);
    // The measurement must use the same size and weight as the caption, since the expected
    // position is derived from its width and height.
    const zul::gfx::TextMetrics m =
        zul::gfx::measureText("GR", {zul::gfx::systemFont(6, zul::gfx::Weight::Bold), zul::gfx::kWhite});
    EXPECT_EQ(texts[0]->arg("at"), zul::gfx::Recorder::point({57 - m.width / 2, 30 - m.height + 1.5}));
    EXPECT_EQ(texts[1]->arg("at"), zul::gfx::Recorder::point({57 - m.width, 30 - m.height + 1.5}));
    EXPECT_EQ(texts[2]->arg("at"), zul::gfx::Recorder::point({57, 30 - m.height + 1.5}));
    EXPECT_EQ(texts[0]->arg("color"), color(0xFFFFFF, 0.5));

    rec.clear();
    zul::ui::viz::mono(ctx, "-14.0", 10, 30, 0x112233, 8, zul::ui::viz::kAlignLeft);
    const zul::gfx::TextMetrics mm =
        zul::gfx::measureText("-14.0", {zul::gfx::monospacedSystemFont(8, zul::gfx::Weight::Bold), zul::gfx::kWhite});
    // The y passed in is the bottom line, so the text's top is y less its height. The monospaced
    // helper lowers it by 2, the small one by 1.5.
    EXPECT_EQ(rec.find("drawText")[0]->arg("at"), zul::gfx::Recorder::point({10, 30 - mm.height + 2}));
    EXPECT_EQ(rec.find("drawText")[0]->arg("color"), color(0x112233));
}

TEST_F(VizTest, FrequencyGridLinesAndLabels) {
    zul::ui::viz::freqGrid(rec, 114, 62, 0xAABBCC);
    const auto lines = rec.find("stroke");
    ASSERT_EQ(lines.size(), 3u);
    // The axis is logarithmic over three decades from 20 Hz: x = w · log10(f / 20) / 3. For 100 Hz
    // that is 114 · 0.699 / 3 = 26.56, and the line sits half a point further right at 27.06.
    const double xs[] = {27.06, 65.06, 103.06};
    for (int i = 0; i < 3; ++i) {
        const auto pts = zul::test::pathPoints(lines[i]->arg("path"));
        EXPECT_NEAR(pts[0].x, xs[i], 0.01);
        EXPECT_EQ(pts[1].y, 62);
        EXPECT_EQ(lines[i]->arg("color"), color(0xAABBCC, 0.12));
        EXPECT_EQ(lines[i]->arg("cap"), "butt");
    }
    const auto labels = rec.find("drawText");
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0]->arg("text"), "100");
    EXPECT_EQ(labels[2]->arg("text"), "10k");
    // Labels start 2 to the right of the unshifted position, 64.56 + 2, not of the drawn line.
    EXPECT_NEAR(zul::test::pointArg(labels[1]->arg("at")).x, 66.56, 0.01);
    EXPECT_EQ(labels[1]->arg("color"), color(0xAABBCC, 0.45));
    // No room right of the 10 kHz line: the label ends left of it, inside the canvas.
    EXPECT_LE(zul::test::textInk(*labels[2]).maxX(), 103.06 - 1);
    // A wide canvas keeps it on the right of its line.
    rec.clear();
    zul::ui::viz::freqGrid(rec, 400, 62, 0xAABBCC);
    EXPECT_NEAR(zul::test::pointArg(rec.find("drawText")[2]->arg("at")).x, 400 * std::log10(500.0) / 3 + 2, 0.01);
}

// The "10k" of the curve displays ends inside the screen in the meter rectangles of the panels.
TEST_F(VizTest, TenKilohertzLabelEndsInsideTheScreen) {
    in = zul::test::vizInput({{"CUTOFF", 1200}, {"RESONANCE", 40}});
    for (const char* style : {"FILTER CURVE", "LADDER CURVE", "AIR CURVE"}) {
        // At the first two sizes the canvas spans the full screen width, so its right edge is the
        // screen's; the third leaves (172 − 114) / 2 = 29 spare on each side.
        for (const Rect rect : {Rect{0, 0, 122, 70}, Rect{10, 20, 150, 96}, Rect{0, 0, 180, 70}}) {
            rec.clear();
            zul::ui::viz::draw(ctx, style, rect, in, state, {});
            int found = 0;
            for (const auto* op : rec.find("drawText")) {
                if (op->arg("text") != "10k") continue;
                ++found;
                EXPECT_LE(zul::test::textInk(*op).maxX(), zul::ui::viz::screenOf(rect).maxX()) << style << " " << rect.w;
            }
            // Without this count the test would pass for a view that drew no such label at all.
            EXPECT_EQ(found, 1) << style;
        }
    }
}

TEST_F(VizTest, CurvePathFillsDownToItsBaseThenStrokes) {
    const Point pts[] = {{0, 10}, {50, 5}, {100, 20}};
    zul::ui::viz::curvePath(rec, pts, 40, 0x00FF00, 0.3, 0xFF0000, 1.5);
    const auto fills = rec.find("fill");
    const auto strokes = rec.find("stroke");
    ASSERT_EQ(fills.size(), 1u);
    ASSERT_EQ(strokes.size(), 1u);
    // The fill drops to the base at y = 40 under the first and last points and closes there. The
    // stroke follows the points alone, so no line appears along the sides or the base.
    EXPECT_EQ(fills[0]->arg("path"), "M 0 40 L 0 10 L 50 5 L 100 20 L 100 40 Z");
    EXPECT_EQ(fills[0]->arg("color"), color(0x00FF00, 0.3));
    EXPECT_EQ(strokes[0]->arg("path"), "M 0 10 L 50 5 L 100 20");
    EXPECT_EQ(strokes[0]->arg("width"), "1.5");
    EXPECT_EQ(rec.state().line.width, 1.5);  // left set for the caller

    rec.clear();
    // An empty list has no first or last point to drop to the base from, so nothing may be
    // recorded.
    zul::ui::viz::curvePath(rec, {}, 40, 0, 1, 0, 1);
    EXPECT_TRUE(rec.ops().empty());
}

}  // namespace

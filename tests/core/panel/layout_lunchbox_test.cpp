// The lunchbox arrangement and the per-slot element shifts.
#include <gtest/gtest.h>

#include "core/panel/panel_header.h"
#include "tests/core/panel/panel_fixture.h"

namespace zul::test {
namespace {

using ui::Brick;
using ui::Ctl;

// One knob per slot on a list too short for the input and output bricks.
Table oneKnobEach(int slots) {
    Table t(false);
    for (int s = 0; s < slots; ++s) {
        t.on(s);
        t.param(s, "A");
    }
    return t;
}

// A one-knob module brick grown to the given width (98 points without growth).
Json wide(double width) {
    Json s = slot("EQ_TILT", {"A"});
    s["growW"] = width - 98;
    return s;
}

TEST(LayoutLunchbox, EmptyDesign) {
    const Table t(false);
    ui::Layout L = lay(Json::object(), t).layout;
    EXPECT_TRUE(L.bricks.empty());
    EXPECT_EQ(L.W, 560);  // the header's least width
    EXPECT_EQ(L.H, 40 + 162);
    L = lay({{"edgeToEdge", false}}, t).layout;
    EXPECT_EQ(L.W, 640);
    EXPECT_EQ(L.H, 44 + 162 + 14);
    EXPECT_FALSE(L.stripOn);
}

TEST(LayoutLunchbox, RowsWrapAtTheMaximumWidth) {
    const Table t = oneKnobEach(3);
    for (double maxW : {900.0, 500.0}) {  // 500 acts as 900
        const Json d = {{"edgeToEdge", false}, {"maxWidth", maxW}, {"slots", {wide(300), wide(300), wide(400)}}};
        const ui::Layout L = lay(d, t).layout;
        ASSERT_EQ(L.bricks.size(), 3u);
        EXPECT_EQ(L.bricks[0].rect, (gfx::Rect{14, 44, 300, 162})) << maxW;
        EXPECT_EQ(L.bricks[1].rect, (gfx::Rect{324, 44, 300, 162}));
        EXPECT_EQ(L.bricks[2].rect, (gfx::Rect{14, 216, 400, 162}));
        EXPECT_EQ(L.W, 640);
        EXPECT_EQ(L.H, 216 + 162 + 14);
    }
    // A brick wider than the maximum stays at the start of the first row.
    const Json d = {{"edgeToEdge", false}, {"slots", {wide(1600)}}};
    const ui::Layout L = lay(d, oneKnobEach(1)).layout;
    EXPECT_EQ(L.bricks[0].rect, (gfx::Rect{14, 44, 1600, 162}));
    EXPECT_EQ(L.W, 14 + 1600 + 14);
}

TEST(LayoutLunchbox, EdgeToEdgeRowsFillTheWidth) {
    const Table t = oneKnobEach(3);
    const Json d = {{"maxWidth", 900}, {"freeSides", "WOOD"}, {"slots", {wide(300), wide(300), wide(700)}}};
    const ui::Layout L = lay(d, t).layout;
    ASSERT_EQ(L.bricks.size(), 3u);
    EXPECT_EQ(L.W, 26 + 700 + 26);
    EXPECT_EQ(L.bricks[0].rect, (gfx::Rect{26, 40, 350, 162}));
    EXPECT_EQ(L.bricks[1].rect, (gfx::Rect{376, 40, 350, 162}));
    EXPECT_EQ(L.bricks[2].rect, (gfx::Rect{26, 202, 700, 162}));
    EXPECT_EQ(L.bricks[1].rect.maxX(), L.W - L.sideW);
}

TEST(LayoutLunchbox, BrickWidths) {
    Table t(false);
    t.on(0);
    std::vector<std::string> seven;
    for (const char* n : {"A", "B", "C", "D", "E", "F", "G"}) {
        t.param(0, n);
        seven.emplace_back(n);
    }
    t.on(1);
    t.param(1, "A");
    t.on(2);
    t.param(2, "A");
    t.meter(2, "LEVEL");
    t.on(3);
    t.param(3, "A");
    t.meter(3, "VU");
    Json bar = slot("EQ_TILT", {"A"});
    bar["meter"] = "LED GREEN";
    Json needle = slot("EQ_TILT", {"A"});
    needle["meter"] = "VU CLASSIC";
    const Json d = {{"edgeToEdge", false}, {"slots", {slot("EQ_TILT", seven), slot("EQ_TILT", {"A"}), bar, needle}}};
    const ui::Layout L = lay(d, t).layout;
    EXPECT_EQ(brickOf(L, 0).rect.w, 3 * 82 + 16);  // 7 knobs in 3 columns of a stack of 3
    EXPECT_EQ(brickOf(L, 1).rect.w, 98);           // one column
    EXPECT_EQ(brickOf(L, 2).rect.w, 120);          // a bar meter
    EXPECT_EQ(brickOf(L, 3).rect.w, 136);          // a needle meter
    EXPECT_EQ(brickOf(L, 0).rect.h, 3 * 100 + 130 + 12);  // a needle among the modules: top room 130
}

TEST(LayoutLunchbox, ElementsOfABrick) {
    const Table t;  // with the globals: input and output bricks
    const ui::Layout L = lay({{"edgeToEdge", false}}, t).layout;
    ASSERT_EQ(L.bricks.size(), 2u);
    const Brick& in = L.bricks[0];
    // No module bricks: top room 50, stack 1.
    EXPECT_EQ(in.rect, (gfx::Rect{14, 44, 98 + 26, 162}));
    EXPECT_EQ(in.titleRect.y, 44 + 8);  // x and lamp are then kept clear of the plate's edge (looks)
    EXPECT_EQ(in.meterRect, (gfx::Rect{14 + 124 - 30, 44 + 50 - 14, 12, 162 - 50}));
    const ui::Ctl& k = in.ctls[0];
    const double gridLeft = 14 + (124 - 26 - 82) / 2.0;
    EXPECT_EQ(k.c, (gfx::Point{gridLeft + 41, 44 + 50 + 21 + 14}));
    EXPECT_EQ(k.hit, (gfx::Rect{k.c.x - 37, k.c.y - 31, 74, 62}));
    EXPECT_EQ(k.labelRect, (gfx::Rect{k.c.x - 39, k.c.y + 31, 78, 14}));
    // The output brick holds three knobs in three columns.
    EXPECT_EQ(L.bricks[1].rect.w, 3 * 82 + 16 + 26);
}

TEST(LayoutLunchbox, NeedleMeterBetweenControlRows) {
    Table t(false);
    t.on(0);
    std::vector<std::string> four;
    for (const char* n : {"A", "B", "C", "D"}) {
        t.param(0, n);
        four.emplace_back(n);
    }
    t.meter(0, "VU");
    Json s = slot("LIMIT_TUBE", four);  // a round needle meter
    s["meterPlace"] = "CENTER";
    Json d = {{"rows", 2}, {"slots", {s}}};
    ui::Layout L = lay(d, t).layout;
    Brick b = brickOf(L, 0);
    EXPECT_EQ(b.rect, (gfx::Rect{0, 40, 560, 2 * 100 + 130 + 12}));
    const double base = 40 + 22;
    EXPECT_EQ(b.meterRect, (gfx::Rect{280 - 44, base + 100 + 10, 88, 88}));
    ASSERT_EQ(b.ctls.size(), 4u);
    EXPECT_EQ(b.ctls[0].c, (gfx::Point{198 + 41, base + 35}));
    EXPECT_EQ(b.ctls[1].c, (gfx::Point{198 + 123, base + 35}));
    EXPECT_EQ(b.ctls[2].c.y, base + 100 + 108 + 35);  // below the meter block
    EXPECT_EQ(b.ctls[3].c.y, base + 100 + 108 + 35);

    d["slots"][0]["meterPlace"] = "RIGHT";  // every row above the meter
    b = brickOf(lay(d, t).layout, 0);
    EXPECT_EQ(b.meterRect.y, base + 200 + 10);
    EXPECT_EQ(b.ctls[3].c.y, base + 100 + 35);

    d["slots"][0].erase("meterPlace");  // meter on top
    b = brickOf(lay(d, t).layout, 0);
    EXPECT_EQ(b.meterRect, (gfx::Rect{280 - 44, 40 + 36, 88, 88}));
    EXPECT_EQ(b.ctls[0].c.y, 40 + 130 + 35);
}

TEST(LayoutLunchbox, ElementShifts) {
    Table t(false);
    t.on(0);
    t.param(0, "A");
    t.param(0, "B");
    // A module grown wide and tall enough for every move asked of it below.
    Json base = {{"rows", 1}, {"slots", {slot("EQ_TILT", {"A", "B"})}}};
    base["slots"][0].update({{"growW", 700}, {"growH", 100}});
    const Brick plain = brickOf(lay(base, t).layout, 0);
    const double cx = plain.rect.midX();
    ASSERT_EQ(plain.ctls[0].c.x, cx - 41);
    ASSERT_GT(plain.rect.w, 2 * (341 + 41));
    const struct {
        double elem, meter, spread;  // stored
        double dy, meterDy, outer;   // expected: control and meter moves, outer control's distance from the centre
    } cases[] = {{20, 10, 0, 20, 30, 41},  {100, 0, 0, 60, 60, 41}, {0, 0, 500, 0, 0, 341},
                 {0, 0, -50, 0, 0, -9},    {0, 0, -500, 0, 0, -79}};
    for (const auto& c : cases) {
        Json d = base;
        d["slots"][0].update({{"elemShiftY", c.elem}, {"meterShiftY", c.meter}, {"elemSpread", c.spread}});
        const Brick b = brickOf(lay(d, t).layout, 0);
        EXPECT_EQ(b.ctls[0].c.y - plain.ctls[0].c.y, c.dy) << c.elem;
        EXPECT_EQ(b.ctls[0].hit.y - plain.ctls[0].hit.y, c.dy);
        EXPECT_EQ(b.meterRect.y - plain.meterRect.y, c.meterDy);
        EXPECT_DOUBLE_EQ(cx - b.ctls[0].c.x, c.outer) << c.spread;
        EXPECT_DOUBLE_EQ(b.ctls[1].c.x - cx, c.outer);
        EXPECT_DOUBLE_EQ(b.ctls[0].labelRect.midX(), b.ctls[0].c.x);
        EXPECT_EQ(b.meterRect.midX(), cx);  // the bar meter is centred
    }

    // Moved up as far as they go, the meter stops at the module's title
    // instead of covering it, and the controls stop at the meter's scale.
    Json up = base;
    up["slots"][0].update({{"elemShiftY", -100}, {"meterShiftY", -100}});
    const Brick b = brickOf(lay(up, t).layout, 0);
    const gfx::Rect title = ui::titleBox(up, ui::skinNamed("ORIGINAL LOOK"), FixedAdvance(), b);
    ASSERT_FALSE(title.empty());
    ASSERT_GT(plain.meterRect.y, title.maxY());
    EXPECT_LT(b.meterRect.y, plain.meterRect.y);
    EXPECT_DOUBLE_EQ(b.meterRect.y, title.maxY());
    const Ctl& k = b.ctls[0];
    EXPECT_LT(k.c.y, plain.ctls[0].c.y);
    EXPECT_NEAR(k.c.y - (1.16 * k.r + 4), b.meterRect.maxY(), 1e-9);
}

// However far the shifts are asked to go, the controls stop where they (with
// their labels and values) would leave the module, 2 points in from its edge.
TEST(LayoutLunchbox, ElementShiftsStopAtTheModule) {
    Table t(false);
    t.on(0);
    t.param(0, "A");
    t.param(0, "B");
    const Json base = {{"rows", 1}, {"slots", {slot("EQ_TILT", {"A", "B"})}}};
    const Brick plain = brickOf(lay(base, t).layout, 0);
    const auto reach = [](const Ctl& c) {
        return c.hit.united(c.labelRect).united(c.labelRect.offset(0, c.labelRect.h));
    };
    const auto within = [](const gfx::Rect& r, const gfx::Rect& box) {
        return r.x >= box.x - 1e-9 && r.y >= box.y - 1e-9 && r.maxX() <= box.maxX() + 1e-9 &&
               r.maxY() <= box.maxY() + 1e-9;
    };
    const struct {
        double elem, spread;
    } cases[] = {{60, 300}, {60, -120}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.elem);
        Json d = base;
        d["slots"][0].update({{"elemShiftY", c.elem}, {"elemSpread", c.spread}});
        const Brick b = brickOf(lay(d, t).layout, 0);
        const gfx::Rect inner = b.rect.inset(2, 2);
        gfx::Rect all;
        for (const Ctl& k : b.ctls) {
            all = all.united(reach(k));
            EXPECT_TRUE(within(reach(k), inner)) << reach(k).x << " " << reach(k).maxX();
        }
        const double dy = b.ctls[0].c.y - plain.ctls[0].c.y;
        EXPECT_LT(std::abs(dy), std::abs(c.elem));
        EXPECT_GT(dy * c.elem, 0);  // moved as far as it could
        EXPECT_NEAR(all.maxY(), inner.maxY(), 1e-9);
        EXPECT_DOUBLE_EQ(b.ctls[0].c.x + b.ctls[1].c.x, 2 * b.rect.midX());  // still about the centre
    }
    // Spread outwards as far as the module allows.
    Json wide = base;
    wide["slots"][0]["elemSpread"] = 300;
    const Brick b = brickOf(lay(wide, t).layout, 0);
    EXPECT_NEAR(reach(b.ctls[1]).maxX(), b.rect.maxX() - 2, 1e-9);

    // The meter moved down on its own stops at the knobs' scales below it.
    Json meter = base;
    meter["slots"][0]["meterShiftY"] = 60;
    const Brick m = brickOf(lay(meter, t).layout, 0);
    const Ctl& k = m.ctls[0];
    EXPECT_DOUBLE_EQ(m.meterRect.maxY(), k.c.y - (1.16 * k.r + 4));
    EXPECT_LT(m.meterRect.y - plain.meterRect.y, 60);
}

}  // namespace
}  // namespace zul::test

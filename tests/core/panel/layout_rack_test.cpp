// The rack arrangement, the tall rack and its control rows.
#include <gtest/gtest.h>

#include "core/panel/layout_pass.h"
#include "tests/core/panel/panel_fixture.h"

namespace zul::test {
namespace {

using ui::Brick;
using ui::Ctl;

// A slot of `n` knobs named K0.. in table slot s.
Json knobs(Table& t, int s, int n, const char* key = "EQ_TILT") {
    // Each name goes both into the table's slot and into the returned design slot, because the
    // design and the table have to list the same knobs. The call must therefore run before lay()
    // reads the table.
    t.on(s);
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) {
        names.push_back("K" + std::to_string(i));
        t.param(s, names.back());
    }
    return slot(key, names);
}

// Without rackU a unit is 120 high, or 150 with NUMBERS. A given rackU is held between 60 and 400,
// so 20 becomes 60 and 1000 becomes 400. With edgeToEdge off a unit gives up 4 points, 100
// becoming 96, but the floor of 60 applies after that too, so a rackU of 60 stays 60.
TEST(LayoutRack, RackHeight) {
    Table t(false);
    const Json one = knobs(t, 0, 1);
    const struct {
        Json extra;
        double h;
    } cases[] = {{Json::object(), 120},
                 {{{"rackU", 20}}, 60},
                 {{{"rackU", 1000}}, 400},
                 {{{"knobScale", "NUMBERS"}}, 150},
                 {{{"rackU", 60}, {"edgeToEdge", false}}, 60},  // never below 60
                 {{{"rackU", 100}, {"edgeToEdge", false}}, 96}};
    for (const auto& c : cases) {
        Json d = {{"layout", "RACK"}, {"slots", {one}}};
        d.update(c.extra);
        EXPECT_EQ(brickOf(lay(d, t).layout, 0).rect.h, c.h) << c.extra.dump();
    }
}

// Knob count and meter decide a brick's height when it names no units: 17 knobs take three, 9 take
// two and 6 take one. The same 6 knobs take two beside a needle. A stored "units" wins over the
// count, and a brick without knobs still gets one unit.
TEST(LayoutRack, AutomaticUnits) {
    Table t(false);
    // Slots 2 and 4 are built ahead of the list because each needs a change first: a needle meter
    // for one, a fixed unit count for the other.
    Json needle = knobs(t, 2, 6, "COMP_TUBE");
    t.meter(2, "VU");
    Json fixed = knobs(t, 4, 17);
    fixed["units"] = 1;
    const Json d = {{"layout", "RACK"},
                    {"slots", {knobs(t, 0, 17), knobs(t, 1, 9), needle, knobs(t, 3, 6), fixed, knobs(t, 5, 0)}}};
    const ui::Layout L = lay(d, t).layout;
    const int expected[] = {3, 2, 2, 1, 1, 1};
    for (int s = 0; s < 6; ++s) {
        EXPECT_EQ(brickOf(L, s).units, expected[s]) << s;
        EXPECT_EQ(brickOf(L, s).rect.h, expected[s] * 120) << s;
    }
    // 17 knobs in one row: the widest brick sets the rack's width.
    EXPECT_EQ(L.W, 17 * 82 + 196 + 20 + 2 * 26);
}

// One knob does not make a narrow rack: the width keeps room for six columns of 82, so 492 + 216 +
// 52 = 760.
TEST(LayoutRack, StackingAndWidth) {
    Table t;  // with the globals
    const Json one = knobs(t, 0, 1);
    ui::Layout L = lay({{"layout", "RACK"}, {"slots", {one}}}, t).layout;
    ASSERT_EQ(L.bricks.size(), 3u);  // input, module, output: one unit each
    EXPECT_EQ(L.W, 6 * 82 + 216 + 52);
    double y = 40;
    for (const Brick& b : L.bricks) {
        EXPECT_EQ(b.rect, (gfx::Rect{0, y, L.W, 120}));  // units touch
        EXPECT_TRUE(b.ears);
        EXPECT_FALSE(b.vertical);
        y += 120;
    }
    EXPECT_EQ(L.H, y);

    // Off the edges, a margin of 14 replaces the flush sides, units shrink from 120 to 116 and
    // stand 6 apart. Without ears the 52 points for them drop out of the width, leaving 28 + 492 +
    // 216 = 736.
    L = lay({{"layout", "RACK"}, {"edgeToEdge", false}, {"rackEars", "NONE"}, {"slots", {one}}}, t).layout;
    EXPECT_EQ(L.bricks[0].rect, (gfx::Rect{14, 44, L.W - 28, 116}));
    EXPECT_EQ(L.bricks[1].rect.y, 44 + 116 + 6);
    EXPECT_FALSE(L.bricks[0].ears);
    EXPECT_EQ(L.W, 28 + 6 * 82 + 216);
    EXPECT_EQ(L.H, 44 + 3 * 116 + 2 * 6 + 14);
}

TEST(LayoutRack, MeterFirstUnits) {
    Table t(false);
    Json bar = knobs(t, 0, 2);
    bar["meter"] = "LED GREEN";
    t.meter(0, "LEVEL");
    const ui::Layout L = lay({{"layout", "RACK"}, {"slots", {bar}}}, t).layout;
    const Brick& b = brickOf(L, 0);
    const double x0 = 26, xr = L.W - 26;
    EXPECT_EQ(b.meterRect, (gfx::Rect{x0 + 14, 40 + 6 + 56, 162, 8}));
    // Controls right of the 186-point meter zone, centred with equal spaces.
    const double left = x0 + 186, avail = xr - 12 - left;
    // The free width is shared as three equal spaces, before, between and after the two knobs, but
    // a space never exceeds 0.8 of a column, 65.6. In a rack 760 wide avail is 510 and an equal
    // share would be 115.3, so the cap applies and the group of 229.6 is centred, starting 140.2
    // right of the meter zone.
    const double s = std::min((avail - 2 * 82) / 3, 0.8 * 82);
    EXPECT_DOUBLE_EQ(b.ctls[0].c.x, left + (avail - (s + 2 * 82)) / 2 + 41);
    EXPECT_DOUBLE_EQ(b.ctls[1].c.x - b.ctls[0].c.x, 82 + s);
    EXPECT_EQ(b.ctls[0].c.y, 40 + 60 - 9);
    EXPECT_EQ(b.ctls[0].labelRect, (gfx::Rect{b.ctls[0].c.x - 39, b.ctls[0].c.y + 29, 78, 14}));
}

// The number after "AT:" is how many controls stand before the meter. It is held to the range 0 to
// 4 here, so 99 puts the meter after the last knob and -5 before the first.
TEST(LayoutRack, NeedleAtAColumn) {
    Table t(false);
    Json fet = knobs(t, 0, 4, "COMP_FET");  // needle "VU WHITE", default place "AT:2" in the rack
    t.meter(0, "GAIN REDUCTION");
    for (int at : {0, 2, 99, -5}) {
        Json placed = fet;
        placed["meterPlace"] = "AT:" + std::to_string(at);
        const ui::Layout L = lay({{"layout", "RACK"}, {"slots", {placed}}}, t).layout;
        const Brick& b = brickOf(L, 0);
        // The geometry below holds for the column placement only, so a brick with another place
        // ends the test here.
        ASSERT_EQ(b.meterPlace, 3);
        const double m = 76, w = 1.36 * m;  // min(96, 120 - 44)
        EXPECT_DOUBLE_EQ(b.meterRect.w, w);
        EXPECT_DOUBLE_EQ(b.meterRect.y, 40 + (120 - m) / 2 + 4);
        // The step between the first two knobs is free of the meter only while the meter does not
        // stand between them. The tested places come to 0, 2 and 4; adding "AT:1" would make this
        // s too large by the meter and one more space.
        const double x0 = 26, xr = L.W - 26;
        // Controls and meter share the span right of x0 + 90 with equal spaces s.
        const double step = b.ctls[1].c.x - b.ctls[0].c.x, s = step - 82;
        const int k = std::clamp(at, 0, 4);
        // Start is the left end of the whole group. With the meter first, the first knob is pushed
        // right by w + s, which is taken off again.
        const double start = b.ctls[0].c.x - 41 - (k == 0 ? w + s : 0);
        EXPECT_NEAR(start - (x0 + 90), s, 1e-9) << at;  // spaces before, between and after alike
        EXPECT_NEAR((xr - 12) - (start + 4 * 82 + 4 * s + w), s, 1e-9) << at;
        EXPECT_DOUBLE_EQ(b.meterRect.x, start + k * step) << at;
        for (int i = 0; i < 4; ++i) {
            // Controls from index k on make room for the meter and one extra space; those before
            // it keep their plain columns.
            const double expectX = start + i * step + (i >= k ? w + s : 0) + 41;
            EXPECT_DOUBLE_EQ(b.ctls[static_cast<std::size_t>(i)].c.x, expectX) << at << " " << i;
        }
    }
}

// CENTER ties the meter to the middle of the rack, not to the span right of the title, and splits
// the four knobs two and two around it with the same space s throughout.
TEST(LayoutRack, NeedleInTheCentre) {
    Table t(false);
    Json fet = knobs(t, 0, 4, "COMP_FET");
    t.meter(0, "GAIN REDUCTION");
    fet["meterPlace"] = "CENTER";
    const ui::Layout L = lay({{"layout", "RACK"}, {"slots", {fet}}}, t).layout;
    const Brick& b = brickOf(L, 0);
    const double cx = L.W / 2;
    EXPECT_DOUBLE_EQ(b.meterRect.midX(), cx);
    const double s = b.ctls[1].c.x - b.ctls[0].c.x - 82;
    EXPECT_NEAR(b.meterRect.x - (b.ctls[1].c.x + 41), s, 1e-9);  // two columns end s before the meter
    EXPECT_NEAR(b.ctls[2].c.x - 41 - b.meterRect.maxX(), s, 1e-9);  // two begin s after it
    EXPECT_NEAR(b.ctls[3].c.x - b.ctls[2].c.x, 82 + s, 1e-9);
}

TEST(LayoutRack, NameOnTheFirstModule) {
    Table t(false);
    Json fet = knobs(t, 0, 1, "COMP_TUBE");  // needle "VU CLASSIC"
    t.meter(0, "VU");
    const Json d = {{"layout", "RACK"}, {"nameOnPanel", true}, {"slots", {fet, knobs(t, 1, 1)}}};
    const ui::Layout L = lay(d, t).layout;
    // A needle on the brick that carries the name widens the rack by 220, to 980.
    const double P = 6 * 82 + 216 + 220 + 52;
    EXPECT_EQ(L.W, P);
    const Brick& b = brickOf(L, 0);
    const double xr = P - 26, m = 96, w = 1.36 * m;
    EXPECT_EQ(b.meterRect, (gfx::Rect{xr - 20 - w, 40 + 12, w, m}));
    // The meter's 130.56 and 20 on either side of it are kept free at the right, and 196 at the
    // left. The single knob is centred in the 561.44 that remain, which puts it at x = 502.72.
    const double reserved = w + 40, innerW = P - 52;
    EXPECT_DOUBLE_EQ(b.ctls[0].c.x, 26 + 196 + ((innerW - 196 - reserved) - 82) / 2 + 41);
    // Without a needle on the name brick the name zone adds 180.
    Table plain(false);
    const Json d2 = {{"layout", "RACK"}, {"nameOnPanel", true}, {"slots", {knobs(plain, 0, 1)}}};
    EXPECT_EQ(lay(d2, plain).layout.W, 6 * 82 + 216 + 180 + 52);
}

// Both units grow by half, from 120 to 180, which accounts for the 120 added to the height.
// Everything inside scales with them, knob radius included: 21 becomes 31.5.
TEST(LayoutRack, TallRack) {
    Table t(false);
    const Json d = {{"layout", "RACK"}, {"slots", {knobs(t, 0, 2), knobs(t, 1, 2)}}};
    const ui::Layout flat = lay(d, t).layout;
    Json tall = d;
    tall["tallRack"] = true;
    const ui::Layout L = lay(tall, t).layout;
    EXPECT_EQ(L.tallK, 1.5);
    EXPECT_EQ(L.H, flat.H + 120);
    EXPECT_EQ(L.bricks[0].rect, (gfx::Rect{0, 40, L.W, 180}));
    EXPECT_EQ(L.bricks[1].rect.y, 40 + 180);
    EXPECT_EQ(L.bricks[1].rect.h, 180);
    for (const Brick& b : L.bricks) {
        EXPECT_EQ(b.powerScale, 1.5);
        EXPECT_EQ(b.titleScale, 1.5);
        for (const Ctl& c : b.ctls) {
            EXPECT_EQ(c.r, 31.5);
            EXPECT_EQ(c.hit.h, 2 * 31.5 + 30);
            EXPECT_EQ(c.hit.y, c.c.y - 31.5 - 15);
            EXPECT_DOUBLE_EQ(c.labelRect.midX(), c.c.x);
        }
    }
    const Ctl& c = L.bricks[1].ctls[0];
    // Distances scale from the top of the control's own brick, which moves from 160 to 220. A
    // control 50 below the old top stands 75 below the new one.
    EXPECT_EQ(c.c.y, (flat.bricks[1].ctls[0].c.y - 160) * 1.5 + 220);

    // Shifts in a tall rack are half as large again.
    tall["slots"][0]["elemShiftY"] = 10;
    const ui::Layout shifted = lay(tall, t).layout;
    EXPECT_EQ(shifted.bricks[0].ctls[0].c.y - L.bricks[0].ctls[0].c.y, 15);
}

// --- control rows -------------------------------------------------------------

Ctl knobAt(double x, double y, double r = 5, std::string label = {}) {
    // placeCtl derives the hit and label boxes from the centre and radius, so it has to come after
    // these are set.
    Ctl c;
    c.c = {x, y};
    c.r = r;
    c.label = std::move(label);
    ui::placeCtl(c);
    return c;
}

// Heights of 100 and 100.5 count as one row, 160 as another. The ctl of an item is the index into
// b.ctls, so sorting by x gives 2 (x = 200) before 0 (x = 300).
TEST(ControlRows, RowsByHeight) {
    Brick b;
    b.rect = {0, 0, 600, 200};
    b.ctls = {knobAt(300, 100), knobAt(100, 160), knobAt(200, 100.5)};
    const auto rows = ui::controlRows(b);
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(rows[0].size(), 2u);
    EXPECT_EQ(rows[0][0].ctl, 2);  // sorted by x
    EXPECT_EQ(rows[0][1].ctl, 0);
    ASSERT_EQ(rows[1].size(), 1u);
    EXPECT_TRUE(ui::controlRows(Brick{}).empty());
}

TEST(ControlRows, ItemWidths) {
    Brick b;
    // An item is as wide as the larger need of knob and label. The knob widths fit 1.3 times the
    // diameter plus 26 (63 gives 107.9, 10 gives 39), the labels 8.16 a letter plus 16 (20 letters
    // give 179.2). "ÄÖ" must count as two letters: its four UTF-8 bytes would give 48.64 and beat
    // the knob.
    b.ctls = {knobAt(0, 0, 31.5, "GAIN"), knobAt(200, 0, 5, std::string(20, 'A')), knobAt(400, 0, 5, "ÄÖ")};
    const auto rows = ui::controlRows(b);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NEAR(rows[0][0].w, 107.9, 1e-9);
    EXPECT_NEAR(rows[0][1].w, 179.2, 1e-9);
    EXPECT_NEAR(rows[0][2].w, 39, 1e-9);  // two letters need 32.32, the knob 39
}

// The meter spans heights 60 to 140 and so reaches both rows, but it may be an item only once. Its
// ctl of -1 is no index into b.ctls, and its width is the meter's 100 plus 16.
TEST(ControlRows, TheMeterJoinsTheFirstRowItReaches) {
    Brick b;
    b.analog = true;
    b.meterRect = {250, 60, 100, 80};
    b.ctls = {knobAt(100, 80), knobAt(100, 130)};
    const auto rows = ui::controlRows(b);
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(rows[0].size(), 2u);
    EXPECT_EQ(rows[0][1].ctl, -1);
    EXPECT_EQ(rows[0][1].w, 116);
    EXPECT_EQ(rows[1].size(), 1u);
    b.analog = false;  // no meter shown: nothing joins
    EXPECT_EQ(ui::controlRows(b)[0].size(), 1u);
    b.meterPid = 3;  // a bar or a display joins as a needle does
    EXPECT_EQ(ui::controlRows(b)[0].size(), 2u);
    // One that stands below a row's value texts (the label box and as much again) joins none.
    b.ctls = {knobAt(100, 20)};
    // The label ends at 49 and the value text needs another 14. A meter starting exactly at 63
    // only touches that range and stays out; at 61 it overlaps and joins.
    ASSERT_EQ(b.ctls[0].labelRect.maxY() + b.ctls[0].labelRect.h, 63);
    b.meterRect.y = 63;
    EXPECT_EQ(ui::controlRows(b)[0].size(), 1u);
    b.meterRect.y = 61;
    EXPECT_EQ(ui::controlRows(b)[0].size(), 2u);
}

// A unit of two rows, the second one short, with a needle meter standing
// across both: all rows share their columns, the meter is one of its own.
TEST(ControlRows, ColumnsOfAllRowsBesideTheMeter) {
    ui::Layout L;
    Brick b;
    b.rect = {0, 0, 800, 360};
    b.analog = true;
    b.meterRect = {300, 80, 150, 200};
    b.ctls = {knobAt(100, 100), knobAt(200, 100), knobAt(500, 100), knobAt(600, 100),
              knobAt(100, 250), knobAt(200, 250), knobAt(500, 250)};
    const std::vector<ui::RowItem> columns = ui::controlColumns(b);
    ASSERT_EQ(columns.size(), 5u);
    EXPECT_EQ(columns[2].ctl, -1);
    EXPECT_EQ(columns[2].w, 166);
    L.W = 800;
    L.bricks = {b};
    ui::pass::spreadControlRows(L);
    const Brick& s = L.bricks[0];
    // The left edge is 70, since the first knob's item starts further in at 80.5, and the right
    // edge is 20 in from 800. Five columns have six spaces: (710 - 322) / 6, about 64.67.
    const double space = (780 - 70 - (4 * 39 + 166)) / 6.0;
    // The third entry is a filler for the meter's column, which no control uses.
    const double x[] = {70 + space + 19.5, 70 + 2 * space + 39 + 19.5, 0, 70 + 4 * space + 2 * 39 + 166 + 19.5,
                        70 + 5 * space + 3 * 39 + 166 + 19.5};
    EXPECT_DOUBLE_EQ(s.meterRect.midX(), 70 + 3 * space + 2 * 39 + 83);
    for (std::size_t i = 0; i < b.ctls.size(); ++i) {
        // Controls right of the meter skip its column. In the short second row, control 6 is the
        // third control but lands in column 3, under control 2.
        const std::size_t column = i < 4 ? (i < 2 ? i : i + 1) : (i - 4 < 2 ? i - 4 : i - 3);
        EXPECT_DOUBLE_EQ(s.ctls[i].c.x, x[column]) << i;
        EXPECT_DOUBLE_EQ(s.ctls[i].hit.midX(), s.ctls[i].c.x);
    }
    EXPECT_EQ(L.W, 800);
}

// Two items of 39 and three spaces of at least 16 need 126. With the left edge at 20.5 and 20 kept
// at the right, that makes 166.5. Every brick gets the new width, even those whose own rows had
// room, so the units stay flush.
TEST(ControlRows, WideningAndSpreading) {
    ui::Layout L;
    Brick tight;
    tight.rect = {0, 0, 156.5, 100};  // the row of two 39-point knobs needs 10 more
    tight.ctls = {knobAt(40, 50), knobAt(100, 50)};
    Brick roomy;
    roomy.rect = {0, 100, 156.5, 100};
    roomy.ctls = {knobAt(40, 150)};
    Brick empty;
    empty.rect = {0, 200, 156.5, 100};
    empty.analog = true;
    empty.meterRect = {10, 210, 50, 50};
    L.W = 156.5;
    L.bricks = {tight, roomy, empty};
    ui::pass::spreadControlRows(L);
    EXPECT_EQ(L.W, 166.5);
    for (const Brick& b : L.bricks) EXPECT_EQ(b.rect.w, 166.5);
    const Brick& t = L.bricks[0];
    const double left = 40 - 19.5;
    EXPECT_DOUBLE_EQ(t.ctls[0].c.x, left + 16 + 19.5);
    EXPECT_DOUBLE_EQ(t.ctls[1].c.x, left + 16 + 39 + 16 + 19.5);
    EXPECT_DOUBLE_EQ(t.ctls[1].hit.midX(), t.ctls[1].c.x);
    EXPECT_DOUBLE_EQ(166.5 - 20 - (t.ctls[1].c.x + 19.5), 16);
    EXPECT_EQ(L.bricks[2].meterRect, empty.meterRect);  // no controls, no rows
}

TEST(ControlRows, LeftEdgeAtMost70In) {
    ui::Layout L;
    Brick b;
    b.ears = true;
    b.rect = {10, 0, 600, 100};
    b.ctls = {knobAt(300, 50)};
    L.W = 620;
    L.bricks = {b};
    ui::pass::spreadControlRows(L);
    // The knob's item starts at 280.5, far beyond the limit, so the row begins 70 inside the left
    // ear, at 106. It ends at 564, which leaves 209.5 on either side of the knob and its centre at
    // 335.
    const double left = 10 + 26 + 70, right = 10 + 600 - 26 - 20, space = (right - left - 39) / 2;
    EXPECT_DOUBLE_EQ(L.bricks[0].ctls[0].c.x, left + space + 19.5);
    EXPECT_EQ(L.W, 620);
}

}  // namespace
}  // namespace zul::test

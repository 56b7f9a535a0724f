// The strip arrangement and its row partition.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <random>

#include "tests/core/panel/panel_fixture.h"

namespace zul::test {
namespace {

using ui::Brick;
using ui::Ctl;

// --- partitionRows --------------------------------------------------------------

double widestOf(const std::vector<double>& w, const std::vector<int>& starts) {
    double widest = 0;
    for (std::size_t r = 0; r < starts.size(); ++r) {
        // A row runs up to the next row's start, and the last one to the end of the widths.
        const int e = r + 1 < starts.size() ? starts[r + 1] : static_cast<int>(w.size());
        double sum = 0;
        for (int i = starts[r]; i < e; ++i) sum += w[static_cast<std::size_t>(i)];
        widest = std::max(widest, sum);
    }
    return widest;
}

// Every cut of the first n widths into k non-empty rows, as start lists.
void everyCut(int n, int k, std::vector<int>& starts, const std::function<void(const std::vector<int>&)>& f) {
    if (static_cast<int>(starts.size()) == k) {
        f(starts);
        return;
    }
    // The caller passes starts with the first row's 0 already in it. Each later row begins at
    // least one past the row before, and stops early enough to leave one width for every row still
    // to come. With n = 5, k = 3 and starts {0}, the second row may begin at 1, 2 or 3.
    const int from = starts.back() + 1, rowsLeft = k - static_cast<int>(starts.size());
    for (int s = from; s <= n - rowsLeft; ++s) {
        starts.push_back(s);
        everyCut(n, k, starts, f);
        // The list is shared by the whole recursion, so the start is taken off again before the
        // next one is tried.
        starts.pop_back();
    }
}

// The best cut by enumeration: least widest row, then (row by row from the
// last) the earliest start among the best cuts of what lies before it.
std::vector<int> bruteCut(const std::vector<double>& w, int n, int k) {
    // Needs k no larger than n, as there is no cut into non-empty rows otherwise. The recursion
    // keeps this: a last row starting at `last` leaves at least k - 1 widths before it.
    if (k == 1) return {0};
    const std::vector<double> head(w.begin(), w.begin() + n);
    double best = std::numeric_limits<double>::infinity();
    int last = n;
    std::vector<int> starts{0};
    everyCut(n, k, starts, [&](const std::vector<int>& cut) {
        const double c = widestOf(head, cut);
        // Equal widths are compared exactly, which works because the tests use whole numbers whose
        // sums a double holds without rounding.
        if (c < best || (c == best && cut.back() < last)) {
            best = c;
            last = cut.back();
        }
    });
    // Only the last start is kept from the search. The widths before it are cut afresh for their
    // own least widest row, even where the last row is the widest and a looser cut would do as
    // well. For {100, 200, 100} in two rows both cuts have a widest row of 300, so the earlier
    // start 1 wins and the rest is {0}.
    std::vector<int> out = bruteCut(w, last, k - 1);
    out.push_back(last);
    return out;
}

TEST(PartitionRows, WorkedCases) {
    using V = std::vector<int>;
    const std::vector<double> w = {100, 200, 100};
    EXPECT_EQ(ui::partitionRows(w, 2), (V{0, 1}));  // (100 | 200 100) before (100 200 | 100)
    EXPECT_EQ(ui::partitionRows(w, 1), (V{0}));
    EXPECT_EQ(ui::partitionRows(w, 3), (V{0, 1, 2}));
    EXPECT_EQ(ui::partitionRows(w, 7), (V{0, 1, 2}));  // more rows than modules
    // No modules still give one row, starting at 0.
    EXPECT_EQ(ui::partitionRows({}, 3), (V{0}));
    const std::vector<double> four(4, 300);
    EXPECT_EQ(ui::partitionRows(four, 2), (V{0, 2}));
}

TEST(PartitionRows, MatchesEnumeration) {
    // The fixed seed repeats the same widths from run to run, so a failure can be reproduced.
    // Eight widths at most keep the enumeration small.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> width(1, 12);
    for (int trial = 0; trial < 300; ++trial) {
        const int n = 1 + trial % 8;
        std::vector<double> w(static_cast<std::size_t>(n));
        for (double& x : w) x = 50.0 * width(rng);  // coarse widths make many ties
        for (int k = 1; k <= n; ++k) {
            const std::vector<int> got = ui::partitionRows(w, k);
            ASSERT_EQ(static_cast<int>(got.size()), k);
            EXPECT_EQ(got, bruteCut(w, n, k)) << "n " << n << " k " << k;
        }
    }
}

// --- the strip ------------------------------------------------------------------

// One-knob modules of the given widths (a module is 106 wide before growth, at least 130).
Json stripOf(Table& t, const std::vector<double>& widths, Json extra = Json::object()) {
    // The table has the globals, so the input and output bricks are switched off; otherwise they
    // would join the strip and shift the brick indices the tests use.
    Json d = {{"layout", "RACKSTRIP"}, {"showInput", false}, {"showOutput", false}, {"slots", Json::array()}};
    for (std::size_t i = 0; i < widths.size(); ++i) {
        const int s = static_cast<int>(i);
        t.on(s);
        t.param(s, "A");
        Json sl = slot("EQ_TILT", {"A"});
        sl["growW"] = widths[i] - 106;
        d["slots"].push_back(sl);
    }
    // The extras go in last and so override the settings above.
    d.update(extra);
    return d;
}

TEST(LayoutStrip, StripHeight) {
    // Fractions of a unit are cut off, not rounded: 1.9 gives one unit and 2.5 gives two, while 0
    // is raised to one. A second unit adds 120 to the 132 of the first.
    for (const auto& [u, h] : {std::pair{1.9, 132.0}, {2.5, 252.0}, {0.0, 132.0}}) {
        Table t;
        const ui::Layout L = lay(stripOf(t, {200}, {{"stripU", u}}), t).layout;
        EXPECT_EQ(L.bricks[0].rect.h, h) << u;
        EXPECT_EQ(L.bricks[0].units, h > 200 ? 2 : 1);
        EXPECT_EQ(L.H, 40 + h);
    }
}

TEST(LayoutStrip, ModulesSideBySide) {
    Table t;
    const ui::Layout L =
        lay(stripOf(t, {200, 300}, {{"stripLampPos", {{"x", 5}, {"y", -3}}}, {"stripLampScale", 9}}), t).layout;
    ASSERT_EQ(L.bricks.size(), 2u);
    EXPECT_TRUE(L.stripOn);
    EXPECT_EQ(L.stripRows, 1);
    EXPECT_EQ(L.W, 60 + 500);  // frame 2 × (26 + 4)
    EXPECT_EQ(L.bricks[0].rect, (gfx::Rect{30, 40, 200, 132}));
    EXPECT_EQ(L.bricks[1].rect, (gfx::Rect{230, 40, 300, 132}));
    EXPECT_EQ(L.stripR, (gfx::Rect{0, 40, 560, 132}));
    EXPECT_TRUE(L.stripEars);
    // The stored lamp position is an offset from its normal place, 18 right of the ear and 20
    // below the strip's top, giving (49, 57). The scale of 9 is held to 4.
    EXPECT_EQ(L.stripLamp, (gfx::Point{26 + 18 + 5, 40 + 20 - 3}));
    EXPECT_EQ(L.stripLampScale, 4);
    for (const Brick& b : L.bricks) {
        EXPECT_TRUE(b.inStrip);
        EXPECT_FALSE(b.ears);
        EXPECT_DOUBLE_EQ(b.ctls[0].c.x, b.rect.midX());
        // Below a title band of 30 the controls have 92 of the 132 points. Their row is centred in
        // that and raised by 8, so y is 108.
        EXPECT_EQ(b.ctls[0].c.y, 40 + 30 + 46 - 8);
    }
}

TEST(LayoutStrip, AutomaticRows) {
    Table t;
    // A stripRows of 0 lets the layout choose. One row of 1200 is beyond the limit of 800, while
    // two rows of 600 fit, even with the frame of 88 (14 + 26 + 4 on each side).
    ui::Layout L = lay(stripOf(t, {300, 300, 300, 300}, {{"edgeToEdge", false}, {"stripRows", 0}, {"stripMaxW", 800}}), t)
                       .layout;
    EXPECT_EQ(L.stripRows, 2);
    EXPECT_EQ(L.W, 88 + 600);
    EXPECT_EQ(L.bricks[1].rect, (gfx::Rect{344, 44, 300, 132}));
    EXPECT_EQ(L.bricks[2].rect, (gfx::Rect{44, 44 + 132, 300, 132}));
    EXPECT_EQ(L.stripR, (gfx::Rect{14, 44, 688 - 28, 264}));
    EXPECT_EQ(L.H, 44 + 264 + 14);

    Table t8;
    // Each module alone is wider than the limit, so no number of rows can fit. The automatic
    // choice stops at four.
    L = lay(stripOf(t8, std::vector<double>(8, 1000), {{"stripRows", 0}, {"stripMaxW", 800}}), t8).layout;
    EXPECT_EQ(L.stripRows, 4);
}

TEST(LayoutStrip, OneModulePerRow) {
    Table t;
    // Nine rows are asked for but five modules can fill only five. A stored count is not bound by
    // the automatic limit of four. Every row is stretched to the widest, 700, with the knob kept
    // in the middle of its module.
    const ui::Layout L = lay(stripOf(t, {200, 700, 150, 300, 250}, {{"stripRows", 9}}), t).layout;
    EXPECT_EQ(L.stripRows, 5);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(L.bricks[i].rect, (gfx::Rect{30, 40 + 132.0 * static_cast<double>(i), 700, 132})) << i;
        EXPECT_DOUBLE_EQ(L.bricks[i].ctls[0].c.x, L.bricks[i].rect.midX());
    }
    Table narrow;  // the header's width wins over a narrow module
    // The least panel width of 560 less the frame of 60 leaves 500 for each row.
    EXPECT_EQ(lay(stripOf(narrow, {200, 150}, {{"stripRows", 9}}), narrow).layout.bricks[1].rect.w, 500);
    Table three;
    EXPECT_EQ(lay(stripOf(three, {200, 150, 300}, {{"stripRows", 2}}), three).layout.stripRows, 2);
    EXPECT_EQ(lay(stripOf(three, {200, 150, 300}, {{"stripRows", 5}}), three).layout.stripRows, 3);
}

TEST(LayoutStrip, KnobRowsInATallStrip) {
    Table t;
    t.on(0);
    std::vector<std::string> names;
    for (int i = 0; i < 8; ++i) {
        names.push_back("K" + std::to_string(i));
        t.param(0, names.back());
    }
    const Json d = {{"layout", "RACKSTRIP"}, {"stripU", 2}, {"showInput", false}, {"showOutput", false},
                    {"slots", {slot("EQ_TILT", names)}}};
    const Brick b = lay(d, t).layout.bricks[0];
    ASSERT_EQ(b.ctls.size(), 8u);
    // Two units leave 252 - 40 = 212 for the controls, 106 for each of two rows. Eight knobs go
    // four to a row, centred at 115 and 221, and the second row reuses the columns of the first.
    const double rh = (252 - 40) / 2.0;
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(b.ctls[i].c.y, 40 + 30 + static_cast<double>(i / 4) * rh + rh / 2 - 8) << i;
        EXPECT_EQ(b.ctls[i].c.x, b.ctls[i % 4].c.x);
    }
}

TEST(LayoutStrip, Hierarchy) {
    Table t;
    t.on(0);
    for (const char* n : {"MIX", "GAIN"}) t.param(0, n);
    t.param(0, "BYPASS", 0, 1, Unit::List, {"Off", "On"});
    for (const char* n : {"TONE", "DRIVE"}) t.param(0, n);
    Json d = {{"layout", "RACKSTRIP"}, {"hierarchy", true}, {"showInput", false}, {"showOutput", false},
              {"slots", {slot("EQ_TILT", {"MIX", "GAIN", "BYPASS", "TONE", "DRIVE"})}}};
    Brick b = lay(d, t).layout.bricks[0];
    std::vector<std::string> order;
    for (const Ctl& c : b.ctls) order.push_back(c.label);
    // Main controls come first at full size, then the lesser knobs at 0.8 of it (21 becomes 16.8),
    // then the switch. Within a group the design's order stays: GAIN before DRIVE, MIX before
    // TONE.
    EXPECT_EQ(order, (std::vector<std::string>{"GAIN", "DRIVE", "MIX", "TONE", "BYPASS"}));
    EXPECT_EQ(b.ctls[0].r, 21);
    EXPECT_NEAR(b.ctls[2].r, 16.8, 1e-12);
    EXPECT_NEAR(b.ctls[3].r, 16.8, 1e-12);
    d["hierarchy"] = false;
    b = lay(d, t).layout.bricks[0];
    EXPECT_EQ(b.ctls[0].label, "MIX");
    EXPECT_EQ(b.ctls[0].r, 21);
}

TEST(LayoutStrip, MetersFollowTheirPlaceWhenStretched) {
    Table t;
    Json d = {{"layout", "RACKSTRIP"}, {"showInput", false}, {"showOutput", false}, {"slots", Json::array()}};
    for (int s = 0; s < 3; ++s) {
        t.on(s);
        t.param(s, "A");
        t.param(s, "B");
        t.meter(s, "VU");
        Json sl = slot("COMP_TUBE", {"A", "B"});  // needle "VU CLASSIC"
        sl["meterPlace"] = s == 0 ? "RIGHT" : s == 1 ? "CENTER" : "LEFT";
        d["slots"].push_back(sl);
    }
    // The stretch is what this test needs: a meter placed for the narrower module would no longer
    // stand 12 from the right edge or in the middle.
    d["stripRows"] = 9;  // one module per row: each is stretched to the header's width
    const ui::Layout L = lay(d, t).layout;
    const Brick &right = L.bricks[0], &centre = L.bricks[1], &left = L.bricks[2];
    EXPECT_EQ(right.rect.w, 500);
    const double mh = 72, mw = 1.36 * mh;  // one rack height
    EXPECT_DOUBLE_EQ(right.meterRect.w, mw);
    EXPECT_DOUBLE_EQ(right.meterRect.maxX(), right.rect.maxX() - 12);
    EXPECT_DOUBLE_EQ(centre.meterRect.midX(), centre.rect.midX());
    // The first knob's 82-point column ends 12 before the centred meter.
    EXPECT_DOUBLE_EQ(centre.ctls[0].c.x + 41 + 12, centre.meterRect.x);
    EXPECT_DOUBLE_EQ(left.meterRect.x, left.rect.x + 12);
    EXPECT_EQ(left.meterRect.y, L.bricks[2].rect.y + 30 + (92 - mh) / 2);
}

TEST(LayoutStrip, BarMetersStandUpright) {
    Table t;  // with the globals: the input brick's meter is a bar too
    t.on(0);
    t.param(0, "A");
    t.meter(0, "LEVEL");
    Json s = slot("EQ_TILT", {"A"});
    s["meter"] = "LED GREEN";
    const ui::Layout L = lay({{"layout", "RACKSTRIP"}, {"slots", {s}}}, t).layout;
    ASSERT_EQ(L.bricks.size(), 3u);
    for (const Brick& b : L.bricks) {
        // A strip module has no room for a lying bar, so the meter is 12 wide and 86 high here,
        // whereas in the rack arrangement it lies 162 wide and 8 high. The input and output bricks
        // follow the same rule as the module.
        EXPECT_TRUE(b.vertical);
        EXPECT_EQ(b.meterRect.w, 12);
        EXPECT_EQ(b.meterRect.h, 132 - 46);
    }
}

}  // namespace
}  // namespace zul::test

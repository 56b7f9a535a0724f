// The arrange tools' geometry on fixture rectangles: alignment, line-up,
// distribution and mirroring; the make-room search; overlap spreading; the
// preview size and auto layout.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "designer/arrange/arrange_align.h"
#include "designer/arrange/arrange_layout.h"
#include "designer/arrange/arrange_room.h"

namespace {

using zul::Json;
using zul::gfx::Point;
using zul::gfx::Rect;

struct Expect {
    double dx, dy, f = 1;
    bool moved = true;
};

void expectMoves(const std::vector<zul::designer::AlignMove>& got, const std::vector<Expect>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].dx, want[i].dx);
        EXPECT_EQ(got[i].dy, want[i].dy);
        EXPECT_NEAR(got[i].f, want[i].f, 1e-12);
        EXPECT_EQ(got[i].moved, want[i].moved);
    }
}

// Three elements in selection order: A {100, 50, 40 × 40}, B {140, 80, 60 × 20},
// C {190, 20, 20 × 60}. Their union runs from x 100 to 210 and y 20 to 100.
const Rect kABC[] = {{100, 50, 40, 40}, {140, 80, 60, 20}, {190, 20, 20, 60}};

TEST(AlignMoves, EveryOperationOnThreeElements) {
    const struct {
        const char* op;
        std::vector<Expect> moves;
    } cases[] = {
        {"left", {{0, 0}, {-40, 0}, {-90, 0}}},
        {"right", {{70, 0}, {10, 0}, {0, 0}}},
        {"centerX", {{35, 0}, {-15, 0}, {-45, 0}}},
        {"top", {{0, -30}, {0, -60}, {0, 0}}},
        {"bottom", {{0, 10}, {0, 0}, {0, 20}}},
        {"centerY", {{0, -10}, {0, -30}, {0, 10}}},
        // Sizes copied from the first: by width, or by height.
        {"sameSize", {{0, 0, 1}, {0, 0, 40.0 / 60}, {0, 0, 2}}},
        {"sameW", {{0, 0, 1}, {0, 0, 40.0 / 60}, {0, 0, 2}}},
        {"sameH", {{0, 0, 1}, {0, 0, 2}, {0, 0, 40.0 / 60}}},
        // They overlap along x (the even gap is -5): gap 8 from A's left edge;
        // across, every centre line goes to A's, the first selected.
        {"row", {{0, 0}, {8, -20}, {26, 20}}},
        {"gapH", {{0, 0}, {8, 0}, {26, 0}}},
        // By centre y the order is C, A, B; the even gap -20 becomes 8.
        {"column", {{0, 38}, {-50, 56}, {-80, 0}}},
        {"gapV", {{0, 38}, {0, 56}, {0, 0}}},
        // Centres 120, 170, 200: the middle one goes to 160.
        {"distH", {{0, 0}, {-10, 0}, {0, 0}}},
        // Centres 50, 70, 90 are evenly spaced already.
        {"distV", {{0, 0}, {0, 0}, {0, 0}}},
        // One row (all overlap A vertically) about x 150: A and C pair up at
        // half their distance on their mean centre y, B goes onto the axis.
        {"mirror", {{-10, -10}, {-20, 0}, {-10, 10}}},
        // Not an operation: one edit that moves nothing.
        {"spin", {{0, 0}, {0, 0}, {0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        zul::designer::AlignInput in{kABC};
        in.mirrorAxis = 150;
        expectMoves(zul::designer::alignMoves(c.op, in), c.moves);
        EXPECT_EQ(zul::designer::isAlignOp(c.op), std::string(c.op) != "spin");
    }
}

TEST(AlignMoves, LineUpAroundAMasterAndWithAFixedGap) {
    const struct {
        const char* what;
        const char* op;
        int master;
        double gap;
        std::vector<Expect> moves;
    } cases[] = {
        // B stays; the even gap (-5) becomes 4 beside a master; centres go to B's line.
        {"master", "row", 1, -1, {{-4, 20}, {0, 0, 1, false}, {14, 40}}},
        {"master, fixed gap", "row", 1, 10, {{-10, 20}, {0, 0, 1, false}, {20, 40}}},
        {"master, gaps only", "gapH", 1, 10, {{-10, 0}, {0, 0, 1, false}, {20, 0}}},
        {"fixed gap", "row", -1, 10, {{0, 0}, {10, -20}, {30, 20}}},
        {"fixed gap 0", "gapH", -1, 0, {{0, 0}, {0, 0}, {10, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zul::designer::AlignInput in{kABC};
        in.master = c.master;
        in.fixedGap = c.gap;
        expectMoves(zul::designer::alignMoves(c.op, in), c.moves);
    }
}

TEST(AlignMoves, LineUpKeepsTheEndsAndSpreadsEvenly) {
    // Elements 40 wide at x 0, 100 and 300: the even gap is 110.
    const Rect spread[] = {{0, 0, 40, 20}, {100, 0, 40, 20}, {300, 0, 40, 20}};
    zul::designer::AlignInput in{spread};
    expectMoves(zul::designer::alignMoves("row", in), {{0, 0}, {50, 0}, {0, 0}});
    in.fixedGap = 10;
    expectMoves(zul::designer::alignMoves("row", in), {{0, 0}, {-50, 0}, {-200, 0}});

    // Overlapping (their sizes exceed the span): gap 8 without a master, 4 with one.
    const Rect crowd[] = {{0, 0, 40, 20}, {10, 0, 40, 20}, {20, 0, 40, 20}};
    zul::designer::AlignInput tight{crowd};
    expectMoves(zul::designer::alignMoves("gapH", tight), {{0, 0}, {38, 0}, {76, 0}});
    tight.master = 0;
    expectMoves(zul::designer::alignMoves("gapH", tight), {{0, 0, 1, false}, {34, 0}, {68, 0}});

    // The middle one as master: the outer two sit at the gap on each side, at their own height.
    const Rect three[] = {{0, 0, 20, 20}, {100, 30, 20, 20}, {300, 60, 20, 20}};
    zul::designer::AlignInput mid{three};
    mid.master = 1;
    mid.fixedGap = 12;
    expectMoves(zul::designer::alignMoves("gapH", mid), {{68, 0}, {0, 0, 1, false}, {-168, 0}});
}

TEST(AlignMoves, DistributeMirrorAndFewElements) {
    const Rect column[] = {{0, 5, 10, 10}, {0, 15, 10, 10}, {0, 85, 10, 10}};  // centres y 10, 20, 90
    expectMoves(zul::designer::alignMoves("distV", zul::designer::AlignInput{column}), {{0, 0}, {0, 30}, {0, 0}});

    // Two knobs of one module at centre x 100 and 160, the module centred at 200.
    const Rect knobs[] = {{80, 40, 40, 40}, {140, 44, 40, 40}};
    zul::designer::AlignInput pair{knobs};
    pair.mirrorAxis = 200;
    expectMoves(zul::designer::alignMoves("mirror", pair), {{70, 2}, {70, -2}});
    // Not one row: the group is centred as a whole, heights kept.
    const Rect stacked[] = {{80, 0, 40, 40}, {140, 100, 40, 40}};
    zul::designer::AlignInput group{stacked};
    group.mirrorAxis = 200;
    expectMoves(zul::designer::alignMoves("mirror", group), {{70, 0}, {70, 0}});

    // Meters 80 and 40 high: the second's height doubles.
    const Rect meters[] = {{0, 0, 100, 80}, {0, 100, 100, 40}};
    expectMoves(zul::designer::alignMoves("sameH", zul::designer::AlignInput{meters}), {{0, 0, 1}, {0, 0, 2}});
    // A rectangle under a point wide counts as 1 when a ratio is formed.
    const Rect thin[] = {{0, 0, 30, 10}, {0, 0, 0.25, 10}};
    expectMoves(zul::designer::alignMoves("sameW", zul::designer::AlignInput{thin}), {{0, 0, 1}, {0, 0, 30}});

    for (const char* op : {"left", "row", "mirror", "spin"}) {
        EXPECT_TRUE(zul::designer::alignMoves(op, zul::designer::AlignInput{std::span<const Rect>(kABC, 1)}).empty()) << op;
    }
}

// The candidates' moves for one dropped element in the container box.
std::vector<std::optional<Point>> roomFor(Rect dropped, std::span<const zul::designer::RoomCandidate> candidates,
                                          Rect box = {0, 0, 400, 300}) {
    const zul::designer::RoomCandidate drop{dropped, box};
    return zul::designer::makeRoom(std::span(&drop, 1), candidates).candidates;
}

TEST(MakeRoom, TheNearestFreePlaceInFourPointSteps) {
    const Rect box{0, 0, 400, 300};
    const Rect dropped{100, 100, 40, 40};
    const struct {
        const char* what;
        Rect r;
        std::optional<Point> offset;
    } cases[] = {
        // Half under the dropped knob: 24 to the right clears it by 4 (ring 6).
        {"half covered", {120, 100, 40, 40}, Point{24, 0}},
        // Fully covered: up, down, left and right are equally far; up comes first.
        {"covered", {100, 100, 40, 40}, Point{0, -44}},
        // Already 4 points clear: stays.
        {"clear", {144, 100, 40, 40}, std::nullopt},
        // Larger than its container: no place at all.
        {"too large", {90, 90, 420, 40}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const zul::designer::RoomCandidate candidate{c.r, box};
        const auto out = roomFor(dropped, std::span(&candidate, 1));
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0], c.offset);
    }
}

TEST(MakeRoom, ObstaclesContainersAndOrder) {
    // Straight up is blocked by an element that stays: the candidate takes
    // the next of the equally far places, straight down.
    const Rect dropped{100, 100, 40, 40};
    const zul::designer::RoomCandidate list[] = {
        {{100, 40, 40, 40}, {0, 0, 400, 300}},   // clear of the dropped knob: stays and blocks up
        {{100, 100, 40, 40}, {0, 0, 400, 300}},  // under the dropped knob
        {{}, {0, 0, 400, 300}},                  // empty: takes no part
    };
    auto out = roomFor(dropped, list);
    EXPECT_EQ(out[0], std::nullopt);
    EXPECT_EQ(out[1], (Point{0, 44}));
    EXPECT_EQ(out[2], std::nullopt);

    // Two candidates under the dropped knob: the second avoids where the first went.
    const zul::designer::RoomCandidate both[] = {{{100, 100, 40, 40}, {0, 0, 400, 300}}, {{100, 100, 40, 40}, {0, 0, 400, 300}}};
    out = roomFor(dropped, both);
    EXPECT_EQ(out[0], (Point{0, -44}));
    EXPECT_EQ(out[1], (Point{0, 44}));

    // Two elements that overlapped each other before, neither covered by the
    // dropped knob, stay where they are; they still block the one that moves.
    const zul::designer::RoomCandidate crowded[] = {{{300, 100, 40, 40}, {0, 0, 400, 300}},
                                          {{310, 100, 40, 40}, {0, 0, 400, 300}},
                                          {{100, 100, 40, 40}, {0, 0, 400, 300}}};
    out = roomFor(dropped, crowded);
    EXPECT_EQ(out[0], std::nullopt);
    EXPECT_EQ(out[1], std::nullopt);
    EXPECT_EQ(out[2], (Point{0, -44}));

    // The only place is at the container's far edge, 160 to the right: the
    // last ring that can fit is still searched.
    const zul::designer::RoomCandidate edge{{4, 9, 40, 40}, {0, 0, 208, 58}};
    out = roomFor({4, 4, 153, 50}, std::span(&edge, 1), edge.container);
    EXPECT_EQ(out[0], (Point{160, 0}));
    // Blocked everywhere inside the container: stays.
    out = roomFor({4, 4, 200, 50}, std::span(&edge, 1), edge.container);
    EXPECT_EQ(out[0], std::nullopt);
}

// A module with no room for what the drop covers: nothing is shoved, the
// dropped knob goes to the nearest place clear of everything in its own
// module, or stays where it was dropped when there is none.
TEST(MakeRoom, NoRoomMovesTheDropInstead) {
    const Rect module{0, 0, 200, 60};
    // Three knobs in the module's row, room for one more at most.
    const zul::designer::RoomCandidate full[] = {
        {{12, 8, 40, 40}, module}, {{104, 8, 40, 40}, module}, {{150, 8, 40, 40}, module}};
    const struct {
        const char* what;
        Rect dropped;
        std::optional<Point> drop;
    } cases[] = {
        // Onto the two on the right: the middle one could give way, the right
        // one cannot; both stay and the drop goes into the gap on the left.
        {"onto the full end", {140, 8, 40, 40}, Point{-80, 0}},
        // Covering the whole row: nothing fits anywhere, all stay.
        {"no place anywhere", {8, 8, 184, 40}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const zul::designer::RoomCandidate drop{c.dropped, module};
        const zul::designer::RoomPlan plan = zul::designer::makeRoom(std::span(&drop, 1), full);
        EXPECT_EQ(plan.candidates, (std::vector<std::optional<Point>>(3)));
        EXPECT_EQ(plan.dropped, (std::vector<std::optional<Point>>{c.drop}));
    }
    // When every covered knob finds room the drop stays where it was put.
    const zul::designer::RoomCandidate roomy{{60, 8, 40, 40}, {0, 0, 400, 60}};
    const zul::designer::RoomCandidate drop{{40, 8, 40, 40}, {0, 0, 400, 60}};
    const zul::designer::RoomPlan plan = zul::designer::makeRoom(std::span(&drop, 1), std::span(&roomy, 1));
    EXPECT_EQ(plan.candidates[0], (Point{24, 0}));
    EXPECT_EQ(plan.dropped[0], std::nullopt);
}

TEST(OverlapSpread, OneRowAndSeveralRows) {
    const Rect row[] = {{100, 0, 40, 40}, {110, 5, 40, 40}, {120, 0, 40, 40}};
    EXPECT_TRUE(zul::designer::anyOverlap(row));
    // Equal gaps of 37 between 16 and 284 (a brick 300 wide at x 0).
    EXPECT_EQ(zul::designer::spreadApart(row, 16, 284), (std::vector<double>{53, 130, 207}));
    // No room: the gap is at least 2.
    EXPECT_EQ(zul::designer::spreadApart(row, 16, 100), (std::vector<double>{18, 60, 102}));

    // Two rows: only B, which overlaps A, is pushed right of A by 6.
    const Rect rows[] = {{20, 0, 40, 40}, {30, 0, 40, 40}, {25, 60, 40, 40}};
    EXPECT_EQ(zul::designer::spreadApart(rows, 16, 284), (std::vector<double>{20, 66, 25}));
    // Past the right limit: compressed toward the leftmost.
    const std::vector<double> squeezed = zul::designer::spreadApart(rows, 16, 90);
    EXPECT_DOUBLE_EQ(squeezed[0], 20);
    EXPECT_DOUBLE_EQ(squeezed[1], 20 + 46.0 * 70 / 86);
    EXPECT_DOUBLE_EQ(squeezed[2], 20 + 5.0 * 70 / 86);

    // Touching, or overlapping by less than 2, is no overlap.
    const Rect touching[] = {{0, 0, 40, 40}, {40, 0, 40, 40}, {78.5, 0, 40, 40}};
    EXPECT_FALSE(zul::designer::anyOverlap(touching));
    const Rect overlapping[] = {{0, 0, 40, 40}, {37, 0, 40, 40}};
    EXPECT_TRUE(zul::designer::anyOverlap(overlapping));
}

TEST(AutoLayout, EachStyle) {
    const Json before = {
        {"layout", "RACK"},
        {"knobDiameter", 40},
        {"meterWidth", 120},
        {"stripU", 3},
        {"stripMaxW", 900},
        {"texts", Json::array({{{"text", "HI"}, {"x", 5}}})},
        {"headerArrange", {{"name", {{"x", 4}}}}},
        {"stripLampPos", {{"x", 1}, {"y", 2}}},
        {"slots", Json::array({"junk",
                               {{"key", "GATE"},
                                {"arrange", {{"A", {{"x", 1}}}}},
                                {"growW", 20},
                                {"growH", 4},
                                {"controls", Json::array({{{"param", "A"}, {"size", 2}}, "x"})}}})},
    };
    const struct {
        const char* style;
        int rows, maxW, units, knob;
    } cases[] = {{"CONSOLE", 9, 900, 1, 1}, {"COMPACT", 0, 760, 1, 0}, {"RACK", 0, 1100, 3, 1}, {"", 0, 1100, 3, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        Json d = before;
        zul::designer::autoLayoutDesign(c.style, d);
        EXPECT_EQ(d["layout"], "RACKSTRIP");
        for (const char* on : {"hierarchy", "sharedOut", "showOutput", "stripDividers"}) EXPECT_EQ(d[on], true) << on;
        EXPECT_EQ(d["stripRows"], c.rows);
        EXPECT_EQ(d["stripMaxW"], c.maxW);
        EXPECT_EQ(d["stripU"], c.units);
        EXPECT_EQ(d["knobSize"], c.knob);
        EXPECT_FALSE(d.contains("knobDiameter"));
        EXPECT_FALSE(d.contains("meterWidth"));
        EXPECT_EQ(d["slots"][0], "junk");
        EXPECT_EQ(d["slots"][1], (Json{{"key", "GATE"}, {"controls", Json::array({{{"param", "A"}}, "x"})}}));
        for (const char* kept : {"texts", "headerArrange", "stripLampPos"}) EXPECT_EQ(d[kept], before[kept]) << kept;
    }
}

TEST(PreviewSize, FitsTheLargerSideAndRounds) {
    EXPECT_EQ(zul::designer::previewPixels({900, 400}, {600, 300}), (zul::gfx::Size{600, 267}));
    EXPECT_EQ(zul::designer::previewPixels({900, 400}, {700, 700}), (zul::gfx::Size{700, 311}));
    EXPECT_EQ(zul::designer::previewPixels({900, 400}, {60, 60}), (zul::gfx::Size{60, 27}));  // below the panel's smallest zoom
    EXPECT_EQ(zul::designer::previewPixels({9, 400}, {600, 300}), (zul::gfx::Size{}));
    EXPECT_EQ(zul::designer::previewPixels({900, 400}, {0, 300}), (zul::gfx::Size{}));
}

}  // namespace

// Speckle, the wear-effects layer, plate wear and the soft shading steps.
#include "core/draw/faceplates/wear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/document/skins.h"
#include "core/draw/faceplates/random.h"
#include "core/face/ctl.h"
#include "core/face/wear.h"
#include "platform/gfx/path.h"
#include "tests/core/draw/faceplates/faceplate_test.h"

namespace {

using zul::Json;
using zul::gfx::Rect;
using zul::ui::hw::WearFlags;
using zul::test::colour;

// The plate's area is 80000 square points and its sides add up to 600. The counts expected below
// follow from these two figures, so a change of size means working them out again.
constexpr Rect kPlate{20, 30, 400, 200};
constexpr std::uint32_t kSeed = 0x34C65208u;

// The tests draw through ctx and read the result back from the log in rec. The log keeps growing
// until it is cleared, so a test that counts ops of several layers clears it between them.
class Wear : public zul::test::FaceplateTest {
protected:
    // The global design pointer may point at a local of the test that set it. Resetting it here
    // also covers a test that an ASSERT ended early, so the next one doesn't read a dead object.
    void TearDown() override { zul::ui::gDesignForWear = nullptr; }
    // Widths are matched as text, so the argument must be spelled as the log writes the number:
    // "0.5", not "0.50".
    int strokesOfWidth(std::string_view w) const { return count("stroke", "width", w); }
};

// The worked figures of a 400 × 200 plate.
TEST_F(Wear, CountsScaleWithTheArea) {
    // 400 × 200 / 40 = 2000 dots, each recorded as a fill of its own.
    zul::ui::hw::speckle(ctx, kPlate, kSeed, 40, 0.06, 1.4);
    EXPECT_EQ(rec.count("fill"), 2000) << "PAINTED speckle: one dot per 40 square points";
    rec.clear();

    // The flags stand in the order patina, chips, scratches. With chips alone, 600 / 26 = 23.08
    // gives 23 fills.
    zul::ui::hw::wearFlagsLayer(ctx, kPlate, {}, kSeed, WearFlags{false, true, false});
    EXPECT_EQ(rec.count("fill"), 23) << "chips: (w + h) / 26";
    rec.clear();
    // 80000 / 6500 = 12.3 gives 12, and the fixed 3 on top makes 15.
    zul::ui::hw::wearFlagsLayer(ctx, kPlate, {}, kSeed, WearFlags{false, false, true});
    EXPECT_EQ(rec.count("stroke"), 15) << "scratches: w·h / 6500 + 3";
    rec.clear();

    // At 0.6 one call draws three kinds of marks, told apart here by op and line width: thin
    // strokes, fills and a single wide stroke for the frame.
    zul::ui::hw::wear(ctx, kPlate, 0.6, kSeed);
    EXPECT_EQ(strokesOfWidth("0.5"), 19) << "hairlines";
    EXPECT_EQ(rec.count("fill"), 53) << "spots";
    // This has to be an ASSERT, because the lines below read frame[0], which doesn't exist if the
    // stroke is missing.
    ASSERT_EQ(strokesOfWidth("2.5"), 1) << "worn frame";
    const auto frame = ops("stroke", [](const auto& op) { return op.arg("width") == "2.5"; });
    // The frame's opacity is a tenth of the amount: 0.6 gives 0.06 here, and 0.9 gives 0.09 in the
    // design test.
    EXPECT_EQ(frame[0]->arg("color"), colour(0xC8C2B4, 0.06));
    EXPECT_EQ(frame[0]->arg("path"), zul::gfx::Path::rect(kPlate.inset(1.5, 1.5)).describe());
    // Each saved graphics state must be restored by the end of the call, or its clip would leak
    // into whatever is drawn next.
    EXPECT_EQ(rec.saveDepth(), 0);
}

// These calls must leave the log quite empty. Even a save or a clip with nothing drawn inside it
// would fail the test.
TEST_F(Wear, NothingForZeroAmountOrTooSmallAreas) {
    zul::ui::hw::wear(ctx, kPlate, 0, kSeed);
    zul::ui::hw::wear(ctx, kPlate, -1, kSeed);
    // 5 × 5 = 25 square points is less than the 40 that one dot stands for, so no dot is drawn.
    zul::ui::hw::speckle(ctx, {0, 0, 5, 5}, kSeed, 40, 0.06, 1.4);
    zul::ui::hw::wearFlagsLayer(ctx, kPlate, {}, kSeed, WearFlags{});
    EXPECT_TRUE(rec.ops().empty()) << rec.log();
}

// The test runs the same generator beside the drawing and predicts each dot from it. This pins the
// order of draws and the use of the bits, so a change to either shows up as a moved or recoloured
// dot.
TEST_F(Wear, SpeckleDotsFollowTheirOwnStateStepByStep) {
    const Rect r{0, 0, 100, 50};
    zul::ui::hw::speckle(ctx, r, 0, 40, 0.06, 1.4);
    const auto dots = ops("fill");
    ASSERT_EQ(dots.size(), 125u);
    // An xorshift state of 0 stays 0 for good, and all dots would fall on one spot. Forcing the
    // seed odd rules that out.
    std::uint32_t s = 1;  // seed 0 is forced odd
    int white = 0;
    for (const auto* dot : dots) {
        // One step per dot supplies everything: the lowest bit picks white or black, the state
        // modulo 10000 gives x, and the state shifted down by 14 gives y.
        zul::ui::hw::xorshift32(s);
        const bool odd = s & 1u;
        white += odd;
        EXPECT_EQ(dot->arg("color"), colour(odd ? 0xFFFFFF : 0x000000, 0.06));
        const Rect b = zul::test::pathBounds(dot->arg("path"));
        // The drawn position is the left edge of the dot's bounds, not its centre. The tolerance
        // is just over half of 0.01, which leaves room for coordinates rounded to two decimals.
        EXPECT_NEAR(b.x, (s % 10000) / 10000.0 * 100, 0.0051);
        EXPECT_NEAR(b.y, ((s >> 14) % 10000) / 10000.0 * 50, 0.0051);
        EXPECT_NEAR(b.w, 1.4, 0.0051);
    }
    // The range is wide on purpose: of 125 dots, both colours must turn up in fair numbers, but no
    // exact split is asked for.
    EXPECT_GT(white, 20);
    EXPECT_LT(white, 105);
}

// Chips and scratches draw from one generator, chips first. The scratches therefore keep their
// number but change their places when chips are switched on.
TEST_F(Wear, ScratchesContinueAfterTheChips) {
    zul::ui::hw::wearFlagsLayer(ctx, kPlate, {}, kSeed, WearFlags{false, false, true});
    const auto alone = ops("stroke");
    ASSERT_FALSE(alone.empty());
    // Alone, the first scratch starts at the first two draws of the unadvanced state.
    zul::ui::hw::XorShift32 rng(kSeed * 0x85EBCA77u + 0xFA11u);
    // Declarators in one statement are evaluated from left to right, so u1 is surely the first
    // draw and u2 the second. As two arguments of one call their order would be open.
    const double u1 = rng.uniform(100000), u2 = rng.uniform(100000);
    // The text is copied because the log is cleared before the comparison at the end, and the op
    // it came from goes with it.
    const std::string path = alone[0]->arg("path");
    // Just the starting point is compared: everything before the first " L" of the path. The rest
    // of the scratch depends on later draws.
    EXPECT_EQ(path.substr(0, path.find(" L")), "M " + zul::gfx::Recorder::num(kPlate.x + u1 * kPlate.w) + " " +
                                                   zul::gfx::Recorder::num(kPlate.y + u2 * kPlate.h));

    rec.clear();
    zul::ui::hw::wearFlagsLayer(ctx, kPlate, {}, kSeed, WearFlags{false, true, true});
    const auto after = ops("stroke");
    ASSERT_EQ(after.size(), alone.size());
    EXPECT_NE(after[0]->arg("path"), path) << "switching chips on moves the scratches";
}

// One clip serves the whole layer, and each control gets its own gradient round its centre.
TEST_F(Wear, FlagsLayerClipsToRadius4AndShadesEachControl) {
    std::vector<zul::ui::Ctl> ctls(2);
    ctls[0].c = {100, 100}, ctls[0].r = 20;
    ctls[1].c = {300, 120}, ctls[1].r = 12;
    zul::ui::hw::wearFlagsLayer(ctx, kPlate, ctls, kSeed, WearFlags{true, false, false});
    const auto clips = ops("clip");
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0]->arg("path"), zul::gfx::Path::roundedRect(kPlate, 4).describe());
    const auto patina = ops("drawRadialGradient");
    ASSERT_EQ(patina.size(), 2u);
    EXPECT_EQ(patina[0]->arg("c0"), "100,100");
    // The inner radius is 0.2 times the control's radius, 0.2 × 20 = 4. The outer one is 2.4 times
    // it: 48 for radius 20 and 28.8 for radius 12.
    EXPECT_EQ(patina[0]->arg("r0"), "4");
    EXPECT_EQ(patina[0]->arg("r1"), "48");
    EXPECT_EQ(patina[1]->arg("r1"), "28.8");
    // Without extension nothing is painted outside the outer circle, so the shade of one control
    // ends there instead of covering the plate.
    EXPECT_EQ(patina[0]->arg("extend"), "none");
    EXPECT_EQ(patina[0]->arg("stops"),
              "0:" + colour(0x0C0A08, 0.22) + " 0.6:" + colour(0x0C0A08, 0.11) + " 1:" + colour(0x0C0A08, 0));
    EXPECT_EQ(rec.saveDepth(), 0);
}

// A numeric plateWear in the design wins over the skin, even when it is 0. A missing design, a
// missing key or a text falls back to the skin's default.
TEST_F(Wear, DesignKeysAndSkinDefaults) {
    const zul::ui::Skin& brown = zul::ui::skinNamed("VINTAGE BROWN");
    const zul::ui::Skin& navy = zul::ui::skinNamed("VINTAGE NAVY");
    const zul::ui::Skin& original = zul::ui::skinNamed("ORIGINAL LOOK");
    struct Case {
        Json design;
        const zul::ui::Skin* skin;
        double amount;
    };
    const Case cases[] = {
        {Json(), &brown, 0.6},
        {Json::object(), &navy, 0.6},
        {Json::object(), &original, 0},
        {Json{{"plateWear", 0}}, &brown, 0},
        {Json{{"plateWear", 0.9}}, &original, 0.9},
        {Json{{"plateWear", "0.9"}}, &navy, 0.6},
    };
    for (const Case& c : cases) {
        // The null Json in the first case stands for having no design at all, while the empty
        // object stands for a design without the key. Both must give the skin's value.
        const Json* design = c.design.is_null() ? nullptr : &c.design;
        EXPECT_DOUBLE_EQ(zul::ui::hw::plateWearAmount(design, *c.skin), c.amount) << c.design.dump() << " " << c.skin->name;
    }

    // A flag may be a boolean or a number, so 1 switches chips on, but a text counts as off.
    const Json flags{{"fxPatina", true}, {"fxChips", 1}, {"fxScratches", "yes"}};
    const WearFlags f = zul::ui::hw::wearFlags(&flags);
    EXPECT_TRUE(f.patina);
    EXPECT_TRUE(f.chips);
    EXPECT_FALSE(f.scratches) << "a text is no number";
    // 0 and false both mean off, and so does fxScratches, which is absent here. A null design
    // gives no flags either.
    const Json off{{"fxPatina", 0}, {"fxChips", false}};
    EXPECT_FALSE(zul::ui::hw::wearFlags(&off).any());
    EXPECT_FALSE(zul::ui::hw::wearFlags(nullptr).any());
}

TEST_F(Wear, LayersReadThePanelsDesign) {
    const Json design{{"fxScratches", true}, {"plateWear", 0.9}};
    zul::ui::gDesignForWear = &design;
    // This skin's own wear is 0, so the 0.9 seen below can come from the design alone.
    zul::ui::hw::drawWearLayers(ctx, kPlate, 10, {}, zul::ui::skinNamed("ORIGINAL LOOK"), kSeed);
    const auto clips = ops("clip");
    // The order matters too: the effects layer clips first with its fixed radius 4, then the plate
    // wear with the radius passed in.
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0]->arg("path"), zul::gfx::Path::roundedRect(kPlate, 4).describe());
    EXPECT_EQ(clips[1]->arg("path"), zul::gfx::Path::roundedRect(kPlate, 10).describe())
        << "plate wear: the plate's radius";
    EXPECT_EQ(count("stroke", "color", colour(0xC8C2B4, 0.09)), 1) << "the frame of wear 0.9";
    // The plate wear's own state is seed ^ 0xBADA55 (| 1): it equals a direct call.
    rec.clear();
    zul::ui::hw::plateWearLayer(ctx, kPlate, 10, 0.9, kSeed);
    const std::string layered = rec.log();
    rec.clear();
    {
        // The block ends the saved state before the log is read, so the closing restore is in the
        // log as well, as it is in the layer's own.
        zul::gfx::SaveState s(rec);
        rec.clip(zul::gfx::Path::roundedRect(kPlate, 10));
        // 0x34C65208 ^ 0xBADA55 = 0x347C885D, which is odd already, so forcing the lowest bit
        // changes nothing for this seed.
        zul::ui::hw::wear(ctx, kPlate, 0.9, kSeed ^ 0xBADA55u);
    }
    EXPECT_EQ(rec.log(), layered);

    rec.clear();
    zul::ui::gDesignForWear = nullptr;
    zul::ui::hw::drawWearLayers(ctx, kPlate, 5, {}, zul::ui::skinNamed("VINTAGE NAVY"), kSeed);
    EXPECT_EQ(count("stroke", "color", colour(0xC8C2B4, 0.06)), 1) << "no design: the skin's 0.6";
    EXPECT_EQ(count("stroke", "width", "0.7"), 0) << "no design: no wear effects";
}

TEST_F(Wear, SoftShadingSteps) {
    zul::ui::hw::patinaSpot(ctx, {50, 60}, 40, 0.2);
    auto spot = ops("drawRadialGradient");
    ASSERT_EQ(spot.size(), 1u);
    // Called directly, the inner radius is 0.15 × 40 = 6. The opacity falls to half at 0.6 of the
    // way and to nothing at the edge.
    EXPECT_EQ(spot[0]->arg("r0"), "6");
    EXPECT_EQ(spot[0]->arg("r1"), "40");
    EXPECT_EQ(spot[0]->arg("stops"),
              "0:" + colour(0x0C0A08, 0.2) + " 0.6:" + colour(0x0C0A08, 0.1) + " 1:" + colour(0x0C0A08, 0));
    rec.clear();

    zul::ui::hw::softBlotch(ctx, {100, 80}, 40, 10, 0xD7DCE6, 0.3);
    const auto blotch = ops("drawRadialGradient");
    ASSERT_EQ(blotch.size(), 1u);
    EXPECT_EQ(blotch[0]->arg("r1"), "40");
    EXPECT_EQ(blotch[0]->arg("extend"), "none");
    // Its circle is squeezed into an ellipse with half-axes 40 and 10 round the centre.
    const auto& m = blotch[0]->ctm;
    // The transform keeps x and scales y by 10 / 40 = 0.25: a point 40 to the right lands at 100 +
    // 40 = 140, a point 40 down at 80 + 10 = 90.
    EXPECT_EQ(m.map({40, 0}), (zul::gfx::Point{140, 80}));
    EXPECT_EQ(m.map({0, 40}), (zul::gfx::Point{100, 90}));
    EXPECT_EQ(rec.saveDepth(), 0);
    rec.clear();

    zul::ui::hw::twoColourFill(ctx, {0, 0, 10, 10}, 0x1A1A1A, 0x0C0C0C);
    const auto fill = ops("fillLinearGradient");
    ASSERT_EQ(fill.size(), 1u);
    EXPECT_EQ(fill[0]->arg("angle"), "-90") << "first colour on the bottom edge";
    EXPECT_EQ(fill[0]->arg("stops"), "0:#1A1A1A 1:#0C0C0C");
}

}  // namespace

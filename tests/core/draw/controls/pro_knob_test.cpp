// Hardware knob styles: routing of every code, scale marks, value arcs, cap
// tint, and the hardware bodies and their primitives.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "core/document/style_tables.h"
#include "core/draw/controls/hardware_knob.h"
#include "core/draw/controls/hw_primitives.h"
#include "core/draw/controls/photo_knobs.h"
#include "core/draw/controls/primitives.h"
#include "core/draw/controls/pro_knob.h"
#include "tests/core/draw/controls/kit_test.h"

namespace {

using zul::gfx::Point;
using zul::ui::hw::KnobFamily;
using zul::test::circle;
using zul::test::color;
using zul::test::pathPoints;

constexpr Point kProKnobC{300, 300};
// Marks are found by their colour, so this must differ from the colours the bodies use themselves,
// or the counts of marks would include parts of the knob.
constexpr int kTick = 0x123456;
constexpr int kArc = 0x00C0FF;

// Unlike the power tests, knob() draws straight into the recorder without clearing it. Counts
// therefore add up over calls, and a test that looks at one knob must call rec.clear() first.
class ProKnobTest : public zul::test::KitTest {
protected:
    // A cap or arc of -1 means that no colour is given; 0 would be black, not none. The colour of
    // the ticks is the same throughout, so marks() can find them.
    void knob(int style, double r, float v, int cap = -1, int arc = -1, bool bipolar = false, int ticks = 11) {
        zul::ui::hw::drawProKnob(ctx, style, kProKnobC, r, v, cap, kTick, arc, bipolar, ticks);
    }
    // Major marks are stroked at alpha 0.85 and minor ones at 0.6, so the alpha alone tells them
    // apart.
    std::size_t marks(double alpha) const { return opsWith("stroke", "color", color(kTick, alpha)).size(); }
    std::size_t blendFills() const {
        std::size_t n = 0;
        // Adds 1 for each fill with a blend mode other than Normal. The cap tint is made of such
        // fills, so zero means that no tint was laid.
        for (const auto* op : ops("fill")) n += op->blend != zul::gfx::Blend::Normal;
        return n;
    }
};

// Pins the route of every hardware code to a table written out by hand. A changed route fails here
// by name, and a new style needs a row here as well.
TEST_F(ProKnobTest, EveryTableCodeHasItsRoute) {
    // defaultColor is -1 where the style has none. tint is the radius of the tinted cap as a
    // fraction of r, with 0 for no tint. body counts for the Vector family alone and is filled
    // with 0 elsewhere.
    struct Expect {
        KnobFamily family;
        int body;
        int defaultColor;
        double tint;
        const void* routine;
    };
    // The photo routines come in two signatures, with and without a colour. Casting both to one
    // pointer type lets a single column hold them for comparison; C++ makes this cast
    // conditionally supported.
    const auto fn = [](auto f) { return reinterpret_cast<const void*>(f); };
    const std::map<int, Expect> expected = {
        {100, {KnobFamily::Vector, 100, 0x8E949B, 0, nullptr}},
        {101, {KnobFamily::Vector, 101, 0xB8282E, 0, nullptr}},
        {102, {KnobFamily::Vector, 102, 0x2F6FD0, 0, nullptr}},
        {103, {KnobFamily::Vector, 103, -1, 0, nullptr}},
        {104, {KnobFamily::Vector, 104, -1, 0, nullptr}},
        {105, {KnobFamily::Vector, 105, -1, 0, nullptr}},
        {106, {KnobFamily::Vector, 106, -1, 0, nullptr}},
        {107, {KnobFamily::Vector, 107, -1, 0, nullptr}},
        {108, {KnobFamily::Hardware, 0, -1, 0.62, nullptr}},
        {109, {KnobFamily::Hardware, 0, -1, 0.62, nullptr}},
        {110, {KnobFamily::Hardware, 0, -1, 0.62, nullptr}},
        {111, {KnobFamily::Hardware, 0, -1, 0.62, nullptr}},
        {112, {KnobFamily::Hardware, 0, -1, 0.62, nullptr}},
        {114, {KnobFamily::Bakelite, 0, -1, 0.62, nullptr}},
        {116, {KnobFamily::Photo, 0, 0x1F528E, 0, fn(zul::ui::photo::britishKnob)}},
        {117, {KnobFamily::Photo, 0, -1, 0.62, fn(zul::ui::photo::modularKnob)}},
        {118, {KnobFamily::Photo, 0, -1, 0.62, fn(zul::ui::photo::passiveKnob)}},
        {119, {KnobFamily::Photo, 0, 0xC72E2E, 0, fn(zul::ui::photo::studioKnob)}},
        {120, {KnobFamily::Hardware, 0, -1, 0.62, nullptr}},
        {121, {KnobFamily::Photo, 0, -1, 0.62, fn(zul::ui::photo::americanKnob)}},
        {122, {KnobFamily::Photo, 0, -1, 0.62, fn(zul::ui::photo::tessivoPreampKnob)}},
        {123, {KnobFamily::Photo, 0, -1, 0.62, fn(zul::ui::photo::tessivoConcentricKnob)}},
        {124, {KnobFamily::Photo, 0, -1, 0.62, fn(zul::ui::photo::tessivoBrassInlayKnob)}},
        {125, {KnobFamily::Photo, 0, -1, 0.62, fn(zul::ui::photo::tessivoCompactKnob)}},
        {126, {KnobFamily::Photo, 0, -1, 0.5, fn(zul::ui::photo::chronoHeavyKnob)}},
        {127, {KnobFamily::Photo, 0, -1, 0.5, fn(zul::ui::photo::m76b::scallopedBrassKnob)}},
        {129, {KnobFamily::Photo, 0, 0x7C1D22, 0, fn(zul::ui::photo::brit73::scallopedKnob)}},
        {130, {KnobFamily::Photo, 0, 0x264970, 0, fn(zul::ui::photo::brit73::dualScallopedKnob)}},
        {131, {KnobFamily::Photo, 0, 0xEF4444, 0, fn(zul::ui::photo::g4000::busKnob)}},
        {1105, {KnobFamily::Hardware, 0, -1, 0.62, nullptr}},  // callers pass 105 with an arc
    };
    int hardwareRows = 0;
    for (const auto& row : zul::ui::knobStyles()) {
        // Codes below 100 are not hardware styles and have no row in the map.
        if (row.code < 100) continue;
        ++hardwareRows;
        const auto it = expected.find(row.code);
        // This must stop the test, because the iterator is dereferenced right after and end() must
        // not be.
        ASSERT_NE(it, expected.end()) << row.name;
        const zul::ui::hw::KnobRoute route = zul::ui::hw::knobRoute(row.code);
        const Expect& e = it->second;
        EXPECT_EQ(route.code, row.code) << row.name;
        EXPECT_EQ(route.family, e.family) << row.name;
        if (e.family == KnobFamily::Vector) {
            EXPECT_EQ(route.body, e.body) << row.name;
        }
        EXPECT_EQ(route.defaultColor, e.defaultColor) << row.name;
        EXPECT_EQ(route.tint, e.tint) << row.name;
        // A route carries its routine in one of two members according to the signature. Whichever
        // is set is compared, and a route with neither must expect null.
        const void* routine = route.photo ? fn(route.photo) : route.photoColored ? fn(route.photoColored) : nullptr;
        EXPECT_EQ(routine, e.routine) << row.name;
        if (e.family == KnobFamily::Photo) {
            // The two facts must go together: a photo style has a default colour exactly when its
            // routine takes one. Such a style paints its cap itself, and its rows have a tint of
            // 0.
            EXPECT_EQ(route.photoColored != nullptr, e.defaultColor >= 0) << row.name;
        }
    }
    // The loop shows that each code in the style table has an expected row. Equal counts then show
    // the reverse, that no expected row has lost its style, as long as the codes in the table are
    // unique.
    EXPECT_EQ(hardwareRows, static_cast<int>(expected.size()));

    // Codes without a row.
    for (int code : {113, 115, 128}) EXPECT_EQ(zul::ui::hw::knobRoute(code).code, 118);
    // Codes without a row still get something to draw: above the listed range the Hardware family,
    // below 100 vector body 107, negative codes included.
    EXPECT_EQ(zul::ui::hw::knobRoute(132).family, KnobFamily::Hardware);
    EXPECT_EQ(zul::ui::hw::knobRoute(99).body, 107);
    EXPECT_EQ(zul::ui::hw::knobRoute(-5).body, 107);
}

// Compared both with and without a cap colour, because the tint is looked up by code too. A code
// remapped for its body but not for its tint would pass the first comparison and fail the second.
TEST_F(ProKnobTest, RemappedCodesDrawExactlyAs118) {
    const std::string plain = logOf([&] { knob(118, 24, 0.3f); });
    const std::string tinted = logOf([&] { knob(118, 24, 0.3f, 0x00FF00); });
    for (int code : {113, 115, 128}) {
        EXPECT_EQ(logOf([&] { knob(code, 24, 0.3f); }), plain) << code;
        EXPECT_EQ(logOf([&] { knob(code, 24, 0.3f, 0x00FF00); }), tinted) << code;
    }
}

TEST_F(ProKnobTest, ValuesAreClampedAndHalfPointsUp) {
    // The list has codes from all four families. An arc colour is passed so that on the vector
    // bodies the value arc is held to the range along with the pointer.
    for (int code : {100, 104, 107, 108, 109, 114, 118, 120}) {
        EXPECT_EQ(logOf([&] { knob(code, 24, -0.5f, -1, kArc); }), logOf([&] { knob(code, 24, 0.0f, -1, kArc); }))
            << code;
        EXPECT_EQ(logOf([&] { knob(code, 24, 1.7f, -1, kArc); }), logOf([&] { knob(code, 24, 1.0f, -1, kArc); }))
            << code;
    }
    // Body 105's white pointer at 0.5 runs straight up from 0.3r to 0.86r.
    knob(105, 30, 0.5f);
    // The body must have exactly one opaque white stroke, or the pointer could not be told from
    // other parts.
    const auto pointer = opsWith("stroke", "color", "#FFFFFF");
    ASSERT_EQ(pointer.size(), 1u);
    const auto pts = pathPoints(pointer[0]->arg("path"));
    // Travel runs from -135 to +135 degrees with 0 straight up, so a value of 0.5 leaves x at 300.
    // The pointer goes from y = 291 to y = 274.2, since 0.86 * 30 = 25.8.
    EXPECT_NEAR(pts[0].x, 300, 1e-9);
    EXPECT_NEAR(pts[0].y, 300 - 9, 0.01);
    EXPECT_NEAR(pts[1].y, 300 - 25.8, 0.01);
}

TEST_F(ProKnobTest, ValueArcOnlyOnVectorBodies) {
    knob(100, 30, 0.75f);
    EXPECT_TRUE(opsWith("stroke", "color", "#000000@0.35").empty()) << "no arc colour, no track";

    // One code each from the Hardware, Bakelite and Photo families; all three must ignore the arc
    // colour.
    for (int code : {109, 114, 118}) {
        rec.clear();
        knob(code, 30, 0.75f, -1, kArc);
        EXPECT_TRUE(opsWith("stroke", "color", color(kArc)).empty()) << code;
    }

    rec.clear();
    knob(100, 30, 0.75f, -1, kArc);
    const auto arc = opsWith("stroke", "color", color(kArc));
    ASSERT_EQ(arc.size(), 1u);
    EXPECT_EQ(arc[0]->arg("width"), "2.2");
    const auto a = pathPoints(arc[0]->arg("path"));
    // The arc lies outside the body, at 1.12 * 30 = 33.6.
    const double R = 1.12 * 30;
    // Angles are measured clockwise from straight up, so sine gives x. The start at -135 degrees
    // is x = 276.24, and the value 0.75 is 0.75 * 270 - 135 = 67.5 degrees, or x = 331.04.
    EXPECT_NEAR(a.front().x, 300 - R * std::sin(zul::ui::kit::radians(135)), 0.01) << "from the start of travel";
    EXPECT_NEAR(a.back().x, 300 + R * std::sin(zul::ui::kit::radians(67.5)), 0.01) << "to the pointer";

    // Bipolar: from the top to the pointer on either side.
    for (float v : {0.25f, 0.75f}) {
        rec.clear();
        knob(100, 30, v, -1, kArc, true);
        const auto b = pathPoints(opsWith("stroke", "color", color(kArc))[0]->arg("path"));
        const Point top{300, 300 - R};
        // The arc is recorded in order of rising angle. At 0.25 it runs from -67.5 degrees to 0
        // and ends at the top; at 0.75 it runs from 0 to 67.5 and starts there.
        const Point& atTop = v < 0.5f ? b.back() : b.front();
        EXPECT_NEAR(atTop.x, top.x, 0.01);
        EXPECT_NEAR(atTop.y, top.y, 0.01);
    }
}

TEST_F(ProKnobTest, ScaleModesChooseTheMarks) {
    // Mode 0: ticks; 1 or less gives eleven, the ends major.
    knob(107, 30, 0.5f, -1, -1, false, 1);
    // A tick count of 1 could not be spread over the travel, so eleven are drawn: two major ones
    // at the ends and nine minor ones between.
    EXPECT_EQ(marks(0.85), 2u);
    EXPECT_EQ(marks(0.6), 9u);

    // Twelve ticks 270/11 degrees apart; bipolar makes index 6 major too.
    rec.clear();
    knob(107, 30, 0.5f, -1, -1, true, 12);
    const auto major = opsWith("stroke", "color", color(kTick, 0.85));
    // The major marks are recorded in order of angle, so the middle one is at index 1.
    ASSERT_EQ(major.size(), 3u);
    const auto centre = pathPoints(major[1]->arg("path"));
    // An even count has no mark straight up. Index 6 of twelve stands at 147.27 - 135 = 12.27
    // degrees, a little to the right of the top, and its inner end is at x = 307.40.
    const double a6 = zul::ui::kit::radians(6 * 270.0 / 11 - 135);
    EXPECT_NEAR(centre[0].x, 300 + 1.16 * 30 * std::sin(a6), 0.01);
    EXPECT_EQ(major[1]->arg("width"), "1.4");

    // The mode is a setting reached through the context. It stays in force for the knobs that
    // follow and is not part of the recording that rec.clear() empties, so each step sets it anew.
    zul::ui::hw::knobScaleMode(ctx) = 1;
    rec.clear();
    knob(109, 30, 0.5f, -1, -1, false, 3);
    // Mode 1 draws filled dots, eleven of them, although three ticks were asked for.
    EXPECT_EQ(opsWith("fill", "color", color(kTick, 0.75)).size(), 11u);

    zul::ui::hw::knobScaleMode(ctx) = 2;
    rec.clear();
    knob(109, 30, 0.5f, -1, -1, false, 3);
    // Mode 2 writes numbers, again eleven whatever the tick count, and the last one reads "10".
    // Their size of 10.8 is 0.36 of the radius of 30.
    EXPECT_EQ(ops("drawText").size(), 11u);
    EXPECT_EQ(ops("drawText").back()->arg("text"), "10");
    EXPECT_EQ(ops("drawText").back()->arg("size"), "10.8");

    for (int mode : {3, 4}) {
        zul::ui::hw::knobScaleMode(ctx) = mode;
        rec.clear();
        knob(109, 30, 0.5f);
        EXPECT_EQ(marks(0.85) + marks(0.6) + ops("drawText").size(), 0u) << mode;
    }

    // 114 always draws ticks; no ticks means no marks at all.
    zul::ui::hw::knobScaleMode(ctx) = 2;
    rec.clear();
    knob(114, 30, 0.5f);
    // The mode still asks for numbers here, yet 114 draws its eleven ticks and no text.
    EXPECT_EQ(marks(0.85) + marks(0.6), 11u);
    EXPECT_EQ(ops("drawText").size(), 0u);
    zul::ui::hw::knobScaleMode(ctx) = 0;
    rec.clear();
    // Both knobs go into one recording, and a total of zero then holds for each of them. A count
    // of 0 means no marks, unlike 1, which gives eleven.
    knob(114, 30, 0.5f, -1, -1, false, 0);
    knob(109, 30, 0.5f, -1, -1, false, 0);
    EXPECT_EQ(marks(0.85) + marks(0.6), 0u);
}

TEST_F(ProKnobTest, CapTintFollowsTheStyle) {
    // 101 without a cap colour: its cap from the default red, no tint.
    knob(101, 30, 0.5f);
    // The cap is shaded from the base colour mixed 30% towards white to the same colour mixed 30%
    // towards black, so changing the default red moves both stops.
    const int light = zul::ui::hw::mix(0xB8282E, 0xFFFFFF, 0.3), dark = zul::ui::hw::mix(0xB8282E, 0x000000, 0.3);
    EXPECT_EQ(opsWith("fillLinearGradient", "stops", "0:" + color(light) + " 1:" + color(dark)).size(), 1u);
    EXPECT_EQ(blendFills(), 0u);

    struct Case {
        int style;
        double radius;  // fraction of r, 0 = none
    };
    // The styles with radius 0 are those whose route has no tint. The others must use the radius
    // from their route: 0.62 * 30 = 18.6 or 0.5 * 30 = 15.
    for (const Case c : {Case{109, 0.62}, Case{127, 0.5}, Case{126, 0.5}, Case{114, 0.62}, Case{104, 0},
                         Case{116, 0}, Case{131, 0}}) {
        rec.clear();
        knob(c.style, 30, 0.5f, 0x00FF00);
        if (c.radius == 0) {
            EXPECT_EQ(blendFills(), 0u) << c.style;
            continue;
        }
        const auto fills = ops("fill");
        // Guards the subtraction below: size() is unsigned, so with fewer than two fills the index
        // would wrap round to a huge number.
        ASSERT_GE(fills.size(), 2u);
        // The tint goes over the finished body, so its two fills must be the last ones recorded.
        // Anything filled after them would cover the tint or be left without it.
        const auto* colorFill = fills[fills.size() - 2];
        const auto* screenFill = fills.back();
        // The Color mode takes hue and saturation from the tint and keeps the brightness beneath,
        // so the shading of the cap survives. That alone would leave a black cap black, and the
        // Screen fill after it adds light.
        EXPECT_EQ(colorFill->blend, zul::gfx::Blend::Color) << c.style;
        EXPECT_EQ(colorFill->arg("color"), "#00FF00@0.9");
        EXPECT_EQ(screenFill->blend, zul::gfx::Blend::Screen);
        EXPECT_EQ(screenFill->arg("color"), "#00FF00@0.42");
        // The last clip must be the cap circle, which keeps the tint off the skirt and the panel
        // around it.
        EXPECT_EQ(ops("clip").back()->arg("path"), circle(kProKnobC, c.radius * 30)) << c.style;
    }

    // The raw entry never tints.
    rec.clear();
    // The route of 108 has a tint of 0.62 and a cap colour is passed, so a tint here could come
    // from nothing but the raw entry itself.
    zul::ui::hw::drawProKnobRaw(ctx, 108, kProKnobC, 30, 0.5f, 0x00FF00, kTick, -1, false, 11);
    EXPECT_EQ(blendFills(), 0u);
}

TEST_F(ProKnobTest, BipolarMarksTheCentreOfPhotoRealKnobsOnly) {
    knob(118, 30, 0.5f, -1, -1, true);
    // The dot stands straight above the knob at y = 300 - 34.8 = 265.2, where the middle of the
    // travel lies.
    EXPECT_EQ(opsWith("fill", "path", circle({300, 300 - 1.16 * 30}, 1.8)).size(), 1u);
    EXPECT_EQ(opsWith("fill", "color", "#FBBF24").size(), 1u);
    for (int code : {109, 100}) {
        rec.clear();
        knob(code, 30, 0.5f, -1, -1, true);
        EXPECT_TRUE(opsWith("fill", "color", "#FBBF24").empty()) << code;
    }
}

using HardwareKnobTest = zul::test::KitTest;

// Here the code picks a hardware body directly, without the routing. 114 and 119 are valid knob
// styles but belong to other families, and 113 is not remapped to 118 at this level, so all of
// them fall back to body 109.
TEST_F(HardwareKnobTest, UnknownCodesDrawTheFlutedBakeliteBody) {
    const auto draw = [&](int code) {
        return logOf([&] { zul::ui::hw::drawHardwareKnob(ctx, code, kProKnobC, 20, 0.4f, 0x123456); });
    };
    const std::string fluted = draw(109);
    for (int code : {113, 114, 119, 0, 999}) EXPECT_EQ(draw(code), fluted) << code;
    // Shows that the code does matter; if every code drew the same body, the comparisons above
    // would prove nothing.
    EXPECT_NE(draw(108), fluted);
    EXPECT_EQ(logOf([&] { zul::ui::hw::drawHardwareKnob(ctx, 110, kProKnobC, 20, 0.4f, 0); }), draw(110)) << "colour unused";
}

// The outline points of a body's first filled path after the drop shadow.
std::vector<Point> outlineOf(zul::gfx::Context& ctx, int code, float v, zul::gfx::Recorder& rec) {
    // rec must be the recorder behind ctx. It is emptied first so that index 0 belongs to this
    // body, and the points are returned by value, so they outlive the next call.
    rec.clear();
    zul::ui::hw::drawHardwareKnob(ctx, code, kProKnobC, 20, v, -1);
    return pathPoints(rec.find("fillLinearGradient")[0]->arg("path"));
}

TEST_F(HardwareKnobTest, ScallopsTurnWithTheValueAndFlutesStayFixed) {
    // Distance from the knob's centre. It does not change when the outline is turned, so two
    // positions can be compared point by point.
    const auto radius = [](Point p) { return std::hypot(p.x - kProKnobC.x, p.y - kProKnobC.y); };
    const auto at0 = outlineOf(ctx, 120, 0.0f, rec);
    const auto at1 = outlineOf(ctx, 120, 1.0f, rec);
    // The outline has 280 steps of 360 / 280 = 1.286 degrees, and the last point closes it on the
    // first. The comparison below wraps at 280 to leave that repeated point out.
    ASSERT_EQ(at0.size(), 281u);
    // 270° is 210 of the 280 steps: the pattern at value 1 is the one at 0 turned.
    for (int i = 0; i < 280; ++i) EXPECT_NEAR(radius(at1[(i + 210) % 280]), radius(at0[i]), 0.02) << i;
    // A full lobe under the pointer: at −135° (step 175) for value 0, +135° (step 105) for value 1.
    EXPECT_NEAR(radius(at0[175]), 20, 0.01);
    EXPECT_NEAR(radius(at1[105]), 20, 0.01);
    // The hollows reach in to 16, which is 0.8r. The tolerance is wider here because the sampled
    // steps need not fall exactly on the bottom of a hollow.
    double deepest = 20;
    for (const Point& p : at0) deepest = std::min(deepest, radius(p));
    EXPECT_NEAR(deepest, 16, 0.05);

    // The fluted outline must be the same point for point at any value; on this body something
    // other than the outline has to show the position.
    EXPECT_EQ(outlineOf(ctx, 109, 0.0f, rec), outlineOf(ctx, 109, 0.8f, rec));
    EXPECT_NEAR(radius(outlineOf(ctx, 109, 0.3f, rec)[0]), 20, 1e-9) << "a ridge straight up";
}

TEST_F(HardwareKnobTest, PrimitivesMixKnurlAndBrush) {
    // Half of 255 is 127.5 and comes out as 128, or 0x80, so channels are rounded and not cut off.
    // At 0 and 1 the two colours must come back exactly.
    EXPECT_EQ(zul::ui::hw::mix(0x000000, 0xFFFFFF, 0.5), 0x808080);
    EXPECT_EQ(zul::ui::hw::mix(0x123456, 0xFEDCBA, 0), 0x123456);
    EXPECT_EQ(zul::ui::hw::mix(0x123456, 0xFEDCBA, 1), 0xFEDCBA);
    EXPECT_EQ(zul::ui::hw::mix(0x7F123456, 0x7F123456, 0.3), 0x123456) << "top byte dropped";

    // A count of zero must draw nothing at all, not even an empty path.
    zul::ui::hw::knurl(ctx, kProKnobC, 20, 0, 3, zul::gfx::kBlack, zul::gfx::kWhite);
    EXPECT_TRUE(rec.ops().empty());
    zul::ui::hw::knurl(ctx, kProKnobC, 20, 8, 3, zul::gfx::kBlack, zul::gfx::kWhite);
    // Each of the eight ridges is drawn with two strokes, one 0.9 wide and one 0.6 wide.
    EXPECT_EQ(opsWith("stroke", "width", "0.9").size(), 8u);
    EXPECT_EQ(opsWith("stroke", "width", "0.6").size(), 8u);

    // Brushed disc: the brightest wedges centre nearest 45° and 225° (upper right, lower left).
    rec.clear();
    zul::ui::hw::brushedDisc(ctx, kProKnobC, 20, 0x404040, 0xF0F0F0);
    const auto wedges = ops("fill");
    // The disc is made of 72 wedges of 5 degrees each, and no other fill may be recorded, because
    // the index of a fill is used as its place round the disc.
    ASSERT_EQ(wedges.size(), 72u);
    int best = 0;  // greys: "#RRGGBB" texts order as their levels
    for (int i = 1; i < 72; ++i) {
        // The comparison is strict, so among equally bright wedges the first one is kept.
        if (wedges[i]->arg("color") > wedges[best]->arg("color")) best = i;
    }
    // Wedge centres lie at 2.5, 7.5 and so on, so none falls on 45 itself. Wedges 8 and 9 have
    // their centres at 42.5 and 47.5, which is why the check allows 2.5 degrees to either side.
    const double mid = (best + 0.5) * 5;
    EXPECT_TRUE(std::abs(mid - 45) <= 2.5 || std::abs(mid - 225) <= 2.5) << mid;
    EXPECT_EQ(opsWith("stroke", "width", "0.4").size(), 6u);
}

}  // namespace

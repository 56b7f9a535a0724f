// Controls of a brick, meter sources and the input and output bricks.
#include <gtest/gtest.h>

#include "core/document/catalogue.h"
#include "core/document/parts.h"
#include "tests/core/panel/panel_fixture.h"

namespace zul::test {
namespace {

using ui::Brick;
using ui::Ctl;

// Checks what the layout puts on a brick: which controls survive, the look each one gets, which
// meters feed it, and the input and output bricks. A test typically fills a Table with live
// parameters, describes the design as Json, runs both through lay and picks a brick out with
// brickOf. Table and design are matched by slot index, and the ids handed back by param and meter
// are the pids expected later. Some tests skip the layout and call meterFor, labelAvail or
// placeCtl directly with values built by hand.
TEST(LayoutControls, UnknownParametersAreDroppedButCounted) {
    Table t;
    t.on(0);
    const int a = t.param(0, "A");
    const int c = t.param(0, "C");
    const Json d = {{"slots", {slot("EQ_TILT", {"A", "B", "C"})}}};
    const Brick b = brickOf(lay(d, t).layout, 0);
    ASSERT_EQ(b.ctls.size(), 2u);
    EXPECT_EQ(b.ctls[0].pid, a);
    // The path carries the index from the design's own list, not from the filtered one. With B
    // dropped, C comes second in ctls but keeps control.2.
    EXPECT_EQ(b.ctls[0].path, "slot.0.control.0");
    EXPECT_EQ(b.ctls[1].pid, c);
    EXPECT_EQ(b.ctls[1].path, "slot.0.control.2");
}

TEST(LayoutControls, MetersAndHiddenControlsAreLeftOut) {
    Table t;
    t.on(0);
    t.param(0, "A");
    t.meter(0, "VU");
    Json s = slot("EQ_TILT", {"A", "VU"});
    // The list now holds A, VU, a hidden second A and a bare string. Only the first A may survive,
    // so the size of 1 covers the meter, the hidden flag and the entry that is not an object.
    s["controls"].push_back({{"param", "A"}, {"hidden", true}});
    s["controls"].push_back("not a control");
    const Brick b = brickOf(lay({{"slots", {s}}}, t).layout, 0);
    ASSERT_EQ(b.ctls.size(), 1u);
    EXPECT_EQ(b.ctls[0].akey, "A");
}

TEST(LayoutControls, ControlFields) {
    Table t;
    t.on(0);
    // GAIN and TRIM both cross zero, but only the symmetric range of -24 to 24 makes a control
    // bipolar. Hertz brings the logarithmic scale, and a list of three gives kind 1.
    t.param(0, "GAIN", -24, 24, Unit::Decibels);
    t.param(0, "TRIM", -24, 12, Unit::Decibels);
    t.param(0, "FREQ", 20, 20000, Unit::Hertz);
    t.param(0, "MODE", 0, 2, Unit::List, {"A", "B", "C"});
    Json s = slot("EQ_TILT", {"GAIN", "TRIM", "FREQ", "MODE"});
    s["controls"][0].update({{"label", "DRIVE"}, {"size", 0}, {"knob", "PRO SILVER"}, {"scale", "NUMBERS"}});
    s["controls"][1].update({{"size", 2.5}, {"scale", "SAME AS PLUGIN"}});
    s["controls"][2]["size"] = -1;
    // The panel's knobSize of 0 matters only to FREQ, whose own size of -1 is not usable. GAIN
    // reaches the same radius of 16 through its own size 0, and TRIM keeps its own size.
    const Brick b = brickOf(lay({{"slots", {s}}, {"knobSize", 0}}, t).layout, 0);
    ASSERT_EQ(b.ctls.size(), 4u);
    const Ctl &gain = b.ctls[0], &trim = b.ctls[1], &freq = b.ctls[2], &mode = b.ctls[3];
    EXPECT_EQ(gain.label, "DRIVE");
    EXPECT_EQ(trim.label, "TRIM");
    EXPECT_EQ(gain.r, 16);
    EXPECT_EQ(trim.r, 27);
    EXPECT_EQ(freq.r, 16);  // the panel's size 0
    EXPECT_EQ(gain.knobStyle, 104);
    // -1 stands for no choice on the control: TRIM names no knob, and SAME AS PLUGIN leaves its
    // scale at -1 as well.
    EXPECT_EQ(trim.knobStyle, -1);
    EXPECT_EQ(gain.scale, 2);
    EXPECT_EQ(trim.scale, -1);
    EXPECT_TRUE(gain.bipolar);
    EXPECT_FALSE(trim.bipolar);
    EXPECT_TRUE(freq.logScale);
    EXPECT_FALSE(gain.logScale);
    EXPECT_EQ(gain.kind, 0);
    EXPECT_EQ(mode.kind, 1);
}

TEST(LayoutControls, SwitchStyles) {
    // ORIGINAL LOOK has plate style 9 and no switch style of its own.
    Table t;
    t.on(0);
    // Both lists have two entries, but the names decide the family: Off and On take the push
    // parts, Low and High the switch parts.
    t.param(0, "BYPASS", 0, 1, Unit::List, {"Off", "On"});
    t.param(0, "RANGE", 0, 1, Unit::List, {"Low", "High"});
    const parts::Parts& parts = parts::of("COMP_FET");
    Json s = slot("COMP_FET", {"BYPASS", "RANGE"});
    Brick b = brickOf(lay({{"slots", {s}}}, t).layout, 0);
    EXPECT_EQ(b.ctls[0].kind, 2);
    EXPECT_EQ(b.ctls[0].sw, parts.push[0]);
    EXPECT_EQ(b.ctls[1].sw, parts.sw[0]);

    // The slot has one key for each family, so a single slot can style its push buttons and its
    // other switches differently. Both beat the module's own parts.
    s["pushStyle"] = "ROUND PUSH";
    s["switchStyle"] = "SLIDE SWITCH";
    b = brickOf(lay({{"slots", {s}}}, t).layout, 0);
    EXPECT_EQ(b.ctls[0].sw, "ROUND PUSH");
    EXPECT_EQ(b.ctls[1].sw, "SLIDE SWITCH");

    s["controls"][0]["switch"] = "LED BUTTON";  // the built-in lit button
    s["controls"][1]["switch"] = "SKIN DEFAULT";
    // A control's own switch comes before the slot's. SKIN DEFAULT on a control counts as no
    // choice and falls back to the slot's SLIDE SWITCH, so the design's ROCKER is not reached.
    b = brickOf(lay({{"slots", {s}}, {"switchStyle", "ROCKER"}}, t).layout, 0);
    EXPECT_EQ(b.ctls[0].sw, "");
    EXPECT_EQ(b.ctls[1].sw, "SLIDE SWITCH");

    // Elsewhere the skin's own switch style is the last resort.
    const Json plain = {{"slots", {slot("COMP_FET", {"BYPASS"})}}};
    EXPECT_EQ(brickOf(lay(plain, t, "HARDWARE BLACK").layout, 0).ctls[0].sw, "CHROME TOGGLE");
    EXPECT_EQ(brickOf(lay(plain, t, "BRUSHED METAL").layout, 0).ctls[0].sw, "");
}

TEST(LayoutControls, CapColours) {
    Table t;
    // Two identical slots show that the first knob is counted anew on each brick, not once for the
    // whole panel.
    for (int s = 0; s < 2; ++s) {
        t.on(s);
        t.param(s, "A");
        t.param(s, "B");
    }
    Json d = {{"slots", {slot("EQ_TILT", {"A", "B"}), slot("EQ_TILT", {"A", "B"})}}};
    // BRUSHED METAL: accent mode 2, red first knob and blue others, on every brick.
    ui::Layout L = lay(d, t, "BRUSHED METAL").layout;
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(brickOf(L, s).ctls[0].capColor, 0xD8462F);
        EXPECT_EQ(brickOf(L, s).ctls[1].capColor, 0x3F8FD8);
    }
    // The nearest setting wins: the control's cap, then the slot's knobColor, then the design's,
    // then the skin. On slot 1, A takes 0x445566 from the slot while B takes its own 0x778899. A
    // design colour also removes the skin's separate first-knob colour.
    d["knobColor"] = "#112233";
    d["slots"][1]["knobColor"] = "#445566";
    d["slots"][1]["controls"][1]["cap"] = "#778899";
    L = lay(d, t, "BRUSHED METAL").layout;
    EXPECT_EQ(brickOf(L, 0).ctls[0].capColor, 0x112233);
    EXPECT_EQ(brickOf(L, 0).ctls[1].capColor, 0x112233);
    EXPECT_EQ(brickOf(L, 1).ctls[0].capColor, 0x445566);
    EXPECT_EQ(brickOf(L, 1).ctls[1].capColor, 0x778899);
    // Plate style 9: the module type's knob colour (COMP_BUS has one).
    const Json bus = {{"slots", {slot("COMP_BUS", {"A"})}}};
    EXPECT_EQ(brickOf(lay(bus, t).layout, 0).ctls[0].capColor, findModuleType("COMP_BUS")->knobColor);
    EXPECT_EQ(brickOf(lay(bus, t, "IVORY").layout, 0).ctls[0].capColor, -1);
}

TEST(LayoutControls, MeterSources) {
    Table t;
    t.on(0);
    const int limit = t.meter(0, "LIMIT GR");
    // Registered after LIMIT GR but still expected as the main meter, so the choice goes by name
    // and not by table order. LIMIT GR becomes the second one.
    const int gain = t.meter(0, "GAIN REDUCTION");
    t.meter(0, "DUCK GR");
    t.meter(0, "VU");
    t.on(1);
    const int outL = t.meter(1, "OUT L");
    t.meter(1, "OUT R");
    t.param(1, "VU");  // a control of that name is no meter
    bool gr = false;
    int second = 0;
    EXPECT_EQ(ui::meterFor(t, 0, gr, second), gain);
    EXPECT_TRUE(gr);
    EXPECT_EQ(second, limit);
    EXPECT_EQ(ui::meterFor(t, 1, gr, second), outL);
    EXPECT_FALSE(gr);
    // gr and second still hold slot 0's results before this call, so meterFor has to write both
    // even when there is no second meter.
    EXPECT_EQ(second, -1);
    EXPECT_EQ(ui::meterFor(t, 2, gr, second), -1);
}

TEST(LayoutControls, LabelRoom) {
    Brick b;
    b.rect = {100, 0, 200, 100};
    Ctl k;
    k.c = {130, 50};
    k.labelRect = {0, 0, 20, 14};
    b.ctls = {k};
    // The knob sits 30 from the plate's left edge, and 2 × 30 - 8 gives 52.
    EXPECT_EQ(ui::labelAvail(b, b.ctls[0]), 52);
    b.ctls[0].labelRect.w = 60;
    // The room is never reported as less than the label's present width, here 60 against 52.
    EXPECT_EQ(ui::labelAvail(b, b.ctls[0]), 60);
    b.ctls[0].labelRect.w = 20;
    Ctl o = k;
    o.c = {170, 55};  // same row: within the larger radius
    b.ctls.push_back(o);
    // The neighbour is 40 away, and 40 - 6 = 34 is tighter than the 52 left by the plate edge. It
    // counts because the rows differ by only 5, while at y 80 the difference of 30 exceeds the
    // radius.
    EXPECT_EQ(ui::labelAvail(b, b.ctls[0]), 34);
    b.ctls[1].c.y = 80;  // another row
    EXPECT_EQ(ui::labelAvail(b, b.ctls[0]), 52);
}

TEST(LayoutControls, ControlBoxes) {
    Ctl k;
    k.c = {100, 200};
    ui::placeCtl(k);
    // With the default radius of 21 the hit box is 2 × 21 + 22 = 64 wide and 2 × 21 + 20 = 62
    // high.
    EXPECT_EQ(k.hit, (gfx::Rect{68, 169, 64, 62}));
    EXPECT_EQ(k.labelRect, (gfx::Rect{66, 231, 68, 14}));
    k.r = 40;
    k.lgap = 5;
    ui::placeCtl(k);
    EXPECT_EQ(k.hit, (gfx::Rect{49, 150, 102, 100}));  // the box is 30 + 2r wide
    // The label starts at centre + radius + 10 + lgap, so 200 + 40 + 10 + 5 = 255. placeCtl works
    // both boxes out again from c, r and lgap, so it must be called after any of these change.
    EXPECT_EQ(k.labelRect, (gfx::Rect{47, 255, 106, 14}));
}

TEST(LayoutControls, StripSharesInputAndOutput) {
    Table t;
    for (int s = 0; s < 2; ++s) {
        t.on(s);
        t.param(s, "INPUT");
        t.param(s, "OUTPUT");
        t.param(s, "TONE");
    }
    Json d = {{"layout", "RACKSTRIP"},
              {"slots", {slot("EQ_TILT", {"INPUT", "OUTPUT", "TONE"}), slot("EQ_TILT", {"INPUT", "OUTPUT", "TONE"})}}};
    const auto keys = [&](const Json& design, int s) {
        std::vector<std::string> out;
        // The layout is held in a local for the whole loop, since a temporary made inside the
        // range expression could be gone before the first control is read.
        const ui::LayoutResult laid = lay(design, t);
        for (const Ctl& c : brickOf(laid.layout, s).ctls) out.push_back(c.akey);
        return out;
    };
    using V = std::vector<std::string>;
    // In the strip the first module keeps INPUT and the last keeps OUTPUT, so the signal path
    // shows each of them once.
    EXPECT_EQ(keys(d, 0), (V{"INPUT", "TONE"}));
    EXPECT_EQ(keys(d, 1), (V{"OUTPUT", "TONE"}));
    d["sharedOut"] = true;
    EXPECT_EQ(keys(d, 1), (V{"TONE"}));
    // Entry 1 of slot 1 is OUTPUT. An explicit false differs from a missing key: it brings the
    // control back in spite of sharedOut.
    d["slots"][1]["controls"][1]["hidden"] = false;
    EXPECT_EQ(keys(d, 1), (V{"OUTPUT", "TONE"}));
    d["layout"] = "LUNCHBOX";
    // Outside the strip nothing is shared, even with sharedOut still set.
    EXPECT_EQ(keys(d, 0), (V{"INPUT", "OUTPUT", "TONE"}));
}

TEST(LayoutControls, InputAndOutputBricks) {
    const Table t;
    Json d = {{"ioMeter", "VU CLASSIC"}, {"labels", {{"IN", "SOURCE"}}}, {"inImage", "pic"}, {"inImageAlpha", 0.5},
              {"ioArrange", {{"OUT", {{"meter", {{"x", 3}}}}}}}};
    const ui::Layout L = lay(d, t).layout;
    ASSERT_EQ(L.bricks.size(), 2u);
    // Both are references into L.bricks, so L has to stay alive and unchanged while they are used.
    const Brick &in = L.bricks[0], &out = L.bricks[1];
    EXPECT_EQ(in.slot, kInputSlot);
    EXPECT_EQ(out.slot, kOutputSlot);
    EXPECT_EQ(in.title, "SOURCE");
    EXPECT_EQ(in.titlePath, "label.IN");
    EXPECT_EQ(out.title, "OUT");
    EXPECT_EQ(in.meterStyle, "LED GREEN");  // needle styles give bar meters
    EXPECT_EQ(in.meterPid, kGlobalInLevel);
    EXPECT_EQ(out.meterPid, kGlobalOutLevel);
    EXPECT_TRUE(in.vertical);
    EXPECT_EQ(in.image, "pic");
    EXPECT_EQ(in.imageAlpha, 0.5);
    EXPECT_EQ(out.image, "");
    // ioArrange is keyed by brick name, and the brick receives only the part under its own key.
    EXPECT_EQ(out.arrange, (Json{{"meter", {{"x", 3}}}}));
    ASSERT_EQ(in.ctls.size(), 1u);
    EXPECT_EQ(in.ctls[0].pid, kGlobalInput);
    EXPECT_EQ(in.ctls[0].path, "label.INPUT");
    EXPECT_TRUE(in.ctls[0].bipolar);
    ASSERT_EQ(out.ctls.size(), 3u);
    EXPECT_EQ(out.ctls[0].pid, kGlobalOutput);
    EXPECT_EQ(out.ctls[1].akey, "MIX");
    EXPECT_EQ(out.ctls[2].akey, "AUTO GAIN");
    EXPECT_EQ(out.ctls[2].kind, 2);
    EXPECT_FALSE(out.ctls[1].bipolar);
    // Plate style 9: dark plates, the default accent, brushed metal, knob 5.
    EXPECT_EQ(in.color, 0x26272A);
    EXPECT_EQ(in.accent, 0xF0B04A);
    EXPECT_EQ(in.material, 0);
    EXPECT_EQ(in.knobStyle, 5);

    EXPECT_EQ(lay({{"showInput", false}}, t).layout.bricks.size(), 1u);
    // A table made with false yields neither brick, although the design hides nothing.
    EXPECT_TRUE(lay(Json::object(), Table(false)).layout.bricks.empty());
}

TEST(LayoutControls, InputBrickUnderOtherSkins) {
    const Table t;
    const ui::Skin& silver = ui::skinNamed("SILVER");  // plate style 0, own ink, light mode 2
    Brick in = lay(Json::object(), t, silver).layout.bricks[0];
    // SILVER supplies its own plate and ink, whereas BRUSHED METAL below falls back to the dark
    // plate with an ink computed for contrast.
    EXPECT_EQ(in.color, silver.plate);
    EXPECT_EQ(in.ink, silver.ink);
    EXPECT_EQ(in.accent, 0xF0B04A);
    // The brick's only knob counts as its first, hence the red accent.
    EXPECT_EQ(in.ctls[0].capColor, 0xD8462F);
    const ui::Skin& brushed = ui::skinNamed("BRUSHED METAL");  // plate style 0 with module colours
    in = lay(Json::object(), t, brushed).layout.bricks[0];
    EXPECT_EQ(in.color, 0x26272A);
    EXPECT_EQ(in.ink, contrastInk(0x26272A));
    in = lay({{"knobStyle", "SPUN"}}, t, silver).layout.bricks[0];
    EXPECT_EQ(in.knobStyle, 10);
}

}  // namespace
}  // namespace zul::test

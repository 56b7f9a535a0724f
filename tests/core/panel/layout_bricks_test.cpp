// Design settings and module bricks of the layout pass.
#include <gtest/gtest.h>

#include "core/document/catalogue.h"
#include "core/document/style_tables.h"
#include "tests/core/panel/panel_fixture.h"

namespace zul::test {
namespace {

using ui::Brick;

// Radius of the input brick's knob, which is the panel's knob radius.
double panelRadius(const Json& design) {
    // An empty table is enough, since the input brick and its knob are there without any module.
    const Table t;
    return lay(design, t).layout.bricks.front().ctls.front().r;
}

// The size is cut to a whole number and held to 0..2, giving radii 16, 21 and 27: 1.9 counts as 1
// and 9 as 2. Text, even "2", gives the same 21 as no entry. A number of huge magnitude gives the
// smallest radius whatever its sign, so 1e12 does not end up at 27.
TEST(LayoutSettings, KnobSizeGivesTheRadius) {
    const struct {
        Json size;
        double r;
    } cases[] = {{0.5, 16}, {1, 21}, {1.9, 21}, {2, 27}, {9, 27}, {-3, 16}, {"2", 21}, {1e12, 16}, {-1e12, 16}};
    for (const auto& c : cases) {
        Json d = {{"knobSize", c.size}};
        EXPECT_EQ(panelRadius(d), c.r) << c.size.dump();
    }
    EXPECT_EQ(panelRadius(Json::object()), 21);
}

// Fractions are cut, so 2.7 gives two rows and a height of 262; text gives three rows, 362; 0 is
// raised to one row and 40 is held to six, 662.
TEST(LayoutSettings, RowsSetTheControlStack) {
    // Six knobs, no meter: a brick is stack × 100 + 50 + 12 high.
    Table t;
    t.on(0);
    std::vector<std::string> names;
    for (const char* n : {"A", "B", "C", "D", "E", "F"}) {
        t.param(0, n);
        names.emplace_back(n);
    }
    const struct {
        Json rows;
        int stack;
    } cases[] = {{0, 1}, {1, 1}, {2.7, 2}, {"x", 3}, {5, 5}, {40, 6}};
    for (const auto& c : cases) {
        const Json d = {{"rows", c.rows}, {"slots", {slot("EQ_TILT", names)}}};
        EXPECT_EQ(brickOf(lay(d, t).layout, 0).rect.h, c.stack * 100 + 62) << c.rows.dump();
    }
}

// The design's entry wins over the skin's, which is why NONE yields 3 even on a skin that brings
// its own scale. With the default skin an unknown name gives the same ticks as no entry.
TEST(LayoutSettings, KnobScaleMode) {
    const Table t;
    EXPECT_EQ(lay(Json::object(), t).scaleMode, 0);  // no scale in the skin: ticks
    EXPECT_EQ(lay({{"knobScale", "VALUES"}}, t).scaleMode, 4);
    EXPECT_EQ(lay({{"knobScale", "DOTS"}}, t).scaleMode, 1);
    EXPECT_EQ(lay({{"knobScale", "whatever"}}, t).scaleMode, 0);
    EXPECT_EQ(lay(Json::object(), t, "HARDWARE BLACK").scaleMode, 2);  // the skin's NUMBERS
    EXPECT_EQ(lay({{"knobScale", "NONE"}}, t, "HARDWARE BLACK").scaleMode, 3);
}

// The rack drops the sides even when the design names a style; elsewhere a named style takes 26
// units of width, and no entry takes none.
TEST(LayoutSettings, FreeSidesOutsideTheRackOnly) {
    const Table t;
    EXPECT_EQ(lay({{"freeSides", "WOOD"}, {"layout", "RACK"}}, t).layout.sideW, 0);
    EXPECT_EQ(lay({{"freeSides", "WOOD"}, {"layout", "LUNCHBOX"}}, t).layout.sideW, 26);
    EXPECT_EQ(lay({{"freeSides", "WOOD"}}, t).layout.sideStyle, "WOOD");
    EXPECT_EQ(lay(Json::object(), t).layout.sideW, 0);
}

TEST(LayoutBricks, OwnLookSkinKeepsEachModulesLook) {
    // "ORIGINAL LOOK" has plate style 9.
    const ModuleType& fet = *findModuleType("COMP_FET");
    Table t;
    t.on(0);
    t.on(1);
    Json light = slot("COMP_FET");
    light["color"] = "#F0F0F0";
    // Both slots are of one type, so whatever differs between their bricks comes from the second
    // slot's own colour.
    const Json d = {{"slots", {slot("COMP_FET"), light}}};
    const ui::Layout L = lay(d, t).layout;
    const Brick& own = brickOf(L, 0);
    EXPECT_EQ(own.color, fet.color);
    EXPECT_EQ(own.ink, fet.ink);  // the type's ink on the type's colour
    EXPECT_EQ(own.accent, fet.light);
    EXPECT_EQ(own.material, fet.face);
    EXPECT_EQ(own.typeCap, fet.knobColor);
    const Brick& recoloured = brickOf(L, 1);
    EXPECT_EQ(recoloured.color, 0xF0F0F0);
    EXPECT_EQ(recoloured.ink, 0x1E1E1E);  // contrast, not the type's ink
}

TEST(LayoutBricks, GlassSkinWithModuleColours) {
    ui::Skin glass = ui::skinNamed("STUDIO GLASS");  // plate style 1
    // This flag alone leaves the skin's plate colour on the brick; the module's colour comes in
    // below, once the design also sets "colorBricks". The ink is a contrast to whichever colour is
    // used, not the type's own ink.
    glass.ownColors = true;
    const ModuleType& tilt = *findModuleType("EQ_TILT");
    Table t;
    t.on(0);
    Json d = {{"slots", {slot("EQ_TILT")}}};
    Brick b = brickOf(lay(d, t, glass).layout, 0);
    EXPECT_EQ(b.color, glass.plate);
    EXPECT_EQ(b.ink, contrastInk(glass.plate));
    EXPECT_EQ(b.material, 2);  // plate style 1 gives glass
    d["colorBricks"] = true;
    b = brickOf(lay(d, t, glass).layout, 0);
    EXPECT_EQ(b.color, tilt.color);
    EXPECT_EQ(b.ink, contrastInk(tilt.color));
}

TEST(LayoutBricks, AccentByLightMode) {
    const ModuleType& tilt = *findModuleType("EQ_TILT");
    Table t;
    t.on(0);
    const Json d = {{"slots", {slot("EQ_TILT")}}};
    EXPECT_EQ(brickOf(lay(d, t, "NEON NIGHT").layout, 0).accent, ui::categoryAccent(tilt.category));  // mode 1
    EXPECT_EQ(brickOf(lay(d, t, "IVORY").layout, 0).accent, ui::skinNamed("IVORY").light);            // mode 0
    ui::Skin own = ui::skinNamed("IVORY");
    // Mode 3 takes the module type's own colour. Only this field of the copied skin changes, so
    // the accent differs from the line above for no other reason.
    own.lightMode = 3;
    EXPECT_EQ(brickOf(lay(d, t, own).layout, 0).accent, tilt.color);
}

// The place is a code: 0 by default, 1 for CENTER, 2 for RIGHT and 3 for "AT:n", whose n goes to
// meterAt. "AT:n" counts in the rack only, so the same slot gives 0 before the layout is set and 3
// after it; RIGHT holds in the lunchbox too.
TEST(LayoutBricks, MeterPlace) {
    Table t;
    t.on(0);
    Json s = slot("EQ_TILT");
    s["meterPlace"] = "AT:3";
    Json d = {{"slots", {s}}};
    Brick b = brickOf(lay(d, t).layout, 0);
    EXPECT_EQ(b.meterPlace, 0);
    d["layout"] = "RACK";
    b = brickOf(lay(d, t).layout, 0);
    EXPECT_EQ(b.meterPlace, 3);
    EXPECT_EQ(b.meterAt, 3);
    d["slots"][0]["meterPlace"] = "CENTER";
    EXPECT_EQ(brickOf(lay(d, t).layout, 0).meterPlace, 1);
    d["slots"][0]["meterPlace"] = "RIGHT";
    d["layout"] = "LUNCHBOX";
    EXPECT_EQ(brickOf(lay(d, t).layout, 0).meterPlace, 2);
    // Without an entry the module's own place applies in the rack only.
    d = {{"layout", "RACK"}, {"slots", {slot("COMP_FET")}}};
    b = brickOf(lay(d, t).layout, 0);
    EXPECT_EQ(b.meterPlace, 3);  // "AT:2"
    EXPECT_EQ(b.meterAt, 2);
    d["layout"] = "LUNCHBOX";
    EXPECT_EQ(brickOf(lay(d, t).layout, 0).meterPlace, 0);
}

TEST(LayoutBricks, MeterSourceAndStyle) {
    Table t;
    t.on(0);
    const int gr = t.meter(0, "GAIN REDUCTION");
    Json d = {{"slots", {slot("COMP_FET")}}};
    Brick b = brickOf(lay(d, t).layout, 0);
    EXPECT_EQ(b.meterPid, gr);
    EXPECT_TRUE(b.gr);
    EXPECT_EQ(b.meterStyle, "VU WHITE");
    EXPECT_TRUE(b.analog);

    // Either entry must clear the index along with the style, because code that looks for a meter
    // may test meterPid alone.
    for (const Json& off : {Json{{"meter", "NONE"}}, Json{{"hideMeter", true}}}) {
        Json s = slot("COMP_FET");
        s.update(off);
        b = brickOf(lay({{"slots", {s}}}, t).layout, 0);
        EXPECT_EQ(b.meterStyle, "NONE") << off.dump();
        EXPECT_EQ(b.meterPid, -1);
    }
    Json s = slot("COMP_FET");
    s["meter"] = "NO SUCH METER";  // canonical: "LED GREEN"
    // An unknown name does not bring back the module's own VU WHITE, although the slot still has a
    // meter value to show.
    b = brickOf(lay({{"slots", {s}}}, t).layout, 0);
    EXPECT_EQ(b.meterStyle, "LED GREEN");
    EXPECT_FALSE(b.analog);

    // A module publishing no meter value has no meter, whatever it names.
    Table quiet;
    quiet.on(0);
    b = brickOf(lay({{"slots", {slot("COMP_FET")}}}, quiet).layout, 0);
    EXPECT_EQ(b.meterStyle, "NONE");
    EXPECT_EQ(b.meterPid, -1);
}

TEST(LayoutBricks, SkinMetersReplaceNeedles) {
    // HARDWARE BLACK brings "VINTAGE VU".
    Table t;
    // Each slot needs a meter value, or its style would be "NONE" and no replacement could be
    // seen.
    for (int s = 0; s < 4; ++s) {
        t.on(s);
        t.meter(s, "VU");
    }
    // The same type as slot 1, so the two bricks differ by this flag alone: slot 1 takes the
    // skin's meter and slot 3 keeps VU CLASSIC.
    Json own = slot("COMP_TUBE");
    own["meterOwn"] = true;
    const Json d = {{"slots", {slot("COMP_FET"), slot("COMP_TUBE"), slot("LIMIT_TUBE"), own}}};
    ui::Layout L = lay(d, t, "HARDWARE BLACK").layout;
    EXPECT_EQ(brickOf(L, 0).meterStyle, "VU WHITE");       // COMP_FET keeps its own
    EXPECT_EQ(brickOf(L, 1).meterStyle, "VINTAGE VU");     // the skin's
    EXPECT_EQ(brickOf(L, 2).meterStyle, "VINTAGE ROUND");  // a round one
    EXPECT_EQ(brickOf(L, 3).meterStyle, "VU CLASSIC");     // "meterOwn"
    Json off = d;
    // Turns the replacement off for the whole design, where "meterOwn" does so for one slot.
    off["skinMeters"] = false;
    EXPECT_EQ(brickOf(lay(off, t, "HARDWARE BLACK").layout, 1).meterStyle, "VU CLASSIC");
    EXPECT_EQ(brickOf(lay(d, t).layout, 1).meterStyle, "VU CLASSIC");  // a skin without a meter
}

TEST(LayoutBricks, StripHidesLampAndTitleByDefault) {
    Table t;
    t.on(0);
    t.on(1);
    Json shown = slot("EQ_TILT");
    // An explicit false overrides the strip's default for the lamp only; the title has its own
    // setting and stays hidden.
    shown["hideLamp"] = false;
    const Json d = {{"layout", "RACKSTRIP"}, {"slots", {slot("EQ_TILT"), shown}}};
    const ui::Layout L = lay(d, t).layout;
    EXPECT_TRUE(brickOf(L, 0).powerHidden);
    EXPECT_TRUE(brickOf(L, 0).titleHidden);
    EXPECT_FALSE(brickOf(L, 1).powerHidden);
    EXPECT_TRUE(brickOf(L, 1).titleHidden);
    // Copied rather than bound by reference, since the layout it is taken from is gone at the end
    // of the statement.
    const Brick plain = brickOf(lay({{"slots", {slot("EQ_TILT")}}}, t).layout, 0);
    EXPECT_FALSE(plain.powerHidden);
    EXPECT_FALSE(plain.titleHidden);
}

TEST(LayoutBricks, UnknownSlotsTakeNoIndex) {
    Table t;
    // Registered for slot 0 although the module is the third entry: the two entries before it are
    // dropped without using up an index, so the module's title path and power switch must both
    // resolve to slot 0.
    const int on = t.on(0);
    Json s = slot("EQ_TILT");
    s["units"] = 7;
    s["growW"] = 12;
    const Json d = {{"slots", {slot("NO_SUCH_MODULE"), "not a slot", s}}};
    const ui::Layout L = lay(d, t).layout;
    const auto m = modules(L);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].slot, 0);
    EXPECT_EQ(m[0].titlePath, "slot.0.title");
    EXPECT_EQ(m[0].title, findModuleType("EQ_TILT")->name);
    EXPECT_EQ(m[0].powerPid, on);
    // The 7 units asked for are held to 3, while growW passes through unchanged.
    EXPECT_EQ(m[0].units, 3);
    EXPECT_EQ(m[0].growW, 12);
}

// A slot's "knob" comes first, then the design's "knobStyle", then the skin's style. Slot 0 has no
// choice of its own and so moves from 5 to 104 when the design names a style, while slot 1 stays
// at 2 throughout.
TEST(LayoutBricks, KnobStyleChoices) {
    Table t;
    t.on(0);
    t.on(1);
    Json chosen = slot("EQ_TILT");
    chosen["knob"] = "CONSOLE";  // code 2
    // BRUSHED METAL knobs are style 5, which no translation touches.
    Json d = {{"slots", {slot("EQ_TILT"), chosen}}};
    ui::Layout L = lay(d, t, "BRUSHED METAL").layout;
    EXPECT_EQ(brickOf(L, 0).knobStyle, 5);
    EXPECT_EQ(brickOf(L, 1).knobStyle, 2);  // a slot's choice is not translated
    d["knobStyle"] = "PRO SILVER";            // 104
    L = lay(d, t, "BRUSHED METAL").layout;
    EXPECT_EQ(brickOf(L, 0).knobStyle, 104);
    EXPECT_EQ(brickOf(L, 1).knobStyle, 2);  // the slot's choice wins over the design's
}

}  // namespace
}  // namespace zul::test

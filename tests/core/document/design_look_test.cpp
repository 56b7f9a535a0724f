/*
 * Checks how the look of a control, module or whole plug-in is resolved from a design. Each reader
 * asks the most specific level first and falls back outward, through module and design to the skin
 * or a fixed default, when a level is absent, says it inherits, or holds something unusable. The
 * fixture tests edit one shared design step by step, so later expectations depend on the edits
 * above them. The remaining tests cover the functions that write look keys and the defaults,
 * clamps and rounding of the plain key readers.
 */
#include "core/document/design_look.h"

#include <gtest/gtest.h>

#include "core/document/design_keys.h"

namespace zul {
namespace {

using ui::skinNamed;

// A small design: one module whose three controls inherit differently.
class LookChains : public testing::Test {
protected:
    // lampColor is stored as a number on purpose: 4478310 is 0x445566, so both ways of writing a
    // colour are covered.
    Json design = Json::parse(R"({
        "skin": "HARDWARE BLACK", "knobStyle": "MACHINED", "switchStyle": "SKIN DEFAULT",
        "powerStyle": "ROCKER", "knobColor": "#112233", "lampColor": 4478310, "knobScale": "SKIN DEFAULT",
        "knobSize": 1.5, "layout": "RACK",
        "slots": [{
            "key": "COMP_OPTO", "knob": "CHROME SILVER", "power": "SAME AS PLUGIN", "pushStyle": "ROCKER",
            "controls": [
                {"param": "GAIN"},
                {"param": "PEAK", "knob": "BAKELITE", "cap": "#ABCDEF", "scale": "DOTS", "switch": "JEWEL LAMP", "size": 2},
                {"param": "MIX", "knob": "SAME AS MODULE", "scale": "bogus", "size": -1}
            ]
        }]
    })");
    // References into design, so an edit through slot is an edit of the design itself. They must
    // stay declared after design, and in this order, because members are initialised in the order
    // of declaration.
    Json& slot = design["slots"][0];
    // The three controls differ in what they say: this one sets nothing, the next sets each look
    // key to a usable value, and the last holds an inherit word, an unknown scale and a negative
    // size.
    const Json& inherits = slot["controls"][0];
    const Json& own = slot["controls"][1];
    const Json& odd = slot["controls"][2];
    const ui::Skin& skin = skinNamed("HARDWARE BLACK");
};

TEST_F(LookChains, KnobStyleControlModulePluginSkin) {
    EXPECT_EQ(knobStyleOf(own, slot, design, skin.knobStyle), 0);         // BAKELITE
    EXPECT_EQ(knobStyleOf(inherits, slot, design, skin.knobStyle), 110);  // the module's CHROME SILVER
    EXPECT_EQ(knobStyleOf(odd, slot, design, skin.knobStyle), 110);       // "SAME AS MODULE" inherits
    // With the module silent, the search goes on to the design.
    slot.erase("knob");
    EXPECT_EQ(knobStyleOf(inherits, slot, design, skin.knobStyle), 5);  // the plug-in's MACHINED
    // An unknown name counts as no choice, so the skin decides.
    design["knobStyle"] = "NO SUCH KNOB";
    EXPECT_EQ(knobStyleOf(inherits, slot, design, skin.knobStyle), 108);  // the skin's
    design["knobStyle"] = "SKIN DEFAULT";
    slot["knob"] = 3;  // wrong kind
    EXPECT_EQ(knobStyleOf(inherits, slot, design, skin.knobStyle), 108);
}

TEST_F(LookChains, SwitchAndPowerStyles) {
    EXPECT_EQ(switchStyleOf(own, slot, design, false, skin.switchStyle), "JEWEL LAMP");
    // With the flag true the module's pushStyle is used. With false the same control skips it,
    // finds "SKIN DEFAULT" in the design and ends at the skin's style.
    EXPECT_EQ(switchStyleOf(inherits, slot, design, true, skin.switchStyle), "ROCKER");
    EXPECT_EQ(switchStyleOf(inherits, slot, design, false, skin.switchStyle), "CHROME TOGGLE");
    // A skin without a switch style ends the chain in an empty string, not in a failure.
    EXPECT_EQ(switchStyleOf(inherits, slot, design, false, nullptr), "");
    design["switchStyle"] = "SLIDE SWITCH";
    EXPECT_EQ(switchStyleOf(inherits, slot, design, false, skin.switchStyle), "SLIDE SWITCH");

    EXPECT_EQ(powerStyleOf(slot, design, skin.power), "ROCKER");  // slot says SAME AS PLUGIN
    slot["power"] = "PILOT LAMP";
    EXPECT_EQ(powerStyleOf(slot, design, skin.power), "PILOT LAMP");
    slot.erase("power");
    // Both levels now defer, so the result differs from skin to skin.
    design["powerStyle"] = "SKIN DEFAULT";
    EXPECT_EQ(powerStyleOf(slot, design, skin.power), "BAT TOGGLE");
    EXPECT_EQ(powerStyleOf(slot, design, skinNamed("ORIGINAL LOOK").power), "LED");
}

// A cap colour is looked up in the control, then the module, then the design. -1 means that no
// level chose one, which can't be mistaken for a 24-bit colour.
TEST_F(LookChains, Colours) {
    EXPECT_EQ(capColorOf(own, slot, design), 0xABCDEF);
    EXPECT_EQ(capColorOf(inherits, slot, design), 0x112233);
    slot["knobColor"] = "#000010";
    EXPECT_EQ(capColorOf(inherits, slot, design), 0x10);
    // Text that doesn't parse is passed over, and the design's #112233 shows again.
    slot["knobColor"] = "not a colour";
    EXPECT_EQ(capColorOf(inherits, slot, design), 0x112233);
    design.erase("knobColor");
    EXPECT_EQ(capColorOf(inherits, slot, design), -1);

    // The module has no lampColor yet, so the design's numeric value is read.
    EXPECT_EQ(moduleColorOf(slot, design, "lampColor"), 0x445566);
    slot["lampColor"] = "#000001";
    EXPECT_EQ(moduleColorOf(slot, design, "lampColor"), 1);
    EXPECT_EQ(moduleColorOf(slot, design, "meterLight"), -1);

    EXPECT_EQ(headerColorOf(design), 0x1A1B1E);
    // stripColor tints the header in the RACK layout but not in RACKSTRIP, where the default
    // returns. An explicit headerColor applies there too.
    design["stripColor"] = "#202020";
    EXPECT_EQ(headerColorOf(design), 0x202020);
    design["layout"] = "RACKSTRIP";
    EXPECT_EQ(headerColorOf(design), 0x1A1B1E);
    design["headerColor"] = "#303030";
    EXPECT_EQ(headerColorOf(design), 0x303030);
}

// The scale goes from control to design to skin; the module takes no part, which is why no slot is
// passed.
TEST_F(LookChains, KnobScaleAndSize) {
    EXPECT_STREQ(knobScaleOf(own, design, skin), "DOTS");
    EXPECT_STREQ(knobScaleOf(odd, design, skin), "TICKS");         // any other text counts as TICKS
    EXPECT_STREQ(knobScaleOf(inherits, design, skin), "NUMBERS");  // the skin's
    EXPECT_STREQ(knobScaleOf(inherits, design, skinNamed("CHROME")), "TICKS");
    design["knobScale"] = "VALUES";
    EXPECT_STREQ(knobScaleOf(inherits, design, skin), "VALUES");

    // Sizes are truncated to an index from 0 to 2. The design's 1.5 gives 1, and a negative size
    // in a control counts as unset, so -1 and -0.5 also end at the design's 1.
    EXPECT_EQ(knobSizeOf(own, design), 2);
    EXPECT_EQ(knobSizeOf(inherits, design), 1);
    EXPECT_EQ(knobSizeOf(odd, design), 1);
    EXPECT_EQ(knobSizeOf({{"size", -0.5}}, design), 1);
    EXPECT_EQ(knobSizeOf({{"size", 0.7}}, design), 0);
    // In the design a negative size doesn't inherit but clamps to the smallest: -3 gives index 0
    // and radius 16. Fractions are cut, so 1.9 still gives 21, and huge values stop at 27.
    const std::pair<double, double> radii[] = {{0.9, 16}, {-3, 16}, {1, 21}, {1.5, 21},
                                               {1.9, 21}, {2, 27},  {7, 27}, {1e300, 27}};
    for (const auto& [size, radius] : radii)
        EXPECT_EQ(knobRadius(knobSizeOf(Json::object(), {{"knobSize", size}})), radius) << size;
    // Text is no number here, so "2" gives the default middle size and not the largest.
    EXPECT_EQ(knobRadius(knobSizeOf(Json::object(), {{"knobSize", "2"}})), 21);
}

// The plate mixes what the slot, design, skin and module type say. The type's colour, ink, accent
// and material are values that differ from the expected skin results, so each check shows which
// source won.
TEST_F(LookChains, PlateUnderSkins) {
    const TypeLook type{0x2B4F7A, 0xF0E0C0, 0xFFAA00, 4, "EQ"};
    const Json plain = {{"key", "EQ_3BAND"}};

    PlateLook p = modulePlate({{"color", "#2B4F7A"}}, design, skinNamed("ORIGINAL LOOK"), type);
    EXPECT_EQ(p.color, 0x2B4F7A);
    EXPECT_EQ(p.ink, 0xF0E0C0);  // the type's ink while the plate keeps the type's colour
    EXPECT_EQ(p.accent, 0xFFAA00);
    EXPECT_EQ(p.material, 4);
    p = modulePlate({{"color", "#F0F0F0"}}, design, skinNamed("ORIGINAL LOOK"), type);
    EXPECT_EQ(p.ink, 0x1E1E1E);  // another colour: contrast

    // This skin keeps the slot's colour but no longer takes accent and material from the type. The
    // ink is the light one, chosen for a dark plate.
    p = modulePlate({{"color", "#102030"}}, design, skinNamed("BRUSHED METAL"), type);
    EXPECT_EQ(p.color, 0x102030);
    EXPECT_EQ(p.ink, 0xEDE3CF);
    EXPECT_EQ(p.accent, 0xF0B04A);
    EXPECT_EQ(p.material, 0);

    // Here the skin's own plate colour wins, until colorBricks brings back the type's colour. The
    // ink then follows contrast, not the type's 0xF0E0C0.
    p = modulePlate(plain, design, skinNamed("STUDIO GLASS"), type);
    EXPECT_EQ(p.color, 0x23282E);
    EXPECT_EQ(p.ink, 0xE6EEF0);
    EXPECT_EQ(p.material, 2);
    design["colorBricks"] = true;
    p = modulePlate(plain, design, skinNamed("STUDIO GLASS"), type);
    EXPECT_EQ(p.color, 0x2B4F7A);
    EXPECT_EQ(p.ink, 0xEDE3CF);
    design.erase("colorBricks");

    EXPECT_EQ(modulePlate(plain, design, skinNamed("NEON NIGHT"), type).accent, 0x3DDCFF);  // category accent
    // Without colorPicked, a stored colour doesn't get past this skin's own plate colour.
    EXPECT_EQ(modulePlate({{"color", "#010203"}}, design, skinNamed("IVORY"), type).color, 0xECE4CF);

    // colorPicked marks the colour as the user's choice, so it beats the skin. The material name
    // is turned into its index, and light sets the accent.
    const Json picked = {{"color", "#F8F8F8"}, {"colorPicked", true}, {"material", "GUNMETAL"}, {"light", "#00FF00"}};
    p = modulePlate(picked, design, skinNamed("IVORY"), type);
    EXPECT_EQ(p.color, 0xF8F8F8);
    EXPECT_EQ(p.ink, 0x1E1E1E);
    EXPECT_EQ(p.material, 10);
    EXPECT_EQ(p.accent, 0x00FF00);
    // An explicit ink beats the one derived from contrast, which was 0x1E1E1E for this same plate.
    Json inked = picked;
    inked["ink"] = "#123456";
    EXPECT_EQ(modulePlate(inked, design, skinNamed("IVORY"), type).ink, 0x123456);
}

// A skin may show a different meter from the stored one. That depends on the meter style, the
// module key and the skin, and either the slot's meterOwn or the design's skinMeters can switch it
// off.
TEST_F(LookChains, SkinMeters) {
    Json s = {{"key", "COMP_OPTO"}};
    EXPECT_EQ(meterStyleShown("VU WHITE", s, design, skin), "VINTAGE VU");
    EXPECT_EQ(meterStyleShown("ROUND VU", s, design, skin), "VINTAGE ROUND");
    EXPECT_EQ(meterStyleShown("LED GREEN", s, design, skin), "LED GREEN");
    EXPECT_EQ(meterStyleShown("BUS GR METER", s, design, skin), "BUS GR METER");
    EXPECT_EQ(meterStyleShown("VU WHITE", s, design, skinNamed("ORIGINAL LOOK")), "VU WHITE");
    EXPECT_EQ(meterStyleShown("VU WHITE", {{"key", "COMP_FET"}}, design, skin), "VU WHITE");
    EXPECT_EQ(meterStyleShown("VU WHITE", {{"key", "COMP_VCA"}}, design, skin), "VU WHITE");
    s["meterOwn"] = true;
    EXPECT_EQ(meterStyleShown("VU WHITE", s, design, skin), "VU WHITE");
    // Puts the slot back to allowing the swap, so that the next check rests on the design's switch
    // alone.
    s["meterOwn"] = false;
    design["skinMeters"] = false;
    EXPECT_EQ(meterStyleShown("VU WHITE", s, design, skin), "VU WHITE");
}

TEST_F(LookChains, PlugInLevelKeys) {
    EXPECT_EQ(rackEarsOf(design), "HEAVY SLOTTED");
    // The explicit inherit word must read the same as the missing key.
    design["rackEars"] = "SKIN DEFAULT";
    EXPECT_EQ(rackEarsOf(design), "HEAVY SLOTTED");
    design["rackEars"] = "NONE";
    EXPECT_EQ(rackEarsOf(design), "NONE");

    EXPECT_TRUE(lampGlowOf(design, skinNamed("STUDIO 76")));
    EXPECT_FALSE(lampGlowOf(design, skinNamed("ORIGINAL LOOK")));
    design["lampGlow"] = "yes";  // wrong kind: the skin's default
    EXPECT_TRUE(lampGlowOf(design, skinNamed("BRITISH BUS")));
    // A number is accepted as a truth value: 0 turns off a glow that this skin has by default,
    // whereas the text above was ignored.
    design["lampGlow"] = 0;
    EXPECT_FALSE(lampGlowOf(design, skinNamed("BRITISH BUS")));

    EXPECT_EQ(plateWearOf(design, skinNamed("VINTAGE NAVY")), 0.6);
    EXPECT_EQ(plateWearOf(design, skinNamed("CHROME")), 0.0);

    EXPECT_EQ(rackUnitOf(design, skin), 150);  // the skin scales with numbers
    EXPECT_EQ(rackUnitOf(design, skinNamed("CHROME")), 120);
    // An explicit height replaces the skin's and is held within 60 to 400, so 30 becomes 60 and
    // 900 becomes 400.
    design["rackU"] = 30;
    EXPECT_EQ(rackUnitOf(design, skin), 60);
    design["rackU"] = 900;
    EXPECT_EQ(rackUnitOf(design, skin), 400);
}

TEST_F(LookChains, EditorsRemoveInheritedChoices) {
    // A copy, so the fixture's design keeps its own control.
    Json control = own;
    // Choosing an inherit word removes the key instead of storing the word, so inheriting is saved
    // as absence.
    setLookChoice(control, "knob", "SAME AS MODULE");
    EXPECT_FALSE(control.contains("knob"));
    setLookChoice(control, "knob", "SPUN");
    EXPECT_EQ(control["knob"], "SPUN");
    setLookChoice(slot, "power", "SAME AS PLUGIN");
    EXPECT_FALSE(slot.contains("power"));

    slot.update(Json::parse(R"({"ink": "#000000", "light": 1, "colorPicked": true, "material": "GLASS",
                                "arrange": {}, "growW": 4, "growH": 2, "meter": "VU WHITE"})"));
    // The reset drops the module's own look and its arrangement but keeps the meter and pushStyle.
    resetModuleLook(slot);
    for (const char* key : {"ink", "light", "colorPicked", "material", "knob", "arrange", "growW", "growH"})
        EXPECT_FALSE(slot.contains(key)) << key;
    EXPECT_EQ(slot["meter"], "VU WHITE");
    EXPECT_TRUE(slot.contains("pushStyle"));

    design.update(Json::parse(R"({"rackEars": "NONE", "lampGlow": true, "stripMaterial": "GLASS",
                                  "stripColor": "#111111", "headerColor": "#222222"})"));
    // Choosing a skin also clears the design's overrides, or the old choices would hide the new
    // skin. knobColor and the slots survive.
    chooseSkin(design, "CHROME");
    EXPECT_EQ(design["skin"], "CHROME");
    for (const char* key : {"knobStyle", "powerStyle", "switchStyle", "rackEars", "knobScale", "lampGlow",
                            "stripMaterial", "stripColor", "headerColor"})
        EXPECT_FALSE(design.contains(key)) << key;
    EXPECT_TRUE(design.contains("knobColor"));
    EXPECT_EQ(design["slots"].size(), 1u);
}

// A design of only {"slots": []} is complete: every reader takes its default.
TEST(DesignKeys, EmptyDesignReadsDefaults) {
    const Json design = {{"slots", Json::array()}};
    const ui::Skin& skin = skinNamed(dstr(design, "skin", "ORIGINAL LOOK"));
    EXPECT_EQ(skin.name, std::string("ORIGINAL LOOK"));
    EXPECT_EQ(rowsOf(design), 3);
    EXPECT_EQ(stripRowsOf(design), 1);
    EXPECT_EQ(knobRadius(knobSizeOf(Json::object(), design)), 21);
    EXPECT_EQ(rackUnitOf(design, skin), 120);
    EXPECT_STREQ(knobScaleOf(Json::object(), design, skin), "TICKS");
    EXPECT_EQ(powerStyleOf(Json::object(), design, skin.power), "LED");
    EXPECT_EQ(rackEarsOf(design), "HEAVY SLOTTED");
    EXPECT_EQ(headerColorOf(design), 0x1A1B1E);
    EXPECT_FALSE(lampGlowOf(design, skin));
    EXPECT_EQ(plateWearOf(design, skin), 0.0);
    EXPECT_TRUE(darr(design, "slots").empty());
    EXPECT_TRUE(ddict(design, "global").empty());
}

TEST(DesignKeys, CountsAndClamps) {
    // Fractions are cut and the minimum is 1, so 2.7 gives 2 and -4 gives 1. Text and null give
    // the default of 3.
    const std::pair<Json, int> rows[] = {{0, 1}, {1, 1}, {-4, 1}, {2.7, 2}, {9, 9}, {"4", 3}, {Json(), 3}};
    for (const auto& [v, expected] : rows) EXPECT_EQ(rowsOf({{"rows", v}}), expected) << v;
    // Zero is a valid count here, but a negative one gives 1 instead of 0. Values above 9 stop at
    // 9.
    const std::pair<Json, int> stripRows[] = {{0, 0}, {1, 1}, {1.9, 1}, {-3, 1}, {5, 5}, {9, 9}, {12, 9}, {"2", 1}};
    for (const auto& [v, expected] : stripRows) EXPECT_EQ(stripRowsOf({{"stripRows", v}}), expected) << v;

    // For each reader, a missing key gives the default and a number outside the range gives the
    // nearest bound: a strip width of 100 becomes 400, and 1e9 becomes 4000.
    EXPECT_EQ(stripMaxWidthOf(Json::object()), 1100);
    EXPECT_EQ(stripMaxWidthOf({{"stripMaxW", 100}}), 400);
    EXPECT_EQ(stripMaxWidthOf({{"stripMaxW", 1e9}}), 4000);
    EXPECT_EQ(maxWidthOf(Json::object()), 1500);
    EXPECT_EQ(maxWidthOf({{"maxWidth", 100}}), 900);
    EXPECT_EQ(maxWidthOf({{"maxWidth", 2500}}), 2500);
    EXPECT_EQ(previewScaleOf({{"scale", 5}}), 2);
    EXPECT_EQ(previewScaleOf({{"scale", 0.1}}), 0.6);
    EXPECT_EQ(stripLampScaleOf({{"stripLampScale", 0.1}}), 0.4);
    EXPECT_EQ(stripLampScaleOf(Json::object()), 1);

    EXPECT_EQ(unitsOf({{"units", 2.9}}), 2);
    EXPECT_EQ(unitsOf({{"units", 7}}), 3);
    EXPECT_EQ(unitsOf({{"units", -1}}), 0);
    // Shifts are held within 60 either way, and the spread of 12.8 is cut to 12, not rounded to
    // 13.
    const SlotShifts s = slotShiftsOf({{"elemShiftY", 100}, {"meterShiftY", -100}, {"elemSpread", 12.8}});
    EXPECT_EQ(s.elemShiftY, 60);
    EXPECT_EQ(s.meterShiftY, -60);
    EXPECT_EQ(s.elemSpread, 12);
}

// An empty entry must give a complete, drawable set of defaults. A given size is held within 5 to
// 200.
TEST(DesignKeys, TextEntries) {
    const TextEntry d = textEntryOf(Json::object());
    EXPECT_EQ(d.text, "");
    EXPECT_EQ(d.font, "AvenirNextCondensed-DemiBold");
    EXPECT_EQ(d.size, 14);
    EXPECT_EQ(d.color, 0xEDE3CF);
    EXPECT_EQ(d.kern, 1);
    EXPECT_EQ(d.x, 40);
    EXPECT_EQ(d.y, 120);
    EXPECT_FALSE(d.hidden);
    const TextEntry t = textEntryOf({{"text", "MODEL 1"}, {"size", 900}, {"color", "#102030"}, {"hidden", true}});
    EXPECT_EQ(t.text, "MODEL 1");
    EXPECT_EQ(t.size, 200);
    EXPECT_EQ(t.color, 0x102030);
    EXPECT_TRUE(t.hidden);
    EXPECT_EQ(textEntryOf({{"size", 1}}).size, 5);
}

// An entry is sized either by the factor "s" or by fields such as "d" and "w", so setting one kind
// removes the other.
TEST(DesignKeys, ArrangementSizeFieldsExcludeEachOther) {
    Json e = {{"s", 1.5}};
    setArrangeField(e, "d", 40);
    EXPECT_FALSE(e.contains("s"));
    EXPECT_EQ(e["d"], 40.0);
    setArrangeField(e, "w", 80);
    setArrangeField(e, "s", 1.23456);
    EXPECT_FALSE(e.contains("d"));
    EXPECT_FALSE(e.contains("w"));
    // "s" is rounded to two decimals, "hk" below to three, and positions to whole numbers stored
    // as integers.
    EXPECT_DOUBLE_EQ(e["s"].get<double>(), 1.23);

    setArrangeField(e, "x", 12.6);
    setArrangeField(e, "y", -3.4);
    EXPECT_TRUE(e["x"].is_number_integer());
    EXPECT_EQ(e["x"], 13);
    EXPECT_EQ(e["y"], -3);
    setArrangeField(e, "hk", 1.23456);
    EXPECT_DOUBLE_EQ(e["hk"].get<double>(), 1.235);
    setArrangeField(e, "lg", 2.5);
    EXPECT_EQ(e["lg"], 2.5);

    // NaN and infinity are ignored, so the earlier values must still be there.
    setArrangeField(e, "x", std::nan(""));
    setArrangeField(e, "s", HUGE_VAL);
    EXPECT_EQ(e["x"], 13);
    EXPECT_DOUBLE_EQ(e["s"].get<double>(), 1.23);
    // Multiplying by 100 to round to two decimals would overflow to infinity here; the value must
    // come through unchanged.
    setArrangeField(e, "s", 1e307);
    EXPECT_EQ(e["s"], 1e307);

    // A value that is no dictionary is replaced by one holding just the new field.
    Json notEntry = "x";
    setArrangeField(notEntry, "y", 1);
    EXPECT_EQ(notEntry, Json({{"y", 1}}));
}

}  // namespace
}  // namespace zul

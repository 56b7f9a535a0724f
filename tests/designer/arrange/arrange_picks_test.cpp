// Picks on a design without a window: labels, visibility, showing and
// hiding, and renaming by design path.
#include "designer/arrange/arrange_picks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zul::Json;

// Joins the two halves of a label and also of a preset value's key, but in opposite order: a label
// reads element then module, a value key module title then parameter.
const std::string kDot = " \xC2\xB7 ";

// The first "slots" entry is junk, the second an unknown module: usable slot
// 0 is "slots"[2] ("COMP", a gate), 1 is "slots"[3] ("FET COMP").
Json fixture() {
    // Built anew on each call, so a test may change its copy freely. The "junk" entry of FET
    // COMP's "controls" puts DRIVE at index 1 and RATIO at 2. In the presets, "COMPRESSOR" begins
    // with the title COMP and "FET COMP" ends with it, which catches a rename that matches too
    // loosely.
    return {
        {"layout", "LUNCHBOX"},
        {"slots",
         Json::array(
             {42,
              {{"key", "NO_SUCH_MODULE"}, {"title", "GHOST"}},
              {{"key", "GATE"}, {"title", "COMP"}, {"controls", Json::array({{{"param", "THRESH"}}})}},
              {{"key", "COMP_FET"},
               {"title", "FET COMP"},
               {"meter", "NONE"},
               {"hideMeter", true},
               {"hideLamp", false},
               {"controls",
                Json::array({"junk", {{"param", "DRIVE"}, {"hidden", 1}}, {{"param", "RATIO"}, {"hidden", "yes"}}})}},
              {{"key", "ENH_AIR"}}})},
        {"texts", Json::array({{{"text", "HELLO"}}, {{"text", "BYE"}, {"hidden", true}}})},
        {"hidePreset", true},
        {"showOutput", false},
        {"presets", Json::array({{{"name", "A"},
                                  {"values",
                                   {{"COMP" + kDot + "THRESH", -20},
                                    {"COMP" + kDot + "ON", 1},
                                    {"COMPRESSOR" + kDot + "X", 3},
                                    {"FET COMP" + kDot + "RATIO", 4}}}},
                                 "junk"})},
    };
}

// Leaves "key" out altogether when none is given, rather than storing a null. Slot -1 stands for
// the IN section and -2 for OUT.
Json pick(const char* type, int slot, const char* key = nullptr) {
    Json p = {{"type", type}, {"slot", slot}};
    if (key) p["key"] = key;
    return p;
}

// Where a slot gives no title, whether past the end, untitled or not a number, the label keeps its
// separator and ends there; the module's key is not used instead. A text index out of range,
// negative included, drops the separator too and leaves plain "TEXT".
TEST(PickLabels, ByType) {
    const Json d = fixture();
    const struct {
        Json pick;
        std::string label;
    } cases[] = {
        {pick("control", 1, "DRIVE"), "DRIVE" + kDot + "FET COMP"},
        {pick("meter", 0), "METER" + kDot + "COMP"},
        {pick("lamp", -1), "ON SWITCH" + kDot + "IN"},
        {pick("title", 7), "TITLE" + kDot},
        {pick("logo", 2), "LOGO" + kDot},  // an untitled slot
        {pick("module", 1), "MODULE" + kDot + "FET COMP"},
        {pick("io", -2), "IO" + kDot + "OUT"},
        {{{"type", "header"}, {"key", "preset"}}, "PRESET"},
        {{{"type", "devgroup"}, {"key", "INPUT"}}, "GROUP" + kDot + "INPUT"},
        {{{"type", "text"}, {"index", 0}}, "TEXT" + kDot + "HELLO"},
        {{{"type", "text"}, {"index", 5}}, "TEXT"},
        {{{"type", "text"}, {"index", -1}}, "TEXT"},
        {{{"type", "masterlamp"}}, "MASTER ON SWITCH"},
        {{{"type", "panel"}}, "PANEL" + kDot},
        {{{"type", "control"}, {"slot", "1"}, {"key", "X"}}, "X" + kDot},  // a slot that is no number
    };
    for (const auto& c : cases) EXPECT_EQ(zul::designer::pickLabel(d, c.pick), c.label) << c.pick.dump();
}

// A missing record does not mean the same for each type: with slot 9 a control counts as shown but
// a meter as hidden, while a control that an existing slot does not list is hidden. Flags may be
// booleans or numbers, so "hidden" 1 hides and the string "yes" does not.
TEST(PickVisibility, ByTypeAndLayout) {
    Json d = fixture();
    const struct {
        Json pick;
        bool shown;
    } cases[] = {
        {pick("control", 0, "THRESH"), true},
        {pick("control", 1, "DRIVE"), false},  // "hidden" 1
        {pick("control", 1, "RATIO"), true},   // "hidden" that is no number
        {pick("control", 1, "MIX"), false},    // not listed
        {pick("control", 9, "MIX"), true},     // no slot record
        {pick("meter", 0), true},
        {pick("meter", 1), false},
        {pick("meter", 9), false},
        {pick("lamp", 0), true},
        {pick("lamp", 1), true},
        {pick("title", 0), true},
        {pick("logo", 0), false},
        {{{"type", "text"}, {"index", 0}}, true},
        {{{"type", "text"}, {"index", 1}}, false},
        {{{"type", "text"}, {"index", 2}}, false},
        {pick("io", -1), true},
        {pick("io", -2), false},
        {{{"type", "header"}, {"key", "brand"}}, true},
        {{{"type", "header"}, {"key", "preset"}}, false},
        {{{"type", "header"}, {"key", "other"}}, true},
        {{{"type", "masterlamp"}}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(zul::designer::pickShown(d, c.pick), c.shown) << c.pick.dump();
    // The strip lamp and title are hidden unless a slot says otherwise.
    d["layout"] = "RACKSTRIP";
    EXPECT_FALSE(zul::designer::pickShown(d, pick("lamp", 0)));
    EXPECT_FALSE(zul::designer::pickShown(d, pick("title", 0)));
    // An explicit false differs from a missing key here: slot 0 has no "hideLamp" and takes the
    // strip's default, slot 1 stores false and stays shown. So showing a lamp or title must write
    // false, not erase the key.
    EXPECT_TRUE(zul::designer::pickShown(d, pick("lamp", 1)));  // "hideLamp" NO
}

// Each row runs showPick on a fresh design and looks at one place in it. The pointers use raw
// "slots" indices, so usable slot 0 is /slots/2. Keys named "hide..." or "hidden" store the
// opposite of the switch; "show...", "strip" and "nameOnPanel" store the switch itself.
TEST(PickVisibility, ShowingAndHidingChangesTheirKeys) {
    const struct {
        const char* what;
        Json pick;
        bool on;
        const char* at;
        Json want;  // null: the key is gone
    } cases[] = {
        {"a control hidden", pick("control", 0, "THRESH"), false, "/slots/2/controls/0/hidden", true},
        {"a control shown", pick("control", 1, "DRIVE"), true, "/slots/3/controls/1/hidden", false},
        {"an unlisted control shown is appended",
         pick("control", 1, "MIX"),
         true,
         "/slots/3/controls/3",
         {{"param", "MIX"}}},
        {"a NONE meter shown loses both keys", pick("meter", 1), true, "/slots/3/meter", nullptr},
        {"...and hideMeter", pick("meter", 1), true, "/slots/3/hideMeter", nullptr},
        {"a meter hidden", pick("meter", 0), false, "/slots/2/hideMeter", true},
        {"a lamp hidden", pick("lamp", 0), false, "/slots/2/hideLamp", true},
        {"a title shown", pick("title", 0), true, "/slots/2/hideTitle", false},
        {"the logo", pick("logo", 0), true, "/nameOnPanel", true},
        {"a text hidden stays",
         {{"type", "text"}, {"index", 0}},
         false,
         "/texts/0",
         {{"text", "HELLO"}, {"hidden", true}}},
        {"IN", pick("io", -1), false, "/showInput", false},
        {"OUT", pick("io", -2), true, "/showOutput", true},
        {"the brand", {{"type", "header"}, {"key", "brand"}}, false, "/strip", false},
        {"the name", {{"type", "header"}, {"key", "name"}}, false, "/showName", false},
        {"the subtitle", {{"type", "header"}, {"key", "subtitle"}}, false, "/showSubtitle", false},
        {"the preset box", {{"type", "header"}, {"key", "preset"}}, true, "/hidePreset", false},
        {"the size box", {{"type", "header"}, {"key", "size"}}, false, "/hideSize", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Json d = fixture();
        zul::designer::showPick(d, c.pick, c.on);
        const Json::json_pointer at(c.at);
        if (c.want.is_null()) {
            EXPECT_FALSE(d.contains(at));
        } else {
            // Must come before the lookup: on a design that is not const, indexing by a JSON
            // pointer creates a missing key as null instead of failing.
            ASSERT_TRUE(d.contains(at));
            EXPECT_EQ(d[at], c.want);
        }
        // Reads the change back through pickShown, so that writer and reader agree on the key.
        // Rows that expect an object or an erased key are not read back here.
        if (c.want.is_boolean()) {
            EXPECT_EQ(zul::designer::pickShown(d, c.pick), c.on);
        }
    }
    // Nothing to change: an unlisted control hidden, a slot without a record, other types.
    for (const Json& p : {pick("control", 1, "MIX"), pick("lamp", 9), pick("module", 0), Json({{"type", "panel"}}),
                          Json({{"type", "text"}, {"index", 7}}), Json({{"type", "header"}, {"key", "x"}})}) {
        Json d = fixture();
        zul::designer::showPick(d, p, false);
        // Comparing the whole design also catches stray records, such as an unlisted control being
        // appended just to be marked hidden.
        EXPECT_EQ(d, fixture()) << p.dump();
    }
    // A hidden text shown again is as it was.
    Json d = fixture();
    zul::designer::showPick(d, {{"type", "text"}, {"index", 0}}, false);
    // Showing writes "hidden" false and does not erase the key, so the record differs from the
    // fixture's by that one entry.
    zul::designer::showPick(d, {{"type", "text"}, {"index", 0}}, true);
    EXPECT_EQ(d["texts"][0], (Json{{"text", "HELLO"}, {"hidden", false}}));
    EXPECT_TRUE(zul::designer::pickShown(d, {{"type", "text"}, {"index", 0}}));
}

// Names, labels and titles are put in capitals, accented letters included, while a panel text
// keeps its case. The slot number counts usable slots but the control number is a raw index:
// "slot.1.control.2" is "controls"[2], RATIO, with the junk entry counted. A title already used by
// another slot gets a number, so "comp" becomes "COMP 2"; a slot's own present title is no clash.
TEST(Rename, ByDesignPath) {
    const struct {
        const char* path;
        const char* text;
        const char* at;
        Json want;
    } cases[] = {
        {"name", "my verb", "/name", "MY VERB"},
        {"subtitle", "\xC3\xA9t\xC3\xA9", "/subtitle", "\xC3\x89T\xC3\x89"},
        {"text.0", "keep Case", "/texts/0/text", "keep Case"},
        {"text.x", "first", "/texts/0/text", "first"},  // no number reads as 0
        {"label.IN", "gain", "/labels/IN", "GAIN"},
        {"slot.1.control.2", "ratio", "/slots/3/controls/2/label", "RATIO"},
        // Usable slot 1 is "slots"[3]: the junk and the unknown module do not count.
        {"slot.1.title", "comp", "/slots/3/title", "COMP 2"},
        {"slot.2.title", "fet comp", "/slots/4/title", "FET COMP 2"},
        {"slot.1.title", "fet comp", "/slots/3/title", "FET COMP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Json d = fixture();
        zul::designer::renameAt(d, c.path, c.text);
        const Json::json_pointer at(c.at);
        ASSERT_TRUE(d.contains(at));
        EXPECT_EQ(d[at], c.want);
    }
    // Paths that lead nowhere change nothing. "slot.1.control.0" hits the junk entry, "text.2" is
    // one past the two texts, and "text.-1" is a number out of range, so it does not fall back to
    // 0 as "text.x" does.
    for (const char* path : {"text.2", "text.-1", "slot.9.title", "slot.1.control.0", "slot.1.control.7",
                             "slot.1.other", "slot.1", "label", "somewhere"}) {
        Json d = fixture();
        zul::designer::renameAt(d, path, "x");
        EXPECT_EQ(d, fixture()) << path;
    }
    EXPECT_TRUE(zul::designer::renameNeedsEngine("slot.0.title"));
    // The slot part need not be a number and what follows "title" does not matter.
    EXPECT_TRUE(zul::designer::renameNeedsEngine("slot.x.title.y"));
    EXPECT_FALSE(zul::designer::renameNeedsEngine("slot.0.control.1"));
    EXPECT_FALSE(zul::designer::renameNeedsEngine("name"));
}

TEST(Rename, AModuleTitleCarriesItsPresetValues) {
    Json d = fixture();
    zul::designer::renameAt(d, "slot.0.title", "gate");
    EXPECT_EQ(d["slots"][2]["title"], "GATE");
    // Only keys that start with the whole old title and the separator are renamed, and their
    // values are kept: "COMP" must not take "COMPRESSOR" or "FET COMP" along.
    EXPECT_EQ(d["presets"][0]["values"], (Json{{"GATE" + kDot + "THRESH", -20},
                                               {"GATE" + kDot + "ON", 1},
                                               {"COMPRESSOR" + kDot + "X", 3},
                                               {"FET COMP" + kDot + "RATIO", 4}}));
    // A preset that is no dictionary is passed over and left as it was.
    EXPECT_EQ(d["presets"][1], "junk");
    // An untitled slot's values are named after its key.
    d["presets"][0]["values"]["ENH_AIR" + kDot + "AIR"] = 2;
    zul::designer::renameAt(d, "slot.2.title", "air");
    EXPECT_EQ(d["presets"][0]["values"]["AIR" + kDot + "AIR"], 2);
    // The value is moved, not copied, so no entry stays behind under the old prefix.
    EXPECT_FALSE(d["presets"][0]["values"].contains("ENH_AIR" + kDot + "AIR"));
}

}  // namespace

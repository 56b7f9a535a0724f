// Applying library elements through the controller: which picks an element
// lands on, what the modules' parts refuse (one beep, no undo step when
// nothing is left), the design keys every category writes, the plate colour
// rows, and elements dropped on the panel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/document/skins.h"
#include "designer/arrange/element_library.h"
#include "designer/panel_editor/panel_editor.h"
#include "core/panel/arrange_rules.h"
#include "designer/app/ZULController.h"
#include "designer/app/start_screens.h"
#include "designer/arrange/apply_element_rules.h"
#include "tests/designer/app/controller_fixture.h"
#include "tests/designer/app/controller_probe.h"

namespace zul::test {
namespace {

using namespace zul::ui;
using Panel = ZULPanel;

// A first entry that is no module, so usable slot n is position n + 1 of "slots":
// usable 0 "FET" (studio parts), 1 "OPTO" (vintage parts, no meter), 2 "GATE".
Json baseDesign() {
    // The overrides stored here are what the elements must clear or leave alone: FET has a plate
    // knob, plus a knob and a switch on INPUT; OPTO has a knob on GAIN and its own power lamp;
    // GATE hides its meter. Dropping one of them leaves the cases that expect its removal with
    // nothing to prove.
    return {
        {"name", "T"},
        {"layout", "RACK"},
        {"skin", "ORIGINAL LOOK"},
        {"slots", Json::array({
                      "junk",
                      {{"key", "COMP_FET"},
                       {"title", "FET"},
                       {"knob", "PRO SILVER"},
                       {"color", "#123456"},
                       {"controls", Json::array({{{"param", "INPUT"}, {"knob", "BAKELITE"}, {"switch", "ROCKER"}},
                                                 {{"param", "OUTPUT"}}})}},
                      {{"key", "COMP_OPTO"},
                       {"title", "OPTO"},
                       {"meter", "NONE"},
                       {"power", "LED"},
                       {"controls", Json::array({{{"param", "GAIN"}, {"knob", "BAKELITE"}}})}},
                      {{"key", "GATE"}, {"title", "GATE"}, {"hideMeter", true}},
                  })},
        {"texts", Json::array({{{"text", "HELLO"}}})},
    };
}

// One change of a design: the value at a JSON pointer, or (none) its removal.
struct Change {
    // Points into the raw design, so its slot numbers count the junk entry: FET, usable slot 0, is
    // "/slots/1".
    std::string path;
    // An empty optional removes the member. A Json null is still a value and would be written as
    // null.
    std::optional<Json> value;
};
const std::optional<Json> kGone;

// Works on its own copy, so the caller's design stays as it was, and applies the changes in order.
// Used both to prepare a case's design and to build the result it expects.
Json changed(Json design, const std::vector<Change>& changes) {
    for (const Change& c : changes) {
        // Writing through the pointer creates a missing member. Removing goes through the parent:
        // "/slots/1/knob" erases "knob" from the object at "/slots/1". That parent must exist and
        // be an object, or the JSON library throws; a key that is already absent is no error.
        const Json::json_pointer p(c.path);
        if (c.value)
            design[p] = *c.value;
        else
            design.at(p.parent_pointer()).erase(p.back());
    }
    return design;
}

// One row of the table run by EachCategoryWritesItsKeys. The whole design is compared afterwards,
// so a row also states that nothing outside its expected list changed.
struct Case {
    const char* what;
    std::vector<Change> design;  // made to the base design first
    // An array of picks, empty when nothing is selected.
    Json selection;
    Json picked;
    // The pick handed to apply() as the place of a drop; null when the element is applied without
    // one.
    Json target;
    const char* cat;
    const char* item;
    // Made to the design as it stands after loading, not to the base design. An empty list means
    // the element must leave the design untouched.
    std::vector<Change> expected;  // what the element changes
    int beeps;
    // The rows with -1 expect no change and no beep, and leave open whether an undo step was
    // recorded.
    int undoSteps;  // -1: not checked
};

const char* const kChrome = "CHROME SILVER";  // offered by FET, not by OPTO or GATE

// clang-format off
std::vector<Case> cases() {
    // A null Json stands for no pick and for no drop target.
    const Json none;
    const Json noSel = Json::array();
    const Json twoModules = Json::array({slotPick("module", 0), slotPick("module", 1)});
    // A design-wide knob writes one top-level key and removes the knob stored on each plate and
    // control, here FET's own, its INPUT and OPTO's GAIN. No beep is expected although OPTO and
    // GATE do not offer this knob.
    const std::vector<Change> designWideKnob = {{"/knobStyle", kChrome}, {"/slots/1/knob", kGone},
                                                {"/slots/1/controls/0/knob", kGone}, {"/slots/2/controls/0/knob", kGone}};
    // Starts from a stored strip colour so that the material rows can tell apart a colour that is
    // removed, "FLAT COLOUR", from one that is replaced, "GUNMETAL" with "#5C6169".
    const std::vector<Change> strip = {{"/layout", "RACKSTRIP"}, {"/stripColor", "#111111"}};
    // A knob for one module goes on its plate and clears only that module's control overrides;
    // OPTO's GAIN keeps "BAKELITE". With both modules selected the result is the same plus one
    // beep, because OPTO refuses while FET still takes the knob.
    const std::vector<Change> slotKnob = {{"/slots/1/knob", kChrome}, {"/slots/1/controls/0/knob", kGone}};
    // An explicit target wins over the selection, and a target on the panel background means the
    // whole design. What a module offers counts when it is addressed: "VU CLASSIC" on GATE's meter
    // beeps and changes nothing, yet with nothing targeted it is written to GATE without a beep.
    // OPTO, whose meter is "NONE", is skipped there. A skin also removes the look overrides stored
    // before it and turns a lunchbox into a rack, but adds no layout where none is stored. A font
    // aimed at a text that no longer exists falls back to the label and module title fonts.
    return {
        {"knob with nothing targeted is design-wide", {}, noSel, none, none, "KNOB", kChrome, designWideKnob, 0, 1},
        {"drop on the background ignores the selection", {}, Json::array({slotPick("module", 0)}), none,
         pickOf("panel"), "KNOB", kChrome, designWideKnob, 0, 1},
        {"knob a module does not offer, on its control", {}, noSel, none, controlPick(1, "GAIN"), "KNOB", kChrome,
         {}, 1, 0},
        {"two modules selected, one offers the knob", {}, twoModules, none, none, "KNOB", kChrome, slotKnob, 1, 1},
        {"knob on a control", {}, noSel, none, controlPick(0, "INPUT"), "KNOB", kChrome,
         {{"/slots/1/controls/0/knob", kChrome}}, 0, 1},
        {"knob on the picked module", {}, noSel, slotPick("title", 0), none, "KNOB", kChrome, slotKnob, 0, 1},
        {"knob on a control of a slot past the modules", {}, noSel, none, controlPick(5, "INPUT"), "KNOB", kChrome,
         {}, 0, -1},

        {"meter with nothing targeted skips the modules without one", {}, noSel, none, none, "METER", "VU CLASSIC",
         {{"/slots/1/meter", "VU CLASSIC"}, {"/slots/1/meterOwn", true},
          {"/slots/3/meter", "VU CLASSIC"}, {"/slots/3/meterOwn", true}, {"/slots/3/hideMeter", kGone}}, 0, 1},
        {"no meter, with nothing targeted", {}, noSel, none, none, "METER", "NONE",
         {{"/slots/1/meter", "NONE"}, {"/slots/1/meterOwn", true},
          {"/slots/3/meter", "NONE"}, {"/slots/3/meterOwn", true}, {"/slots/3/hideMeter", kGone}}, 0, 1},
        {"meter the module does not offer", {}, noSel, none, slotPick("meter", 2), "METER", "VU CLASSIC", {}, 1, 0},
        {"meter the module offers", {}, noSel, none, slotPick("meter", 2), "METER", "LED GREEN",
         {{"/slots/3/meter", "LED GREEN"}, {"/slots/3/meterOwn", true}, {"/slots/3/hideMeter", kGone}}, 0, 1},

        {"skin on a lunchbox",
         {{"/layout", "LUNCHBOX"}, {"/knobStyle", kChrome}, {"/rackEars", "NONE"}, {"/lampGlow", true},
          {"/headerColor", "#222222"}, {"/stripMaterial", "GLASS"}},
         noSel, none, none, "SKIN", "CARBON",
         {{"/skin", "CARBON"}, {"/layout", "RACK"}, {"/knobStyle", kGone}, {"/rackEars", kGone}, {"/lampGlow", kGone},
          {"/headerColor", kGone}, {"/stripMaterial", kGone}}, 0, 1},
        {"skin without a layout", {{"/layout", kGone}}, noSel, none, none, "SKIN", "CARBON", {{"/skin", "CARBON"}},
         0, 1},

        {"flat colour on a strip", strip, noSel, none, none, "MATERIAL", "FLAT COLOUR",
         {{"/stripMaterial", "FLAT COLOUR"}, {"/stripColor", kGone}}, 0, 1},
        {"material with a colour on a strip", strip, noSel, none, slotPick("module", 0), "MATERIAL", "GUNMETAL",
         {{"/stripMaterial", "GUNMETAL"}, {"/stripColor", "#5C6169"}}, 0, 1},
        {"flat colour on a plate keeps its colour", {}, noSel, none, slotPick("module", 0), "MATERIAL", "FLAT COLOUR",
         {{"/slots/1/material", "FLAT COLOUR"}}, 0, 1},
        {"material on every plate", {}, noSel, none, pickOf("headerbar"), "MATERIAL", "GUNMETAL",
         {{"/slots/1/material", "GUNMETAL"}, {"/slots/1/color", "#5C6169"}, {"/slots/1/colorPicked", true},
          {"/slots/2/material", "GUNMETAL"}, {"/slots/2/color", "#5C6169"}, {"/slots/2/colorPicked", true},
          {"/slots/3/material", "GUNMETAL"}, {"/slots/3/color", "#5C6169"}, {"/slots/3/colorPicked", true}}, 0, 1},

        {"the strip lamp's switch", strip, noSel, pickOf("masterlamp"), none, "SWITCH", "JEWEL LAMP",
         {{"/stripPower", "JEWEL LAMP"}}, 0, 1},
        {"a module's lamp on a strip", strip, noSel, none, slotPick("lamp", 0), "SWITCH", "JEWEL LAMP",
         {{"/stripPower", "JEWEL LAMP"}}, 0, 1},
        {"no LED button for the strip lamp", strip, noSel, pickOf("masterlamp"), none, "SWITCH", "LED BUTTON", {},
         0, -1},
        {"switch with nothing targeted", {}, noSel, none, none, "SWITCH", "CHROME TOGGLE",
         {{"/switchStyle", "CHROME TOGGLE"}, {"/powerStyle", "CHROME TOGGLE"},
          {"/slots/1/controls/0/switch", kGone}, {"/slots/2/power", kGone}}, 0, 1},
        {"LED button with nothing targeted on a strip", strip, noSel, none, none, "SWITCH", "LED BUTTON",
         {{"/switchStyle", "LED BUTTON"}, {"/slots/1/controls/0/switch", kGone}, {"/slots/2/power", kGone}}, 0, 1},
        {"switch on a control", {}, noSel, none, controlPick(0, "INPUT"), "SWITCH", "STUDIO CHROME TOGGLE",
         {{"/slots/1/controls/0/switch", "STUDIO CHROME TOGGLE"}}, 0, 1},
        {"power switch on a module's lamp", {}, noSel, none, slotPick("lamp", 0), "SWITCH", "JEWEL LAMP",
         {{"/slots/1/power", "JEWEL LAMP"}}, 0, 1},

        {"lamp glow under a glowing skin", {{"/skin", "STUDIO 76"}}, noSel, none, none, "EXTRA", "LAMP GLOW",
         {{"/lampGlow", false}}, 0, 1},
        {"lamp glow under the original look", {}, noSel, none, none, "EXTRA", "LAMP GLOW", {{"/lampGlow", true}},
         0, 1},
        {"worn paint under a worn skin takes the wear off", {{"/skin", "VINTAGE NAVY"}}, noSel, none, none, "EXTRA",
         "WORN PAINT", {{"/plateWear", 0.0}}, 0, 1},
        {"worn paint", {}, noSel, none, none, "EXTRA", "WORN PAINT", {{"/plateWear", 0.6}}, 0, 1},
        {"scratches off again", {{"/fxScratches", true}}, noSel, none, none, "EXTRA", "SCRATCHES",
         {{"/fxScratches", false}}, 0, 1},

        {"font on a free text", {}, noSel, none, textPick(0), "FONT", "Impact", {{"/texts/0/font", "Impact"}}, 0, 1},
        {"font on a text that is gone", {}, noSel, none, textPick(4), "FONT", "Impact",
         {{"/labelFont", "Impact"}, {"/moduleTitleFont", "Impact"}}, 0, 1},
        {"font on the brand and a title", {}, Json::array({keyPick("header", "brand"), slotPick("title", 1)}), none,
         none, "FONT", "Impact", {{"/brandFont", "Impact"}, {"/moduleTitleFont", "Impact"}}, 0, 1},

        {"no rack ears", {{"/freeSides", "WOOD"}}, noSel, none, none, "EAR", "NONE",
         {{"/rackEars", "NONE"}, {"/freeSides", "NONE"}}, 0, 1},
        {"rack ears keep free sides off", {}, noSel, none, none, "EAR", "HEAVY SLOTTED",
         {{"/rackEars", "HEAVY SLOTTED"}}, 0, 1},
        {"rack ears follow free sides", {{"/freeSides", "WOOD"}}, noSel, none, none, "EAR", "HEAVY SLOTTED",
         {{"/rackEars", "HEAVY SLOTTED"}, {"/freeSides", "HEAVY SLOTTED"}}, 0, 1},
        {"unknown category", {}, noSel, none, none, "NOPE", "X", {}, 0, -1},
    };
}
// clang-format on

struct Applying : ::testing::Test {
    ControllerHarness h;
    // Declared after the harness because it is made from it; members are destroyed in reverse
    // order, so the controller goes first.
    std::unique_ptr<ZULController> c = h.make();

    // Loads a design, settles the live values into it, and returns it; the
    // undo history starts empty, so every step counts (the stack holds 50).
    Json load(const Json& design) {
        h.clock += 10;
        c->adopt(design, designer::DesignSession::Origin::Opened);
        // Live values have to be in the design before it is returned, or they could turn up later
        // as a difference the element did not make. The history is cleared after this, so settling
        // cannot count as a step either.
        probe(*c).session().harvest();
        probe(*c).session().clearHistory();
        return c->design();
    }
};

// One controller serves all rows. Selection and pick are set in every round, even when empty, so
// nothing carries over from the row before.
TEST_F(Applying, EachCategoryWritesItsKeys) {
    for (const Case& k : cases()) {
        SCOPED_TRACE(k.what);
        const Json before = load(changed(baseDesign(), k.design));
        c->setSelection(k.selection);
        c->setPicked(k.picked);
        // The beep counter runs on across the rows, so only its increase during apply() is
        // compared.
        const int beeps = h.dialogs->beeps;
        const std::size_t undo = probe(*c).session().undoCount();
        // Moves the harness clock on, without real waiting, so that the edit is an undo step of
        // its own instead of joining an earlier one.
        h.clock += 10;
        c->elementLibrary().apply(k.cat, k.item, k.target);
        const Json expected = changed(before, k.expected);
        // On a failure the message is the JSON patch that leads from the expected design to the
        // actual one, which names the differing keys directly.
        EXPECT_EQ(c->design(), expected) << Json::diff(expected, c->design()).dump();
        EXPECT_EQ(h.dialogs->beeps - beeps, k.beeps);
        // The guard is needed because the counts are unsigned: -1 cast to size_t would be a huge
        // number that no difference matches.
        if (k.undoSteps >= 0) {
            EXPECT_EQ(probe(*c).session().undoCount() - undo, static_cast<std::size_t>(k.undoSteps));
        }
    }
}

TEST_F(Applying, RefusedElementLeavesTheDocumentClean) {
    load(baseDesign());
    // Autosaving and marking as saved give the session a settled start, so that the checks below
    // report what the refused element did and not what loading left behind.
    probe(*c).session().writeAutosave();
    probe(*c).session().markSaved();
    h.clock += 10;
    c->elementLibrary().apply("KNOB", kChrome, controlPick(1, "GAIN"));
    EXPECT_EQ(h.dialogs->beeps, 1);
    EXPECT_FALSE(probe(*c).session().dirty());
    EXPECT_FALSE(probe(*c).session().autosavePending());
    EXPECT_FALSE(probe(*c).session().canUndo());
}

// Calls the writing rule on bare designs that hold nothing but a skin, so the first toggle has to
// start from the skin's default and not from a stored value.
TEST_F(Applying, GlowAndWearToggleWhatThePanelShows) {
    // The lamp glow flips whatever each skin shows by default: on only for the five glowing skins.
    const std::vector<std::string> glowing = {"DISTRESSED SLATE", "STUDIO PHOTOREAL", "STUDIO 76", "BRITISH CLASS A",
                                              "BRITISH BUS"};
    // Runs over the whole skin table, so a new skin that glows by default fails here until its
    // name is in the list above.
    for (const ui::Skin& skin : ui::skinTable()) {
        Json d = {{"skin", skin.name}};
        designer::element::writeElement(d, "EXTRA", "LAMP GLOW", Json::array());
        const bool glows = std::find(glowing.begin(), glowing.end(), skin.name) != glowing.end();
        // The first toggle stores the opposite of the default: "STUDIO 76" glows, so false is
        // written; "ORIGINAL LOOK" does not, so true is written.
        EXPECT_EQ(d["lampGlow"], !glows) << skin.name;
    }
    // Worn paint twice is back where it started, under either default.
    for (const char* skin : {"ORIGINAL LOOK", "VINTAGE BROWN"}) {
        Json d = {{"skin", skin}};
        designer::element::writeElement(d, "EXTRA", "WORN PAINT", Json::array());
        const Json once = d["plateWear"];
        designer::element::writeElement(d, "EXTRA", "WORN PAINT", Json::array());
        // Shows that the first toggle did something; two calls without effect could otherwise pass
        // as a round trip.
        EXPECT_NE(once, d["plateWear"]) << skin;
        // "ORIGINAL LOOK" goes to 0.6 and back to 0.0, while the worn skin ends at 0.6. The
        // std::string makes this a comparison of text, not of pointers.
        EXPECT_EQ(d["plateWear"], std::string(skin) == "ORIGINAL LOOK" ? 0.0 : 0.6) << skin;
    }
}

TEST_F(Applying, PlateColour) {
    struct PlateCase {
        const char* what;
        std::vector<Change> design;
        // The colour is packed as 0xRRGGBB and bits above that are dropped: 0x7FABCDEF becomes
        // "#ABCDEF", and 0x010203 keeps its zeros as "#010203". The slot is a raw index into
        // "slots", unlike the usable slots that picks carry, so 2 is OPTO and 0 is the junk entry.
        int color, slot;
        bool all;
        std::vector<Change> expected;
    };
    // On a strip the colour goes to the one strip key, so a slot of 40, which names no entry, does
    // not matter there. On plates each written colour is also marked as picked.
    const PlateCase plateCases[] = {
        {"one module", {}, 0x7FABCDEF, 2, false, {{"/slots/2/color", "#ABCDEF"}, {"/slots/2/colorPicked", true}}},
        {"every module",
         {},
         0x010203,
         -1,
         true,
         {{"/slots/1/color", "#010203"},
          {"/slots/1/colorPicked", true},
          {"/slots/2/color", "#010203"},
          {"/slots/2/colorPicked", true},
          {"/slots/3/color", "#010203"},
          {"/slots/3/colorPicked", true}}},
        {"the junk entry is no module", {}, 0x010203, 0, false, {}},
        {"a strip out of range", {{"/layout", "RACKSTRIP"}}, 0xFF8000, 40, false, {{"/stripColor", "#FF8000"}}},
    };
    for (const PlateCase& k : plateCases) {
        SCOPED_TRACE(k.what);
        const Json before = load(changed(baseDesign(), k.design));
        const std::size_t undo = probe(*c).session().undoCount();
        h.clock += 10;
        c->elementLibrary().setPlateColor(k.color, k.slot, k.all);
        const Json expected = changed(before, k.expected);
        EXPECT_EQ(c->design(), expected) << Json::diff(expected, c->design()).dump();
        // A colour that changes nothing is no undo step.
        EXPECT_EQ(probe(*c).session().undoCount() - undo, k.expected.empty() ? 0u : 1u);
    }
}

// What the automation run's "zulApply" does after "zulRecipe 0": the element with no target.
TEST_F(Applying, AutomationItemsOnTheFirstTemplate) {
    c->startScreens().loadRecipe(0);
    c->elementLibrary().apply("KNOB", kChrome, Json());
    EXPECT_EQ(dstr(c->design(), "knobStyle"), kChrome);
    // Must follow the knob: the last check shows that the skin removes the "knobStyle" just
    // written. The template is a lunchbox, so the "RACK" layout is the skin's doing as well.
    c->elementLibrary().apply("SKIN", "CARBON", Json());
    EXPECT_EQ(dstr(c->design(), "skin"), "CARBON");
    EXPECT_EQ(dstr(c->design(), "layout"), "RACK");
    EXPECT_FALSE(c->design().contains("knobStyle"));
}

// Library elements dropped on the controller's panel.
struct Dropping : Applying {
    // The panel point (in view pixels) of the first knob of a usable slot's brick.
    std::optional<QPointF> knobOf(int slot, std::string* param) {
        // Searches the laid-out bricks rather than the design, so the point is where the panel
        // really shows the knob. Layout coordinates are multiplied by the zoom to get view pixels.
        Panel* panel = c->panel();
        for (const Brick& b : panel->layout().bricks) {
            if (b.slot != slot) continue;
            for (const Ctl& ctl : b.ctls) {
                if (ctl.kind != 0) continue;
                *param = ctl.akey;
                // The name is stored only when a knob is found; callers must check the result
                // before using either.
                return QPointF(ctl.c.x * panel->uiScale(), ctl.c.y * panel->uiScale());
            }
        }
        return std::nullopt;
    }
    // Plays a drag as the window system would: the panel must accept the enter event before the
    // drop is sent. Both events are delivered synchronously and only point to the MIME data, so a
    // local object lives long enough.
    bool drop(QPointF at, const QByteArray& element) {
        QMimeData mime;
        // The payload is the category and the item separated by a tab, as in "KNOB\tCHROME
        // SILVER".
        mime.setData("com.korvande.element", element);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(c->panel(), &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent dropped(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(c->panel(), &dropped);
        return dropped.isAccepted();
    }
    // The "knob" of a usable slot's control entry; empty when none.
    std::string controlKnob(int usable, const std::string& param) {
        // Turns the usable slot into its raw index, which differ as soon as an entry is no module;
        // value() throws if the pick names none.
        const std::size_t raw = designer::element::slotOfPick(c->design(), slotPick("module", usable)).value();
        for (const Json& control : darr(c->design()["slots"][raw], "controls"))
            if (dstr(control, "param") == param) return dstr(control, "knob");
        return {};
    }
};

TEST_F(Dropping, KnobOnAKnobSetsThatControlOrBeeps) {
    // The vocal chain: GRAB is a studio compressor that offers the knob, LEVEL a vintage one that does not.
    c->startScreens().loadRecipe(0);
    struct DropCase {
        int slot;
        bool offered;
    };
    // Both drops land on the same loaded design, one after the other, so the last check in the
    // second round covers the first drop too.
    for (const DropCase k : {DropCase{1, true}, DropCase{2, false}}) {
        SCOPED_TRACE(k.slot);
        std::string param;
        const std::optional<QPointF> at = knobOf(k.slot, &param);
        ASSERT_TRUE(at);
        const int beeps = h.dialogs->beeps;
        h.clock += 10;
        // The panel accepts the drop even when the module refuses the knob; the beep and the
        // unchanged control are what tell a refusal.
        ASSERT_TRUE(drop(*at, "KNOB\tCHROME SILVER"));
        EXPECT_EQ(h.dialogs->beeps - beeps, k.offered ? 0 : 1);
        EXPECT_EQ(controlKnob(k.slot, param), k.offered ? kChrome : "");
        // A refused knob must not fall back to the whole design, nor may an accepted one spread
        // beyond its control.
        EXPECT_FALSE(c->design().contains("knobStyle"));
    }
}

TEST_F(Dropping, OnTheBackgroundAppliesToTheWholeDesign) {
    c->startScreens().loadRecipe(2);  // a rack: room around the bricks
    // A selected module that the drop has to ignore; without it the test could not tell a
    // background drop from an element applied with nothing selected.
    c->setSelection(Json::array({slotPick("module", 0)}));
    Panel* panel = c->panel();
    // Three layout units inside the bottom right corner. The drop needs view pixels, while
    // pickAtPoint() below takes the same point unscaled.
    const QPointF corner((panel->layout().W - 3) * panel->uiScale(), (panel->layout().H - 3) * panel->uiScale());
    // Makes sure the corner really is background; if a brick reached it, the drop would test
    // something else.
    ASSERT_EQ(pickType(c->editor()->pickAtPoint(gfx::Point{panel->layout().W - 3, panel->layout().H - 3})), "panel");
    ASSERT_TRUE(drop(corner, "KNOB\tCHROME SILVER"));
    EXPECT_EQ(dstr(c->design(), "knobStyle"), kChrome);
}

}  // namespace
}  // namespace zul::test

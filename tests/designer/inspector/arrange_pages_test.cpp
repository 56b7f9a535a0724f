// The ARRANGE column's single-element pages: knobs and meters, free texts,
// the top bar and the module plate.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPushButton>

#include "core/document/catalogue.h"
#include "core/document/design_limits.h"
#include "core/engine/engine.h"
#include "designer/arrange/arrange_tools.h"
#include "designer/kit/color_well.h"
#include "designer/kit/view_kit.h"
#include "designer/inspector/arrange_pages.h"
#include "tests/designer/inspector/arrange_fixture.h"

namespace zul::test {
namespace {

// The first control of the first module in the sample design. Several tests use this pick while
// reading controls[0] of slot 0 directly, so the two must go on meaning the same knob.
const Json kLowCut = {{"type", "control"}, {"slot", 0}, {"key", "LOW CUT"}};

// Hands out a reference into the design, not a copy, so the tests read it at once and call this
// again after each edit.
const Json& controlsOf(const Json& design, std::size_t raw) {
    return darr(darr(design, "slots")[raw], "controls");
}

bool hasParam(const Json& controls, const std::string& param) {
    for (const Json& c : controls)
        if (dstr(c, "param") == param) return true;
    return false;
}

// The flat index of a module parameter in the live engine; -1 when none.
int flatIndex(const ZULController& c, int slot, const std::string& name) {
    // A name can occur in several modules, so slot and name must both match; meters are skipped
    // because they are no values to set.
    const auto& params = c.engine()->params();
    for (std::size_t i = 0; i < params.size(); ++i)
        if (params[i].slot == slot && params[i].shortName == name && !params[i].isMeter) return static_cast<int>(i);
    return -1;
}

// A knob of the input section belongs to no module, so rows that would write to a module's control
// have to be missing, while size, label and position remain.
TEST(ArrangeKnobPage, InOutKnobShowsOnlyItsOwnRowsAndRenamesItsLabel) {
    ArrangeInspector in;
    in.open(vocalChain());
    const std::vector<Json> inKnobs = in.picksOf("control", -1);
    ASSERT_FALSE(inKnobs.empty());
    const std::string key = dstr(inKnobs[0], "key");
    in.pick(inKnobs[0]);
    EXPECT_EQ(in.pageTitle(), "KNOB / SWITCH");
    EXPECT_NE(in.after<QLineEdit>("Diameter \u00D8 (pt)"), nullptr);
    EXPECT_NE(in.after<QLineEdit>("This label: extra distance (pt)"), nullptr);
    EXPECT_NE(in.after<QLineEdit>("Position X / Y (pt)"), nullptr);
    EXPECT_TRUE(in.hasLabel("LABEL & VALUE TEXT (ALL KNOBS)"));
    // Looking for a row that is not there gives null, which is what these checks want.
    for (const char* row : {"Knob type", "Scale around"}) EXPECT_EQ(in.after<QComboBox>(row), nullptr) << row;
    EXPECT_EQ(in.button("Remove this knob from the panel"), nullptr);
    EXPECT_EQ(in.button("Reset"), nullptr);

    // The label is stored in capitals whatever was typed, in a table of the design keyed by the
    // knob.
    in.type(in.after<QLineEdit>("Label"), "drive in");
    EXPECT_EQ(dstr(ddict(in.design(), "labels"), key), "DRIVE IN");
    // Emptying the field writes the knob's own key back as its label; the entry is not removed.
    in.type(in.after<QLineEdit>("Label"), "");
    EXPECT_EQ(dstr(ddict(in.design(), "labels"), key), key);
}

// Takes one module knob through every row that edits its control record, and finally removes the
// knob.
TEST(ArrangeKnobPage, ModuleKnobLabelKnobTypeCapAndRemoval) {
    ArrangeInspector in;
    Json design = vocalChain();
    // A knob type and a label are put in beforehand, so that their later removal and replacement
    // can be observed.
    design["slots"][0]["controls"][0]["knob"] = "SOMETHING";
    design["slots"][0]["controls"][0]["label"] = "CUT";
    in.open(design);
    in.c->setSelection(Json::array({kLowCut}));
    in.pick(kLowCut);
    EXPECT_TRUE(in.hasLabel("CUT"));  // the header's name

    // An empty label gives the parameter's name back.
    in.type(in.after<QLineEdit>("Label"), "");
    EXPECT_EQ(dstr(controlsOf(in.design(), 0)[0], "label"), "LOW CUT");

    // The default choices remove their keys.
    in.choose(in.after<QComboBox>("Knob type"), "SAME AS MODULE");
    // "SAME AS MODULE" is a choice on screen, not a value to store: the key has to disappear, so
    // that the knob goes on following its module.
    EXPECT_FALSE(controlsOf(in.design(), 0)[0].contains("knob"));
    in.choose(in.after<QComboBox>("Scale around"), "DOTS");
    EXPECT_EQ(dstr(controlsOf(in.design(), 0)[0], "scale"), "DOTS");
    in.choose(in.after<QComboBox>("Scale around"), "SAME AS PLUGIN");
    EXPECT_FALSE(controlsOf(in.design(), 0)[0].contains("scale"));

    // The cap label tells whether the knob has a cap of its own.
    EXPECT_TRUE(in.hasLabel("Cap colour (this knob) \u2014 now: module"));
    // The cap is set from outside the page, so this edit asks for a refresh of the inspector; the
    // label could not change otherwise.
    in.c->change([](Json& d) { d["slots"][0]["controls"][0]["cap"] = "#112233"; }, designer::Refresh::Inspector);
    EXPECT_TRUE(in.hasLabel("Cap colour (this knob)"));
    in.press("Reset");
    EXPECT_FALSE(controlsOf(in.design(), 0)[0].contains("cap"));
    EXPECT_TRUE(in.hasLabel("Cap colour (this knob) \u2014 now: module"));

    // Removing: the live value goes back to its default, the control leaves the
    // panel and the selection.
    const int flat = flatIndex(*in.c, 0, "LOW CUT");
    ASSERT_GE(flat, 0);
    // The default and the index are taken while the knob is still on the panel, because the check
    // after the removal needs both.
    const float def = in.c->engine()->params()[static_cast<std::size_t>(flat)].def;
    in.c->engine()->setValue(flat, def + 100);
    // Makes sure that the engine really holds another value; if it had limited the change to the
    // default, the reset below would prove nothing.
    ASSERT_NE(in.c->engine()->value(flat), def);
    const std::size_t before = controlsOf(in.design(), 0).size();
    in.press("Remove this knob from the panel");
    // The parameter can still be read in the engine by the same index after its knob is gone.
    // Without the reset it would go on shaping the sound with no knob left to change it.
    EXPECT_EQ(in.c->engine()->value(flat), def);
    EXPECT_EQ(controlsOf(in.design(), 0).size(), before - 1);
    EXPECT_FALSE(hasParam(controlsOf(in.design(), 0), "LOW CUT"));
    EXPECT_TRUE(in.c->picked().is_null());
    EXPECT_TRUE(in.c->selection().empty());
    EXPECT_EQ(in.pageTitle(), "");  // the hint
}

// These rows write to the whole design and not to the picked knob. Zero means different things in
// them: a gap of 0 removes the key, a text size of 0 is refused.
TEST(ArrangeKnobPage, SharedTextRowsRefuseSizesOfZeroAndRemoveAZeroGap) {
    ArrangeInspector in;
    in.open(vocalChain());
    in.pick(kLowCut);
    in.type(in.after<QLineEdit>("Label distance (pt)"), "3.5");
    EXPECT_EQ(dnum(in.design(), "labelGap", 0), 3.5);
    in.type(in.after<QLineEdit>("Label distance (pt)"), "0");
    EXPECT_FALSE(in.design().contains("labelGap"));

    // The text "Label" heads two rows on this page, so a plain lookup would find the knob's own
    // label field. Two flags, set in order, skip ahead to the second one, and a field with a
    // placeholder is passed over.
    const auto sizeField = [&] {
        // The label text row: the field after the "Label" label that follows the section header.
        bool section = false, label = false;
        for (QWidget* w : in.rows()) {
            if (auto* l = dynamic_cast<QLabel*>(w)) {
                if (l->text() == "LABEL & VALUE TEXT (ALL KNOBS)") section = true;
                if (section && l->text() == "Label") label = true;
            } else if (auto* f = dynamic_cast<QLineEdit*>(w); f && label && f->placeholderText().isEmpty()) {
                return f;
            }
        }
        return static_cast<QLineEdit*>(nullptr);
    };
    ASSERT_NE(sizeField(), nullptr);
    // 8.5 is shown although the design has no "labelSize", as the check after the refused 0
    // confirms.
    EXPECT_EQ(sizeField()->text().toStdString(), "8.5");
    in.type(sizeField(), "0");
    EXPECT_FALSE(in.design().contains("labelSize"));
    in.type(sizeField(), "11");
    EXPECT_EQ(dnum(in.design(), "labelSize", 0), 11);
}

TEST(ArrangeMeterAndSwitchPages, MeterTypeSwitchTypeAndMasterReset) {
    ArrangeInspector in;
    Json design = vocalChain();
    // The meter starts hidden, and the master lamp has a position and a scale, so each of the
    // resets below has something to take away.
    design["slots"][1]["hideMeter"] = true;
    design["stripLampPos"] = {{"x", 4}, {"y", 5}};
    design["stripLampScale"] = 1.2;
    in.open(design);

    in.pick({{"type", "meter"}, {"slot", 1}});
    // Choosing a type also marks the meter as the module's own choice through "meterOwn".
    in.choose(in.after<QComboBox>("Meter type"), "NONE");
    const Json& slot = darr(in.design(), "slots")[1];
    EXPECT_EQ(dstr(slot, "meter"), "NONE");
    EXPECT_TRUE(dbool(slot, "meterOwn", false));
    EXPECT_TRUE(dbool(slot, "hideMeter", false));  // "NONE" leaves it
    QComboBox* types = in.after<QComboBox>("Meter type");
    // Takes the last entry of the pop-up as some real meter type, so the test depends on no
    // particular name. Choosing a real type also shows the hidden meter again, which "NONE" did
    // not do.
    const std::string other = types->itemText(types->count() - 1).toStdString();
    in.choose(types, other);
    EXPECT_EQ(dstr(darr(in.design(), "slots")[1], "meter"), other);
    EXPECT_FALSE(darr(in.design(), "slots")[1].contains("hideMeter"));

    // The IN meter: named IN, no type row.
    in.pick({{"type", "meter"}, {"slot", zul::kInputSlot}});
    EXPECT_TRUE(in.hasLabel("IN"));
    EXPECT_EQ(in.after<QComboBox>("Meter type"), nullptr);

    in.pick({{"type", "lamp"}, {"slot", 1}});
    QComboBox* power = in.after<QComboBox>("Switch type");
    ASSERT_NE(power, nullptr);
    // The name is read from the pop-up itself, so the test checks that the chosen text is stored
    // as it is and does not need to know the types.
    in.choose(power, power->itemText(1).toStdString());
    EXPECT_EQ(dstr(darr(in.design(), "slots")[1], "power"), power->itemText(1).toStdString());
    in.choose(in.after<QComboBox>("Switch type"), "SAME AS PLUGIN");
    EXPECT_FALSE(darr(in.design(), "slots")[1].contains("power"));

    in.pick({{"type", "masterlamp"}});
    // The master switch offers no way to hide it, unlike elements that have the "Show on the
    // panel" box.
    EXPECT_EQ(in.checkbox("Show on the panel"), nullptr);
    EXPECT_NE(in.after<ZULSegmented>("Size"), nullptr);
    // One button takes out both keys, after which position and size are the defaults again.
    in.press("Reset position & size");
    EXPECT_FALSE(in.design().contains("stripLampPos"));
    EXPECT_FALSE(in.design().contains("stripLampScale"));
}

// Text picks hold a position in the list, so deleting one text makes every later pick point one
// too far. The rule is checked on its own first and then through the page's button.
TEST(ArrangeTextPage, DeletingATextDropsItsPickAndShiftsLaterTextPicks) {
    struct Case {
        Json pick;
        std::optional<Json> after;
    };
    const Json text0 = {{"type", "text"}, {"index", 0}}, text1 = {{"type", "text"}, {"index", 1}},
               text2 = {{"type", "text"}, {"index", 2}};
    // Text 1 is removed: index 0 stays, index 1 has nothing left to point at and gives no pick,
    // index 2 becomes 1. Picks of other types pass through unchanged, even when they carry no
    // index.
    const Case cases[] = {
        {text0, text0}, {text1, std::nullopt}, {text2, text1}, {kLowCut, kLowCut}, {{{"type", "panel"}}, Json{{"type", "panel"}}},
    };
    for (const Case& t : cases) EXPECT_EQ(designer::pickAfterTextRemoved(t.pick, 1), t.after) << t.pick;

    ArrangeInspector in;
    Json design = vocalChain();
    design["texts"] = Json::array({{{"text", "A"}}, {{"text", "B"}}, {{"text", "C"}}});
    in.open(design);
    in.c->setSelection(Json::array({text1}));
    // The master is the text behind the one to be deleted, so it has to be renumbered from 2 to 1
    // while the pick and the selection are dropped.
    in.c->arrangeTools().setMasterPick(text2);
    in.pick(text1);
    EXPECT_EQ(in.pageTitle(), "YOUR TEXT");
    in.press("Delete this text");
    ASSERT_EQ(darr(in.design(), "texts").size(), 2u);
    EXPECT_EQ(dstr(darr(in.design(), "texts")[1], "text"), "C");
    EXPECT_TRUE(in.c->picked().is_null());
    EXPECT_TRUE(in.c->selection().empty());
    EXPECT_EQ(in.c->arrangeTools().masterPick(), text1);  // still "C"
    EXPECT_EQ(in.pageTitle(), "");        // the hint
}

TEST(ArrangeTextPage, AddingATextPlacesItAndOpensItsPage) {
    ArrangeInspector in;
    Json design = vocalChain();
    design["texts"] = Json::array({{{"text", "A"}}, {{"text", "B"}}});
    in.open(design);
    in.pick({{"type", "panel"}});
    EXPECT_EQ(in.pageTitle(), "BACKGROUND");
    in.press("\uFF0B Add a text to the panel");
    const Json& texts = darr(in.design(), "texts");
    ASSERT_EQ(texts.size(), 3u);
    // The whole record is compared, so a key too many fails just like a wrong value.
    EXPECT_EQ(texts[2], (Json{{"text", "MODEL 1"},
                              {"font", "AvenirNextCondensed-DemiBold"},
                              {"size", 16},
                              {"color", "#EDE3CF"},
                              {"x", 100},
                              {"y", 168}}));
    // With two texts present the new one gets index 2, and it is picked right away so that its
    // page opens.
    EXPECT_EQ(in.c->picked(), (Json{{"type", "text"}, {"index", 2}}));
    EXPECT_EQ(in.pageTitle(), "YOUR TEXT");
    EXPECT_TRUE(in.hasLabel("MODEL 1"));

    // Its fields: sizes of 0 and non-finite numbers are refused, positions clamped.
    in.type(in.after<QLineEdit>("Size (pt) / colour"), "0");
    EXPECT_EQ(dnum(darr(in.design(), "texts")[2], "size", 0), 16);
    in.type(in.after<QLineEdit>("Size (pt) / colour"), "nan");
    EXPECT_EQ(dnum(darr(in.design(), "texts")[2], "size", 0), 16);
    // A position out of range is not refused like the size: 1e9 is accepted and cut to the largest
    // panel side.
    in.type(in.after<QLineEdit>("Position X / Y (pt)"), "1e9");
    EXPECT_EQ(dnum(darr(in.design(), "texts")[2], "x", 0), kMaxPanelSide);
}

TEST(ArrangeTopBar, ItemPagesAndTheBarsSwatches) {
    ArrangeInspector in;
    Json design = vocalChain();
    design["layout"] = "RACK";
    // A strip colour is present although this layout shows a top bar, so the swatch test at the
    // end can tell which of the two keys is written.
    design["stripColor"] = "#334455";
    in.open(design);

    in.pick({{"type", "header"}, {"key", "subtitle"}});
    in.type(in.after<QLineEdit>("Subtitle"), "vocal bus");
    EXPECT_EQ(dstr(in.design(), "subtitle"), "VOCAL BUS");
    EXPECT_NE(in.after<QLineEdit>("Size (%)"), nullptr);

    in.pick({{"type", "header"}, {"key", "name"}});
    const std::string name = dstr(in.design(), "name");
    // A plugin needs a name, so an emptied field leaves the old one; the copy taken above is what
    // the design must still hold.
    in.type(in.after<QLineEdit>("Name"), "");
    EXPECT_EQ(dstr(in.design(), "name"), name);

    // The preset and size boxes: the header's Show row and Position only.
    for (const char* key : {"preset", "size"}) {
        SCOPED_TRACE(key);
        in.pick({{"type", "header"}, {"key", key}});
        EXPECT_NE(in.checkbox("Show on the panel"), nullptr);
        EXPECT_EQ(in.after<ZULSegmented>("Size"), nullptr);
        EXPECT_FALSE(in.hasLabel("Size (%)"));
        EXPECT_NE(in.after<QLineEdit>("Position X / Y (pt)"), nullptr);
        // An exact count also catches a field that was added under a label this test does not
        // know.
        EXPECT_EQ(in.all<QLineEdit>().size(), 3u);  // the header's grid step, X and Y
    }
    for (const char* key : {"brand", "name", "subtitle"}) {
        in.pick({{"type", "header"}, {"key", key}});
        EXPECT_TRUE(in.hasLabel("Size (%)")) << key;
    }

    // A swatch sets the bar's colour; the strip's colour stays for a later strip layout.
    in.pick({{"type", "headerbar"}});
    ZULDrawView* swatches = in.all<ZULDrawView>().at(0);
    // The handler is called directly below, so it has to be set.
    ASSERT_TRUE(swatches->click);
    // The swatches are 32 wide, so x = 6 * 32 + 10 = 202 falls into the one with index 6, counted
    // from 0.
    swatches->click({6 * 32 + 10, 10}, nullptr);  // the seventh swatch
    EXPECT_EQ(dstr(in.design(), "headerColor"), "#6A1E22");
    EXPECT_EQ(dstr(in.design(), "stripColor"), "#334455");
}

// The plate of the first module, picked, and its size as the panel draws it.
struct PlateCase {
    ArrangeInspector in;
    gfx::Rect plate;
    explicit PlateCase(Json design) {
        in.open(design);
        in.pick({{"type", "module"}, {"slot", 0}});
        // Measured once, straight after opening. Later edits do not update it, so a test comparing
        // against it must first restore the growth it started with.
        plate = in.c->editor()->rectForPick({{"type", "module"}, {"slot", 0}});
    }
    // Looked up in the current design on every call, so it shows the latest edit.
    const Json& slot() const { return darr(in.design(), "slots")[0]; }
    // The plate's width (0) or height (1) field.
    QLineEdit* side(std::size_t i) const {
        // Finds the first field after the row's label in the list of all fields and steps on by i.
        // The result is null when the label is missing or the step leaves the list, which tests
        // have to check before use.
        const std::vector<QLineEdit*> fields = in.all<QLineEdit>();
        const auto w = std::find(fields.begin(), fields.end(), in.after<QLineEdit>("Plate size W \u00D7 H (pt)"));
        return w == fields.end() || w + static_cast<std::ptrdiff_t>(i) >= fields.end() ? nullptr : *(w + static_cast<std::ptrdiff_t>(i));
    }
};

// The field shows the drawn size, but the design stores the difference from the natural one. The
// new growth is the old growth plus the typed size minus the drawn size.
TEST(ArrangePlatePage, PlateSizeIsStoredAsGrowth) {
    Json design = vocalChain();
    // A growth other than 0 is needed to see that the old growth is taken into account and not
    // just overwritten.
    design["slots"][0]["growW"] = 10;
    PlateCase p(design);
    ASSERT_EQ(p.in.pageTitle(), "MODULE PLATE");
    // If the plate were not wider than 40, typing the minimum would not shrink it.
    ASSERT_GT(p.plate.w, 40);
    const double W = p.plate.w, H = p.plate.h;
    ASSERT_NE(p.side(1), nullptr);
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.0f", W);
    EXPECT_EQ(p.side(0)->text().toStdString(), shown);
    struct Case {
        const char* typed;
        std::optional<double> growW;  // none: unchanged
    };
    // 39 is below the minimum and is refused, not raised, while 40 is accepted: on a plate drawn
    // 200 wide it gives 10 + 40 - 200 = -150. At the upper end 100000 is cut to kMaxPanelSide
    // before the growth is worked out.
    const Case cases[] = {{"39", std::nullopt},
                          {"nan", std::nullopt},
                          {"inf", std::nullopt},
                          {"", std::nullopt},
                          {"40", std::round(10 + 40 - W)},
                          {"100000", std::round(10 + kMaxPanelSide - W)}};
    for (const Case& t : cases) {
        SCOPED_TRACE(t.typed);
        // Puts the plate back to the width W was measured at; without it each expected value would
        // be off by the change of the case before.
        p.in.c->change([](Json& d) { d["slots"][0]["growW"] = 10; }, designer::Refresh::Inspector);
        p.in.type(p.side(0), t.typed);
        EXPECT_EQ(dnum(p.slot(), "growW", -1), t.growW.value_or(10));
    }
    p.in.c->change([](Json& d) { d["slots"][0]["growW"] = 10; }, designer::Refresh::Inspector);
    p.in.type(p.side(0), std::to_string(static_cast<int>(W) + 60));
    // The cast drops the fraction of W and the result is rounded: W = 200.4 types 260 and stores
    // round(10 + 260 - 200.4) = 70.
    EXPECT_EQ(dnum(p.slot(), "growW", -1), std::round(10 + static_cast<int>(W) + 60 - W));
    p.in.type(p.side(1), std::to_string(static_cast<int>(H) + 20));
    // No growth in height was set, so the formula starts from 0 here and lacks the 10.
    EXPECT_EQ(dnum(p.slot(), "growH", -1), std::round(static_cast<int>(H) + 20 - H));
}

TEST(ArrangePlatePage, AllKnobsDiameterAndBackToTheSkinsLook) {
    Json design = vocalChain();
    // One knob starts with a scale and an offset: the scale has to give way to the new diameter,
    // the offset has to stay.
    design["slots"][0]["arrange"] = {{"LOW CUT", {{"s", 1.3}, {"x", 4}}}};
    design["slots"][0]["ink"] = "#101010";
    design["slots"][0]["knob"] = "SKIN DEFAULT";
    design["slots"][0]["growW"] = 12;
    PlateCase p(design);
    QLineEdit* d = p.in.after<QLineEdit>("All knobs \u00D8 (pt)");
    ASSERT_NE(d, nullptr);
    for (const char* typed : {"0", "-3", "", "nan"}) {
        d->setText(typed);
        p.in.press("Apply");
        // A refused diameter must leave the entry exactly as it was, including the scale.
        EXPECT_EQ(ddict(ddict(p.slot(), "arrange"), "LOW CUT"), (Json{{"s", 1.3}, {"x", 4}})) << typed;
    }
    d->setText("30");
    p.in.press("Apply");
    const Json& arrange = ddict(p.slot(), "arrange");
    // "s" is gone: a scale left beside the diameter "d" would be a second statement of the knob's
    // size.
    EXPECT_EQ(arrange["LOW CUT"], (Json{{"d", 30.0}, {"x", 4}}));
    for (const Json& control : darr(p.slot(), "controls")) {
        const std::string param = dstr(control, "param");
        // Knobs without an entry get one holding just the diameter; LOW CUT keeps its x of 4
        // besides.
        const Json expected = param == "LOW CUT" ? Json{{"d", 30.0}, {"x", 4}} : Json{{"d", 30.0}};
        EXPECT_EQ(ddict(arrange, param), expected) << param;
    }

    const std::string colour = dstr(p.slot(), "color");
    p.in.press("Back to the skin's look for this module");
    // Some of these keys were never set in this design; what counts is that none is there
    // afterwards. The module's colour is not part of the reset and is compared with the copy taken
    // before.
    for (const char* key : {"ink", "light", "colorPicked", "material", "knob", "arrange", "growW", "growH"})
        EXPECT_FALSE(p.slot().contains(key)) << key;
    EXPECT_EQ(dstr(p.slot(), "color"), colour);
}

TEST(ArrangePlatePage, UseOnEveryModulePaintsTheColourShown) {
    Json design = vocalChain();
    design["slots"][0].erase("color");  // shown: the module type's colour
    PlateCase p(design);
    const zul::ModuleType* type = findModuleType(dstr(darr(design, "slots")[0], "key"));
    ASSERT_NE(type, nullptr);
    const int shown = type->color;
    // Should the type's colour happen to equal this fallback, a button that ignores the colour
    // shown would pass unnoticed.
    ASSERT_NE(shown, 0x555555);  // the colour stored without a "color" would be this
    p.in.press("Use on every module");
    // The fallback -1 is no colour, so a slot without a readable "color" fails too. The first
    // module is included: its colour was shown before and is now stored.
    for (const Json& slot : darr(p.in.design(), "slots"))
        EXPECT_EQ(parseColor(dstr(slot, "color"), -1), shown) << dstr(slot, "title");
}

TEST(ArrangePictureRows, RemovingThePictureResetsOnlyTheBackgroundsChoice) {
    Json design = vocalChain();
    // Two pictures, each used in one place, so that removing one shows whether the other is left
    // alone.
    design["images"] = {{"bg", "x"}, {"mod", "y"}};
    design["background"] = "YOUR IMAGE";
    design["backgroundImage"] = "bg";
    design["slots"][0]["image"] = "mod";
    design["slots"][0]["imageSource"] = "mod";

    // A module's picture: the background stays as chosen.
    PlateCase p(design);
    EXPECT_NE(p.in.button("Change picture\u2026"), nullptr);
    p.in.press("Remove picture");
    EXPECT_FALSE(p.slot().contains("image"));
    EXPECT_FALSE(p.slot().contains("imageSource"));
    EXPECT_EQ(dstr(p.in.design(), "background"), "YOUR IMAGE");
    // The picture data goes along with its last use: "mod" leaves the table, "bg" is still used by
    // the background and stays.
    EXPECT_EQ(ddict(p.in.design(), "images"), (Json{{"bg", "x"}}));
    EXPECT_NE(p.in.button("Put a picture on this module\u2026"), nullptr);

    // The background's picture: the background goes back to the skin's.
    p.in.pick({{"type", "panel"}});
    EXPECT_TRUE(p.in.hasLabel("BACKGROUND PICTURE"));
    EXPECT_FALSE(p.in.hasLabel("Opacity"));
    p.in.press("Remove picture");
    EXPECT_FALSE(p.in.design().contains("backgroundImage"));
    // With its picture gone, "YOUR IMAGE" would name nothing, so the choice is set back as well,
    // and the table of pictures ends up empty.
    EXPECT_EQ(dstr(p.in.design(), "background"), "SKIN DEFAULT");
    EXPECT_EQ(ddict(p.in.design(), "images"), Json::object());
    EXPECT_FALSE(p.in.hasLabel("BACKGROUND PICTURE"));

    // In the strip layout the plate's picture is the faceplate's.
    design["layout"] = "RACKSTRIP";
    PlateCase strip(design);
    EXPECT_NE(strip.in.button("Put a picture on the faceplate\u2026"), nullptr);
}

// A keyed-out module picture offers the colour to take away: the corners'
// one until another is chosen in the well, which keys the picture again.
TEST(ArrangePictureRows, KeyColourRowChoosesTheColourTakenAway) {
    QImage picture(8, 8, QImage::Format_RGB32);
    // One colour throughout, so every corner gives the same key colour, and PNG keeps it exactly:
    // the well has to show 0x108030.
    picture.fill(QColor(0x10, 0x80, 0x30));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    Json design = vocalChain();
    // Both names hold the same bytes. What marks the picture as keyed out is that the slot names a
    // separate source beside the image it shows.
    design["images"] = {{"SRC", png.toBase64().toStdString()}, {"KEYED", png.toBase64().toStdString()}};
    design["slots"][0]["image"] = "KEYED";
    design["slots"][0]["imageSource"] = "SRC";

    PlateCase p(design);
    ASSERT_TRUE(p.in.hasLabel("Key colour"));
    auto* well = p.in.after<ZULColorWell>("Key colour");
    ASSERT_NE(well, nullptr);
    EXPECT_EQ(well->color(), 0x108030);
    // The row's button follows its well.
    QAbstractButton* reset = nullptr;
    bool seen = false;
    for (QWidget* w : p.in.rows()) {
        if (w == well) seen = true;
        // Takes the first button that comes after the well in the column, whatever its title,
        // since the title is one of the things checked.
        if (auto* b = dynamic_cast<QAbstractButton*>(w); b && seen && w != well && !reset) reset = b;
    }
    ASSERT_NE(reset, nullptr);
    // "auto" in a disabled button means that no colour was chosen and the one from the corners is
    // in use, so there is nothing to reset.
    EXPECT_EQ(reset->text(), "auto");
    EXPECT_FALSE(reset->isEnabled());

    // Calls the well's callback directly, as if a colour had been chosen in it.
    well->onChange(0x123456);
    EXPECT_EQ(dstr(p.slot(), "imageKeyColor"), "#123456");
    // The source must survive, because each new key colour is applied to the untouched picture and
    // not to the one already keyed.
    EXPECT_EQ(dstr(p.slot(), "imageSource"), "SRC");
    EXPECT_NE(dstr(p.slot(), "image"), "KEYED");  // keyed again
    // The same button is read without a new lookup: the row updates in place while a colour is
    // being chosen.
    EXPECT_TRUE(reset->isEnabled());
    EXPECT_EQ(reset->text(), "Reset");
    reset->click();
    EXPECT_FALSE(p.slot().contains("imageKeyColor"));

    // Not keyed out: no colour to choose.
    design["slots"][0]["image"] = "SRC";
    design["slots"][0].erase("imageSource");
    PlateCase plain(design);
    EXPECT_FALSE(plain.in.hasLabel("Key colour"));
}

TEST(ArrangeRows, NumberTextAndTheFontPopUp) {
    struct Case {
        std::optional<double> value;
        double multiplier;
        const char* shown;
    };
    // The value is multiplied first, then rounded to one decimal, and a trailing ".0" is dropped:
    // 1.375 * 100 gives "137.5". Halves go away from zero, so 0.25 becomes "0.3" where printf's
    // "%.1f" would give "0.2", and -0.04 has to read "0", not "-0".
    const Case cases[] = {{std::nullopt, 1, ""}, {1.0, 100, "100"},  {1.375, 100, "137.5"}, {12.34, 1, "12.3"},
                          {0.25, 1, "0.3"},      {-0.25, 1, "-0.3"}, {-0.04, 1, "0"}};
    for (const Case& t : cases) EXPECT_EQ(designer::numberText(t.value, t.multiplier), t.shown) << t.shown;

    ArrangeInspector in;
    Json design = vocalChain();
    design["moduleTitleFont"] = "Comic Something";
    in.open(design);
    in.pick({{"type", "title"}, {"slot", 0}});
    QComboBox* fonts = in.after<QComboBox>("TITLE STYLE (ALL MODULES)");
    ASSERT_NE(fonts, nullptr);
    // A font missing from the list is put in front of the 18 others and selected, so that the page
    // shows what the design really uses and does not change it by being opened.
    EXPECT_EQ(fonts->count(), 19);
    EXPECT_EQ(fonts->currentIndex(), 0);
    EXPECT_EQ(fonts->itemText(0).toStdString(), "Comic Something");
    EXPECT_EQ(fonts->itemText(1).toStdString(), "AvenirNextCondensed-DemiBold");
    in.choose(fonts, "Impact");
    EXPECT_EQ(dstr(in.design(), "moduleTitleFont"), "Impact");
    // A title emptied changes nothing.
    const std::string title = dstr(darr(in.design(), "slots")[0], "title");
    in.type(in.after<QLineEdit>("Text"), "");
    EXPECT_EQ(dstr(darr(in.design(), "slots")[0], "title"), title);
}

}  // namespace
}  // namespace zul::test

// The module page's faceplate rows: meter and meter place, knob, on-switch
// and switch styles, the steppers and the text colours.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QTest>
#include <cmath>

#include "core/document/catalogue.h"
#include "core/document/parts.h"
#include "core/modules/factories.h"
#include "designer/kit/color_well.h"
#include "designer/inspector/pages.h"
#include "tests/designer/inspector/inspector_fixture.h"
#include "tests/designer/app/controller_probe.h"

namespace zul::test {
namespace {

// Tests the module page through a live controller: a one-slot design is shown, a control is found
// by the label built before it, the control is worked as a user would, and the design's JSON is
// read back. Here slotKeys are written over slot 0, so a key given there replaces the one designOf
// set. An edit may rebuild the rows, so a test that goes on after one looks its control up again
// unless it is checking that the control survived. The expected names come from the parts
// catalogue where the page offers a module's own parts.
Json oneSlot(const Json& slotKeys, const std::string& layout = "RACK", const std::string& key = "COMP_FET") {
    Json d = designOf({{key, "MOD"}}, layout);
    for (const auto& [k, v] : slotKeys.items()) d["slots"][0][k] = v;
    return d;
}

TEST(FaceplateRows, AMeterOfNoneHidesThePlaceAndTheMeterStepper) {
    Inspector in;
    in.show(oneSlot({{"meter", "NONE"}}), 0);
    ASSERT_NE(in.after<QComboBox>("Meter"), nullptr);
    EXPECT_EQ(in.after<QComboBox>("Meter")->currentText(), "NONE");
    EXPECT_FALSE(in.hasLabel("Meter place"));
    EXPECT_FALSE(in.hasLabel("Move meter"));
    // The elements' stepper does not depend on the meter, so it has to stay when the two meter
    // rows go.
    EXPECT_TRUE(in.hasLabel("Move elements"));
    // Choosing a meter shows them again and clears "hideMeter".
    in.show(oneSlot({{"meter", "NONE"}, {"hideMeter", true}}), 0);
    const std::string offer = parts::of("COMP_FET").meter[0];
    in.choose(in.after<QComboBox>("Meter"), offer);
    // Bound after the choice, so it reads the design as the choice left it.
    const Json& slot = in.design()["slots"][0];
    EXPECT_EQ(dstr(slot, "meter"), offer);
    // Choosing also marks the meter as the slot's own. The fallback is false, so a missing key
    // fails here.
    EXPECT_TRUE(dbool(slot, "meterOwn", false));
    EXPECT_FALSE(slot.contains("hideMeter"));
    EXPECT_TRUE(in.hasLabel("Meter place"));
    EXPECT_TRUE(in.hasLabel("Move meter"));
}

// The short stored name "VU" has to select the full "VU CLASSIC" entry, and "NONE" has to head the
// list whatever meter is stored.
TEST(FaceplateRows, AStoredMeterNameShowsAsItsCanonicalName) {
    Inspector in;
    in.show(oneSlot({{"meter", "VU"}}), 0);
    QComboBox* meter = in.after<QComboBox>("Meter");
    EXPECT_EQ(meter->currentText(), "VU CLASSIC");
    EXPECT_EQ(meter->itemText(0), "NONE");
}

// The segment titles change with the layout but the stored words do not: segments 0, 1 and 2 store
// LEFT, CENTER and RIGHT everywhere. Clicking BOTTOM in a LUNCHBOX design therefore stores
// "RIGHT", and the title spelt CENTRE stores "CENTER".
TEST(FaceplateRows, MeterPlaceSelectsStoresAndStripsPositions) {
    struct Case {
        const char* layout;
        const char* place;
        int shown;  // segment selected; -1 none
        std::vector<std::string> titles;
        int choose;
        const char* stored;
    };
    const std::vector<std::string> rack{"\u25E7 LEFT", "\u25EB CENTRE", "RIGHT \u25E8"};
    // An "AT:" place selects no segment in RACK, and an unknown word such as "SOMEWHERE" falls
    // back to segment 0. Each case clicks a segment other than the one shown, so the click is a
    // real change.
    const Case cases[] = {
        {"RACK", "AT:2", -1, rack, 1, "CENTER"},
        {"RACK", "RIGHT", 2, rack, 0, "LEFT"},
        {"RACKSTRIP", "CENTER", 1, rack, 2, "RIGHT"},
        {"LUNCHBOX", "SOMEWHERE", 0, {"TOP", "MIDDLE", "BOTTOM"}, 2, "RIGHT"},
        // Outside the rack a place at a control is drawn at the left, as the first segment says.
        {"LUNCHBOX", "AT:2", 0, {"TOP", "MIDDLE", "BOTTOM"}, 1, "CENTER"},
        {"RACKSTRIP", "AT:1", 0, rack, 2, "RIGHT"},
    };
    for (const Case& t : cases) {
        Inspector in;
        // Choosing a place drops x and y from every arranged item but keeps its other keys: GAIN
        // goes from x 3, y 4, s 1.2, d 40 to s 1.2, d 40. The bare number under "odd" checks that
        // an entry which is not an object passes through unchanged.
        const Json arrange = {{"GAIN", {{"x", 3}, {"y", 4}, {"s", 1.2}, {"d", 40}}},
                              {"meter", {{"x", 1}, {"w", 90}, {"hk", 1.5}}},
                              {"odd", 5}};
        in.show(oneSlot({{"meter", "LED GREEN"}, {"meterPlace", t.place}, {"arrange", arrange}}, t.layout), 0);
        ZULSegmented* place = in.after<ZULSegmented>("Meter place");
        ASSERT_NE(place, nullptr) << t.layout;
        EXPECT_EQ(place->selected(), t.shown) << t.place;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(place->title(i), t.titles[static_cast<std::size_t>(i)]) << t.layout;
        const std::size_t undo = probe(*in.c).session().undoCount();
        in.h.clock += 10;
        place->click(t.choose);
        const Json& slot = in.design()["slots"][0];
        EXPECT_EQ(dstr(slot, "meterPlace"), t.stored) << t.place;
        EXPECT_EQ(slot["arrange"],
                  Json({{"GAIN", {{"s", 1.2}, {"d", 40}}}, {"meter", {{"w", 90}, {"hk", 1.5}}}, {"odd", 5}}));
        // The new place and the stripped positions have to land as one undo point, so that a
        // single undo brings both back.
        EXPECT_EQ(probe(*in.c).session().undoCount(), undo + 1);
    }
}

TEST(FaceplateRows, TheDefaultMeterPlaceComesFromTheModuleInTheRackOnly) {
    Inspector in;
    in.show(oneSlot({{"meter", "LED GREEN"}}, "RACK"), 0);
    const std::string place = defaultMeterPlace("COMP_FET");
    // The same mapping as in the table above, worked out from the catalogue so that the test holds
    // whichever default the module has. With no stored place, LUNCHBOX ignores that default and
    // shows segment 0.
    const int expect = place == "CENTER" ? 1 : place == "RIGHT" ? 2 : place.starts_with("AT:") ? -1 : 0;
    EXPECT_EQ(in.after<ZULSegmented>("Meter place")->selected(), expect);
    in.show(oneSlot({{"meter", "LED GREEN"}}, "LUNCHBOX"), 0);
    EXPECT_EQ(in.after<ZULSegmented>("Meter place")->selected(), 0);
}

TEST(FaceplateRows, StylePopupsStoreTheirChoice) {
    Inspector in;
    // Not the original look: "SKIN DEFAULT" leads the knob offers and is stored as text.
    Json design = oneSlot({{"knob", "SOMETHING ODD"}});
    design["skin"] = "BRUSHED METAL";
    in.show(design, 0);
    QComboBox* knobs = in.after<QComboBox>("Knobs");
    EXPECT_EQ(knobs->itemText(0), "SKIN DEFAULT");
    EXPECT_EQ(knobs->currentText(), "SOMETHING ODD");  // appended
    in.choose(knobs, "SKIN DEFAULT");
    // For knobs the default is an explicit stored value. The on switch and the switch style
    // differ: there the default choice removes the key.
    EXPECT_EQ(dstr(in.design()["slots"][0], "knob"), "SKIN DEFAULT");

    // The original look offers the module's own parts, the first one current.
    in.show(oneSlot(Json::object()), 0);
    EXPECT_EQ(in.after<QComboBox>("Knobs")->currentText(), parts::of("COMP_FET").knob[0]);
    EXPECT_EQ(in.after<QComboBox>("On switch")->currentText(), parts::of("COMP_FET").power[0]);

    // In the strip layout the on switch is the strip's.
    in.show(oneSlot({{"power", "MINE"}}, "RACKSTRIP"), 0);
    QComboBox* power = in.after<QComboBox>("On switch");
    EXPECT_EQ(power->currentText(), "SAME AS PLUGIN");
    // Needs a second power part in the catalogue. The choice goes to the design's "stripPower",
    // while the slot's own "MINE" is neither shown nor overwritten.
    in.choose(power, parts::of("COMP_FET").power[1]);
    EXPECT_EQ(dstr(in.design(), "stripPower"), parts::of("COMP_FET").power[1]);
    EXPECT_EQ(dstr(in.design()["slots"][0], "power"), "MINE");
    // "SAME AS PLUGIN" stands for having no strip setting, so choosing it erases the key instead
    // of storing the text.
    in.choose(in.after<QComboBox>("On switch"), "SAME AS PLUGIN");
    EXPECT_FALSE(in.design().contains("stripPower"));
}

// The first catalogue key whose module has (or has not) an on/off parameter.
std::string keyWithSwitch(bool want) {
    for (const ModuleType& t : moduleTypes()) {
        const auto m = makeModule(t.key);
        // A catalogue key may yield no module, and such keys are passed over.
        if (!m) continue;
        bool onOff = false, other = false;
        // Only parameters with exactly two labels count. The pair "Off", "On" sets onOff, and any
        // other pair sets other.
        for (const ParamInfo& p : m->params())
            if (p.labels.size() == 2) (p.labels[0] == "Off" && p.labels[1] == "On" ? onOff : other) = true;
        // Not wanting a switch means having no two-state parameter at all. A module whose only
        // such parameter has labels other than Off and On matches neither request.
        if (want ? onOff : !onOff && !other) return t.key;
    }
    // An empty key means that no module fits; the caller asserts against it before building a
    // design.
    return {};
}

TEST(FaceplateRows, SwitchStylesShowForTwoStateModulesAndClearControlStyles) {
    const std::string with = keyWithSwitch(true), without = keyWithSwitch(false);
    ASSERT_FALSE(with.empty());
    ASSERT_FALSE(without.empty());
    Inspector in;
    in.show(oneSlot(Json::object(), "RACK", without), 0);
    EXPECT_FALSE(in.hasLabel("Switches"));
    EXPECT_FALSE(in.hasLabel("Push buttons"));

    // One control carries a "switch" style of its own, and the 7 is an entry that is not an
    // object. Choosing a style for the whole module has to remove the first and leave the second
    // alone.
    Json design = oneSlot({{"switchStyle", "OLD"}, {"controls", Json::array({{{"param", "A"}, {"switch", "X"}}, 7})}},
                          "RACK", with);
    design["switchStyle"] = "PLUGIN WIDE";  // not plain: "SKIN DEFAULT" is offered
    in.show(design, 0);
    QComboBox* switches = in.after<QComboBox>("Switches");
    ASSERT_NE(switches, nullptr);
    // The slot's own style is shown in preference to the design's "PLUGIN WIDE".
    EXPECT_EQ(switches->currentText(), "OLD");
    in.choose(switches, "SKIN DEFAULT");
    const Json& slot = in.design()["slots"][0];
    EXPECT_FALSE(slot.contains("switchStyle"));
    EXPECT_EQ(slot["controls"], Json::array({{{"param", "A"}}, 7}));
}

TEST(FaceplateRows, SteppersStopAtTheirBoundsAndResetRemovesTheKey) {
    struct Case {
        const char* key;
        double stored;
        const char* press;  // button title, or "Reset"
        int index;          // of that title among the buttons
        // Empty when the press has to remove the key, which happens on Reset and also when a step
        // lands on zero.
        std::optional<int> after;
        std::string shown;  // the value label before the press
    };
    // The cases pin the ranges: -40 to 60 for elemShiftY and -120 to 300 for elemSpread. Stored
    // fractions are rounded before stepping, so 2.6 shows as 3 and one press down gives 4. A
    // stored 1e300 shows as the largest int, and a press then brings it back to the upper bound,
    // 300. One press up from 1 reaches 0, so the key goes.
    const Case cases[] = {
        {"elemShiftY", 60, "\u25BC", 0, 60, "\u2193 60 pt"},
        {"elemShiftY", -40, "\u25B2", 0, -40, "\u2191 40 pt"},
        {"elemShiftY", -3, "Reset", 0, std::nullopt, "\u2191 3 pt"},
        {"elemShiftY", 1, "\u25B2", 0, std::nullopt, "\u2193 1 pt"},
        {"elemShiftY", 2.6, "\u25BC", 0, 4, "\u2193 3 pt"},
        {"meterShiftY", 0, "\u25B2", 1, -1, "0 pt"},
        {"elemSpread", 300, "\u25C0\u25B6", 0, 300, "\u2194 300 pt"},
        {"elemSpread", -120, "\u25B6\u25C0", 0, -120, "\u2192\u2190 120 pt"},
        {"elemSpread", 1e300, "\u25B6\u25C0", 0, 300, "\u2194 2147483647 pt"},
    };
    for (const Case& t : cases) {
        Inspector in;
        in.show(oneSlot({{"meter", "LED GREEN"}, {t.key, t.stored}}), 0);
        const std::string label = std::string(t.key) == "elemShiftY"    ? "Move elements"
                                  : std::string(t.key) == "meterShiftY" ? "Move meter"
                                                                        : "Spread";
        EXPECT_TRUE(in.hasLabel(t.shown)) << t.key << " " << t.stored;
        // A stepper's three buttons follow its label: up, down, then "Reset" after the value.
        std::vector<QAbstractButton*> row;
        bool seen = false;
        for (QWidget* w : in.rows()) {
            if (auto* l = dynamic_cast<QLabel*>(w); l && l->text().toStdString() == label) seen = true;
            // Collecting starts at the label and ends after three buttons, so the buttons of later
            // steppers are left out.
            if (auto* b = dynamic_cast<QAbstractButton*>(w); b && seen && row.size() < 3) row.push_back(b);
        }
        ASSERT_EQ(row.size(), 3u) << label;
        QAbstractButton* press = std::string(t.press) == "Reset" ? row[2] : row[0]->text() == t.press ? row[0] : row[1];
        ASSERT_EQ(press->text().toStdString(), t.press);
        // Reset follows the rounded value: it is disabled at 0 and enabled at -3 or 2.6.
        EXPECT_EQ(row[2]->isEnabled(), std::round(t.stored) != 0) << t.key;
        QTest::mouseClick(press, Qt::LeftButton);
        const Json& slot = in.design()["slots"][0];
        if (t.after)
            EXPECT_EQ(slot.value(t.key, Json()), Json(*t.after)) << t.key << " " << t.stored;
        else
            EXPECT_FALSE(slot.contains(t.key)) << t.key << " " << t.stored;
        // The press rebuilt the rows from inside a button's own click, so the old widgets are
        // still waiting for deletion.
        Inspector::flush();
    }
}

// The value between a stepper's buttons shows whole, its widest texts too,
// and clear of the "Reset" button beside it.
TEST(FaceplateRows, StepperValuesShowWhole) {
    // 300 and -120 are the ends of the spread's range and -40 is the upward end of the shift,
    // which give the longest texts beside their arrows.
    for (const double spread : {140.0, 300.0, -120.0}) {
        Inspector in;
        in.show(oneSlot({{"elemSpread", spread}, {"elemShiftY", -40}}), 0);
        for (const std::string& text : {designer::spreadText(static_cast<int>(spread)), designer::verticalText(-40)}) {
            QLabel* value = nullptr;
            QAbstractButton* reset = nullptr;
            for (QWidget* w : in.rows()) {
                if (auto* l = dynamic_cast<QLabel*>(w); l && l->text().toStdString() == text) value = l;
                // Takes the first Reset built after the value label, which is the one in the same
                // stepper; an earlier stepper's Reset comes before the value is found.
                if (auto* b = dynamic_cast<QAbstractButton*>(w); b && value && !reset && b->text() == "Reset") reset = b;
            }
            ASSERT_NE(value, nullptr) << text;
            ASSERT_NE(reset, nullptr) << text;
            EXPECT_LE(QFontMetricsF(value->font()).horizontalAdvance(value->text()), value->width()) << text;
            // Both are direct children of the document, so their geometries share one coordinate
            // system.
            EXPECT_LE(value->geometry().right(), reset->geometry().left()) << text;
        }
    }
}

// The sign is shown by the arrow and the number is the magnitude, so -5 reads as an up arrow and
// 5. Zero has no arrow.
TEST(FaceplateRows, StepperTexts) {
    EXPECT_EQ(designer::verticalText(0), "0 pt");
    EXPECT_EQ(designer::verticalText(5), "\u2193 5 pt");
    EXPECT_EQ(designer::verticalText(-5), "\u2191 5 pt");
    EXPECT_EQ(designer::spreadText(12), "\u2194 12 pt");
    EXPECT_EQ(designer::spreadText(-12), "\u2192\u2190 12 pt");
}

TEST(FaceplateRows, TextColourWellsStoreAndTheirResetRemoves) {
    Inspector in;
    in.show(oneSlot({{"valueColor", "#112233"}}), 0);
    // The text colour rows: label, well, button.
    QAbstractButton* nameButton = nullptr;
    ZULColorWell* nameWell = nullptr;
    std::vector<QWidget*> rows = in.rows();
    // Written as i + 2 < size so that a short list cannot wrap the unsigned subtraction.
    for (std::size_t i = 0; i + 2 < rows.size(); ++i) {
        auto* l = dynamic_cast<QLabel*>(rows[i]);
        if (l && l->text() == "Knob name") {
            nameWell = dynamic_cast<ZULColorWell*>(rows[i + 1]);
            nameButton = dynamic_cast<QAbstractButton*>(rows[i + 2]);
        }
    }
    ASSERT_NE(nameWell, nullptr);
    ASSERT_NE(nameButton, nullptr);
    // No "labelColor" is stored, so the well shows the colour in use and its button reads "auto"
    // and is disabled, with nothing to reset.
    EXPECT_EQ(nameWell->color(), 0xEDE3CF);
    EXPECT_EQ(nameButton->text(), "auto");
    EXPECT_FALSE(nameButton->isEnabled());
    // Calls the well's callback directly, as a picked colour would, without opening a colour
    // dialog.
    nameWell->onChange(0xABCDEF);
    EXPECT_EQ(dstr(in.design()["slots"][0], "labelColor"), "#ABCDEF");
    // Not rebuilt: the same well, and its button in place.
    const std::vector<QWidget*> now = in.rows();
    EXPECT_NE(std::find(now.begin(), now.end(), nameWell), now.end());
    EXPECT_EQ(nameButton->text(), "Reset");
    EXPECT_TRUE(nameButton->isEnabled());
    QTest::mouseClick(nameButton, Qt::LeftButton);
    EXPECT_FALSE(in.design()["slots"][0].contains("labelColor"));
    // The reset removes its own key only; the other text colour stored at the start has to
    // survive.
    EXPECT_TRUE(in.design()["slots"][0].contains("valueColor"));
}

}  // namespace
}  // namespace zul::test

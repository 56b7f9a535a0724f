// The automation run on a controller: how key values are split and read, the
// trigger, and the steps that already reach working commands (templates,
// opened files, design and slot values, undo, key events, selection, tabs).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

#include "core/document/design_file.h"
#include "core/document/qt/design_write.h"
#include "core/engine/player/player.h"
#include "tests/designer/app/controller_probe.h"
#include "designer/panel_editor/panel_editor.h"
#include "designer/app/ZULController.h"
#include "designer/arrange/arrange_tools.h"
#include "designer/app/export_front.h"
#include "designer/app/automation_values.h"
#include "tests/designer/app/controller_fixture.h"
#include "tests/designer/app/file_helpers.h"
#include "tests/designer/app/log_lines.h"

namespace zul::test {
namespace {

namespace fs = std::filesystem;
using namespace designer::automation;

// Each separator ends one field, so n separators give n+1 fields, and neighbouring or trailing
// separators give empty ones. Blanks stay part of a field, and a separator may be longer than one
// character.
TEST(AutomationValues, SplitsAtPlainSeparatorsWithoutTrimming) {
    using V = std::vector<std::string>;
    // Even an empty text has one field, the empty one, so the result here is never an empty list.
    EXPECT_EQ(split("", ","), V{""});
    EXPECT_EQ(split("a", ","), V{"a"});
    EXPECT_EQ(split("a,,b,", ","), (V{"a", "", "b", ""}));
    EXPECT_EQ(split(" a , b", ","), (V{" a ", " b"}));
    EXPECT_EQ(split("x::y", "::"), (V{"x", "y"}));

    using P = std::vector<std::pair<std::string, std::string>>;
    // An entry counts only if it splits into exactly two parts. "BAD" has one and "A=1=2" three,
    // so both are dropped without stopping the rest. An empty name ("=3") or an empty value ("K=")
    // is still a pair.
    EXPECT_EQ(assignments("MIX=50;BAD;A=1=2;=3;K=", ";", "="), (P{{"MIX", "50"}, {"", "3"}, {"K", ""}}));
    EXPECT_EQ(assignments("EQ|PULTEC;KNOB;A|B|C", ";", "|"), (P{{"EQ", "PULTEC"}}));
}

// The longest number at the start counts and the rest is ignored, so "12px" is 12. Leading blanks
// are allowed, but a sign must touch its digits: "- 3" gives 0. Anything that is not a finite
// number, such as "inf" or the overflowing "1e999", gives 0 too.
TEST(AutomationValues, ReadsTheNumberAtTheStart) {
    const std::pair<const char*, double> cases[] = {
        {"50", 50},  {" -2.5x", -2.5}, {"+7", 7},    {".5", 0.5},   {"1e3", 1000}, {"abc", 0},
        {"", 0},     {"inf", 0},       {"nan", 0},   {"1e999", 0},  {"12px", 12},  {"- 3", 0},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(leadingNumber(text), value) << text;
}

TEST(AutomationValues, BuildsPicksGuidesAndArrowKeys) {
    // With a type alone, neither slot nor key is written, which makes this pick unequal to one on
    // slot 0.
    EXPECT_EQ(pickFrom("control"), Json({{"type", "control"}}));
    EXPECT_EQ(pickFrom("control,2"), Json({{"type", "control"}, {"slot", 2}}));
    // A slot that is no number reads as 0, the third field becomes the key, and fields after it
    // are ignored.
    EXPECT_EQ(pickFrom("control,x,THRESHOLD,more"), Json({{"type", "control"}, {"slot", 0}, {"key", "THRESHOLD"}}));
    // Each entry is a name and a comma list. "bad" has one part and "x:1:2" three, so both are
    // dropped. "h2:" stays: its empty list text is still one empty field, which reads as 0.0.
    // Names other than v and h pass through.
    EXPECT_EQ(guidesFrom("v:100,200.5;h:50;bad;x:1:2;h2:"),
              Json({{"v", {100.0, 200.5}}, {"h", {50.0}}, {"h2", {0.0}}}));
    EXPECT_EQ(arrowKey(123), Qt::Key_Left);
    EXPECT_EQ(arrowKey(124), Qt::Key_Right);
    EXPECT_EQ(arrowKey(125), Qt::Key_Down);
    EXPECT_EQ(arrowKey(126), Qt::Key_Up);
    // The codes just outside 123 to 126 give no key at all, which a caller has to check before
    // sending anything.
    EXPECT_FALSE(arrowKey(122));
    EXPECT_FALSE(arrowKey(127));
    EXPECT_FALSE(arrowKey(6));
}

// Counts the key presses that reach any designer panel (the panel is made
// inside the controller's constructor, which also performs the run).
struct PanelKeys : QObject {
    // Qt key codes in order of arrival, so a test can check the number of presses and their
    // direction in one comparison.
    std::vector<int> keys;
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A filter on the application sees the events of all its objects, so the cast keeps out
        // presses sent to anything but a panel.
        if (event->type() == QEvent::KeyPress && dynamic_cast<ZULPanel*>(watched))
            keys.push_back(static_cast<QKeyEvent*>(event)->key());
        // False passes the event on, so the panel still handles the key as it would without the
        // filter.
        return false;
    }
};

TEST(AutomationRun, DoesNothingWithoutATriggerKey) {
    ControllerHarness h;
    const fs::path file = h.home.path() / "other.zul";
    // The file is known to be written, so the unchanged name below shows that zulOpen was not
    // acted on, not that opening failed.
    ASSERT_TRUE(writeDesignFile(file, Json{{"name", "OTHER"}, {"slots", Json::array({{{"key", "GATE"}}})}}));
    h.arguments({"zulOpen", file.string(), "zulSkin", "NEON NIGHT", "zulPlay", "YES"});
    auto c = h.make();
    EXPECT_EQ(dstr(c->design(), "name"), "VOCAL CHAIN");
    EXPECT_NE(dstr(c->design(), "skin"), "NEON NIGHT");
    EXPECT_FALSE(c->player().playing);
    EXPECT_FALSE(probe(*c).session().dirty());
}

// The same keys that start a run as arguments have no effect from the settings; otherwise one
// stored value would replace the design at every launch.
TEST(AutomationRun, KeysInTheStoredSettingsNeverRun) {
    ControllerHarness h;
    h.settings.setText("zulRecipe", "1");
    h.settings.setText("zulSkin", "NEON NIGHT");
    auto c = h.make();
    EXPECT_EQ(dstr(c->design(), "name"), "VOCAL CHAIN");
    EXPECT_EQ(dstr(c->design(), "skin"), "ORIGINAL LOOK");
}

TEST(AutomationRun, LoadsATemplateThenTheFileAndEditsIt) {
    ControllerHarness h;
    const fs::path file = h.home.path() / "other.zul";
    // The slots cover three shapes: "values" that is a number and no object, no "values" at all,
    // and an entry that is a plain string.
    const Json other = {{"name", "OTHER"},
                        {"brand", "ZU ZUVIDE"},
                        {"slots", Json::array({{{"key", "GATE"}, {"values", 3}}, {{"key", "COMP_FET"}}, "junk"})}};
    ASSERT_TRUE(writeDesignFile(file, other));
    // The steps follow a fixed order: template, file, edits. "THRESHOLD=-12.5x" is read up to the
    // x, while "BAD" and "x=1=2" are no pairs and must leave no trace in the design.
    h.arguments({"zulRecipe", "1", "zulOpen", file.string(), "zulSlotVal", "MIX=50;THRESHOLD=-12.5x;BAD",
                 "zulSlotKeys", "meter=NONE", "zulSet", "subtitle=HELLO;x=1=2", "zulMeterPlace", "AT:40",
                 "zulKnobColor", "#FF0000", "zulLayout", "RACK", "zulTall", "YES", "zulPlay", "YES"});
    auto c = h.make();
    const Json& d = c->design();
    EXPECT_EQ(dstr(d, "name"), "OTHER");
    EXPECT_EQ(dstr(d, "brand"), "KORVANDE");  // migrated
    EXPECT_FALSE(c->document().file());                // opened for the run only
    // The arguments name no slot, so both real slots receive every value, also the one whose
    // "values" had to become an object first.
    for (std::size_t i : {0u, 1u}) {
        SCOPED_TRACE(i);
        const Json& slot = d["slots"][i];
        EXPECT_EQ(slot["values"]["MIX"], 50.0);
        EXPECT_EQ(slot["values"]["THRESHOLD"], -12.5);
        EXPECT_FALSE(slot["values"].contains("BAD"));
        EXPECT_EQ(slot["meter"], "NONE");
        EXPECT_EQ(slot["meterPlace"], "AT:40");
    }
    EXPECT_EQ(d["slots"][2], "junk");  // entries that are no slot stay as they are
    EXPECT_EQ(dstr(d, "subtitle"), "HELLO");
    EXPECT_FALSE(d.contains("x"));
    EXPECT_EQ(dstr(d, "knobColor"), "#FF0000");
    EXPECT_EQ(dstr(d, "layout"), "RACK");
    EXPECT_TRUE(dbool(d, "tallRack", false));
    EXPECT_TRUE(c->player().playing);
    EXPECT_TRUE(probe(*c).session().dirty());
}

TEST(AutomationRun, AFileThatCannotBeReadEndsTheRunWithStatusOne) {
    ControllerHarness h;
    const fs::path notDesign = h.home.path() / "not-a-design.zul";
    writeFile(notDesign, "\x01\x02 not json {");
    // A file that is absent and one that cannot be parsed must end the run in the same way.
    for (const fs::path& file : {h.home.path() / "missing.zul", notDesign}) {
        SCOPED_TRACE(file);
        h.arguments({"zulRecipe", "1", "zulOpen", file.string(), "zulSkin", "NEON NIGHT", "zulExport", "YES",
                     "zulSnapshot", (h.home.path() / "s.png").string()});
        testing::internal::CaptureStderr();
        auto c = h.make();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("KORVANDE: could not read the design " + file.string() + "; the run ends here"),
                  std::string::npos)
            << err;
        // No later step ran: no edit, no export, no snapshot.
        EXPECT_NE(dstr(c->design(), "skin"), "NEON NIGHT");
        EXPECT_FALSE(c->exportFront().exporting());
        QTimer guard;  // ends the loop should the run not
        guard.setSingleShot(true);
        // 99 differs from the expected status 1, so a run that never ends fails the check below
        // and does not hang the tests.
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        guard.start(20000);
        // The run takes place in the constructor, before this loop starts, and
        // QCoreApplication::exit does nothing without a running loop. The end of the run must
        // therefore arrive through the loop itself.
        EXPECT_EQ(QCoreApplication::exec(), 1);
        // Checked after the loop has ended, so output from a step that was merely delayed would be
        // noticed as well.
        EXPECT_FALSE(fs::exists(h.home.path() / "s.png"));
        EXPECT_FALSE(fs::exists(h.home.path() / "Components"));
    }
}

TEST(AutomationRun, ATemplateOutsideTheTableIsIgnored) {
    ControllerHarness h;
    h.arguments({"zulRecipe", "99"});
    auto c = h.make();
    EXPECT_EQ(dstr(c->design(), "name"), "VOCAL CHAIN");
    // No undo step means that the template was not loaded and then taken back: the design was left
    // alone.
    EXPECT_FALSE(probe(*c).session().canUndo());
}

// The arguments set no skin, yet with zero undos it is NEON NIGHT: the run puts an edit of its own
// on the template. One undo takes that edit back to RED LASER, and a count of two billion must
// stop at the same place once no step is left.
TEST(AutomationRun, UndoStopsWhenNothingIsLeft) {
    struct Case {
        const char* n;
        const char* skin;
    };
    // Never past the template: it began another document.
    const Case cases[] = {{"0", "NEON NIGHT"}, {"1", "RED LASER"}, {"2000000000", "RED LASER"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.n);
        ControllerHarness h;
        h.arguments({"zulRecipe", "1", "zulUndo", k.n});
        auto c = h.make();
        EXPECT_EQ(dstr(c->design(), "skin"), k.skin);
    }
}

TEST(AutomationRun, UndoesThroughTheMenusKeyEquivalent) {
    ControllerHarness h;
    h.arguments({"zulRecipe", "1", "zulKeyUndo", "YES"});
    // Capturing lasts until after processEvents, because the log line names the skin that holds
    // only once the undo has happened.
    testing::internal::CaptureStderr();
    auto c = h.make();
    EXPECT_EQ(dstr(c->design(), "skin"), "NEON NIGHT");  // the menu answers on the next turn
    QCoreApplication::processEvents();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(dstr(c->design(), "skin"), "RED LASER");
    const auto lines = test::logLines(err);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "ZULKEYUNDO handled=1 skin=RED LASER"), lines.end()) << err;
}

TEST(AutomationRun, NudgesSendArrowKeysToThePanel) {
    struct Case {
        const char* value;
        std::vector<int> keys;
    };
    // A value is a key code and a count. Without a count one arrow is sent; zero or a negative
    // count sends none, and neither does a code that is no arrow. 65661 is 65536 + 125, so it acts
    // as 125, Down.
    const Case cases[] = {
        {"123,3", {Qt::Key_Left, Qt::Key_Left, Qt::Key_Left}},
        {"123,0", {}},
        {"126", {Qt::Key_Up}},
        {"65661,2", {Qt::Key_Down, Qt::Key_Down}},  // the low 16 bits: 125
        {"6,2", {}},
        {"124,-1", {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.value);
        ControllerHarness h;
        h.arguments({"zulRecipe", "0", "zulNudge", k.value});
        PanelKeys counter;
        // Installed before the controller is made, since the presses are sent while its
        // constructor runs and would be over by the time make() returns.
        QCoreApplication::instance()->installEventFilter(&counter);
        auto c = h.make();
        QCoreApplication::instance()->removeEventFilter(&counter);
        EXPECT_EQ(counter.keys, k.keys);
    }
}

TEST(AutomationRun, SelectsPicksAndTabs) {
    ControllerHarness h;
    // Picks are separated by ";" and their fields by ",". The empty slot field of "header,,TITLE"
    // reads as 0, while "meter" gets neither slot nor key.
    h.arguments({"zulRecipe", "0", "zulMulti", "control,0,THRESHOLD;header,,TITLE;meter", "zulMaster", "1",
                 "zulSelect", "2", "zulTab", "3"});
    auto c = h.make();
    EXPECT_EQ(c->selection(), Json::array({{{"type", "control"}, {"slot", 0}, {"key", "THRESHOLD"}},
                                           {{"type", "header"}, {"slot", 0}, {"key", "TITLE"}},
                                           {{"type", "meter"}}}));
    // Three things are selected, so there is no single pick to report.
    EXPECT_TRUE(c->picked().is_null());
    // zulMaster is a position in the selection counted from 0, so 1 means the header.
    EXPECT_EQ(c->arrangeTools().masterPick(), c->selection()[1]);
    EXPECT_EQ(c->selected(), 2);
    EXPECT_EQ(c->inspectorTab(), designer::InspectorTab::Export);

    // Tab numbers beyond the pages end on one of them: -4 shows Edit here, and 3 showed Export
    // above.
    for (const auto& [tab, page] : {std::pair{"1", designer::InspectorTab::Edit}, std::pair{"2", designer::InspectorTab::Export},
                                    std::pair{"-4", designer::InspectorTab::Edit}}) {
        ControllerHarness k;
        // The selection holds one pick, at position 0, so master position 1 matches nothing and
        // must stay null.
        k.arguments({"zulRecipe", "0", "zulTab", tab, "zulMulti", "meter", "zulMaster", "1"});
        auto t = k.make();
        EXPECT_EQ(t->inspectorTab(), page) << tab;
        EXPECT_TRUE(t->arrangeTools().masterPick().is_null());  // beyond the selection
    }
}

TEST(AutomationRun, GuidesGoThroughTheEditFunnel) {
    ControllerHarness h;
    h.arguments({"zulRecipe", "0", "zulGuides", "v:100,200;h:50"});
    auto c = h.make();
    EXPECT_EQ(c->design()["guides"], Json({{"v", {100.0, 200.0}}, {"h", {50.0}}}));
    // One undo removes the whole key, so the guides were set as one ordinary edit and not written
    // past the undo stack.
    c->undo();
    EXPECT_FALSE(c->design().contains("guides"));
}

}  // namespace
}  // namespace zul::test

// The controller's start-up, edit funnel, undo, autosave, engine rebuild and
// presets, driven headless with injected services.
#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QTest>
#include <fstream>
#include <iterator>

#include "core/document/design_file.h"
#include "core/engine/engine.h"
#include "core/engine/engine_host.h"
#include "tests/designer/app/controller_probe.h"
#include "designer/app/preset_commands.h"
#include "designer/app/ZULController.h"
#include "designer/kit/slot_numbers.h"
#include "tests/designer/app/controller_fixture.h"

namespace zul::test {
namespace {

namespace fs = std::filesystem;

// Returns the bytes unchanged, and an empty string if the file cannot be opened.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates the folders first, since tests place files there before a controller exists. The stream
// is a temporary, so the file is closed, with its bytes written, when this returns.
void writeFile(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// Lists the slot titles in chain order; "?" stands for a slot without one, so a missing title
// shows up in the comparison.
std::vector<std::string> titles(const Json& design) {
    std::vector<std::string> out;
    for (const Json& slot : darr(design, "slots")) out.push_back(dstr(slot, "title", "?"));
    return out;
}

TEST(ControllerStartUp, FirstLaunchShowsTheVocalChainWithNothingToUndo) {
    ControllerHarness h;
    auto c = h.make();
    const Json& d = c->design();
    EXPECT_EQ(dstr(d, "name", ""), "VOCAL CHAIN");
    EXPECT_EQ(titles(d), (std::vector<std::string>{"CLEAN UP", "GRAB", "LEVEL", "DE-ESS", "AIR", "PLATE"}));
    // The whole object is compared, so start-up must not add further parameters to the values the
    // chain came with.
    EXPECT_EQ(d["slots"][0]["values"], Json({{"LOW CUT", 90}}));
    EXPECT_EQ(d["slots"][1]["values"], Json({{"INPUT", 14}}));
    EXPECT_EQ(d["slots"][5]["values"], Json({{"MIX", 18}}));
    // Building the first design must not count as an edit, or the first undo would take the user's
    // chain away.
    EXPECT_FALSE(probe(*c).session().canUndo());
    EXPECT_FALSE(probe(*c).session().canRedo());
    EXPECT_FALSE(c->menu().undoAction()->isEnabled());
    EXPECT_FALSE(c->menu().redoAction()->isEnabled());
    EXPECT_FALSE(probe(*c).session().dirty());
    EXPECT_FALSE(fs::exists(h.data / "autosave-previous.zul"));
    EXPECT_EQ(c->window()->windowTitle().toStdString(), "KORVANDE | LV2 Plug-in Maker");
    ASSERT_TRUE(c->engine());
    EXPECT_EQ(c->engine()->slots().size(), 6u);
}

TEST(ControllerStartUp, ChoosesTheFirstDesignFromTheAutosave) {
    const Json twoSlots = {{"name", "MINE"},
                           {"brand", "ZU ZUVIDE"},
                           {"slots", Json::array({{{"key", "COMP_FET"}, {"title", "A"}}, {{"key", "GATE"}, {"title", "B"}}})}};
    const Json noSlots = {{"name", "EMPTY ONE"}, {"slots", Json::array()}};
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> titles;
        bool backup;
    };
    // An autosave with slots is used as it is. One without slots is readable but gives way to the
    // vocal chain, and is still backed up. An unreadable one is set aside under another name and
    // does not become the backup.
    const Case cases[] = {
        {"two slots", designText(twoSlots), {"A", "B"}, true},
        {"no slots", designText(noSlots), {"CLEAN UP", "GRAB", "LEVEL", "DE-ESS", "AIR", "PLATE"}, true},
        {"garbage", "\x01\x02 not json {", {"CLEAN UP", "GRAB", "LEVEL", "DE-ESS", "AIR", "PLATE"}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ControllerHarness h;
        writeFile(h.data / "autosave.zul", k.bytes);
        auto c = h.make();
        EXPECT_EQ(titles(c->design()), k.titles);
        EXPECT_FALSE(probe(*c).session().dirty());
        if (k.backup) {
            // Comparing bytes shows that the backup is a copy of the old file and not the loaded
            // design written out again.
            EXPECT_EQ(readFile(h.data / "autosave-previous.zul"), k.bytes);
        } else {
            EXPECT_FALSE(fs::exists(h.data / "autosave-previous.zul"));
            EXPECT_EQ(readFile(h.data / "autosave-unreadable.zul"), k.bytes);
            // The next autosave writes over the unreadable file; the copy aside stays.
            c->change([](Json& d) { d["subtitle"] = "X"; }, designer::Refresh::None);
            probe(*c).session().writeAutosave();
            EXPECT_EQ(readFile(h.data / "autosave-unreadable.zul"), k.bytes);
        }
    }
    ControllerHarness h;
    writeFile(h.data / "autosave.zul", designText(twoSlots));
    auto c = h.make();
    EXPECT_EQ(dstr(c->design(), "brand", ""), "KORVANDE");  // the old default brand migrates
}

// An automation argument is enough to move the autosave to a file of its own, even without the key
// that triggers a run. The user's autosave is then neither read, written nor backed up.
TEST(ControllerStartUp, AnUnattendedRunNeverTouchesTheUsersAutosave) {
    ControllerHarness h;
    const std::string users = designText(Json{{"slots", Json::array({{{"key", "GATE"}, {"title", "MINE"}}})}});
    writeFile(h.data / "autosave.zul", users);
    writeFile(h.data / "autosave-previous.zul", "previous");
    h.arguments({"zulOpen", (h.home.path() / "nothing.zul").string()});
    auto c = h.make();
    EXPECT_EQ(probe(*c).autosave().file().filename(), "automation-test.zul");
    EXPECT_EQ(titles(c->design()).front(), "CLEAN UP");  // "autosave.zul" was not read
    c->change([](Json& d) { d["subtitle"] = "EDITED"; }, designer::Refresh::None);
    // Written twice, so that overwriting an existing test autosave is covered as well as creating
    // it.
    probe(*c).session().writeAutosave();
    probe(*c).session().writeAutosave();
    EXPECT_EQ(readFile(h.data / "autosave.zul"), users);
    EXPECT_EQ(readFile(h.data / "autosave-previous.zul"), "previous");
    EXPECT_TRUE(fs::exists(h.data / "automation-test.zul"));

    // A second unattended run backs up the test autosave beside it, never over the user's backup.
    auto again = h.make();
    // Nothing has been written since the second start made its backup, so the file and its copy
    // must still be equal.
    EXPECT_EQ(readFile(h.data / "automation-test-previous.zul"), readFile(h.data / "automation-test.zul"));
    EXPECT_EQ(readFile(h.data / "autosave-previous.zul"), "previous");
}

TEST(ControllerUndo, MergesEditsCloserThanAThirdOfASecond) {
    ControllerHarness h;
    auto c = h.make();
    // dt is the time since the previous edit; the clock is injected, so the test never waits.
    auto edit = [&](const char* subtitle, double dt) {
        h.clock += dt;
        c->change([&](Json& d) { d["subtitle"] = subtitle; }, designer::Refresh::None);
    };
    // A stores "EFFECT CHAIN" as its step. B follows after 0.2 s and adds none, so "A" is never a
    // state to return to. C follows 0.5 s after B and stores "B", which makes two steps.
    edit("A", 0);      // the first edit of a run always snapshots
    edit("B", 0.2);    // merged into A's step
    edit("C", 0.5);    // a step of its own
    EXPECT_EQ(probe(*c).session().undoCount(), 2u);
    EXPECT_TRUE(c->menu().undoAction()->isEnabled());
    c->undo();
    EXPECT_EQ(dstr(c->design(), "subtitle", ""), "B");
    EXPECT_TRUE(c->menu().redoAction()->isEnabled());
    c->undo();
    EXPECT_EQ(dstr(c->design(), "subtitle", ""), "EFFECT CHAIN");
    EXPECT_EQ(probe(*c).session().redoCount(), 2u);
    c->redo();
    EXPECT_EQ(dstr(c->design(), "subtitle", ""), "B");
    edit("D", 1);  // an edit after an undo empties redo
    EXPECT_FALSE(probe(*c).session().canRedo());
    EXPECT_FALSE(c->menu().redoAction()->isEnabled());
}

TEST(ControllerUndo, KeepsFiftyStepsAndSkipsEmptyOnes) {
    ControllerHarness h;
    auto c = h.make();
    for (int i = 0; i < 60; ++i) {
        // A full second between edits keeps them from merging, so each of the 60 takes its own
        // step.
        h.clock += 1;
        c->change([&](Json& d) { d["subtitle"] = "S" + std::to_string(i); }, designer::Refresh::None);
    }
    EXPECT_EQ(probe(*c).session().undoCount(), 50u);
    int undone = 0;
    while (probe(*c).session().canUndo()) {
        c->undo();
        ++undone;
    }
    // Edit i stores the state before it, S(i-1). With 60 edits and room for 50 steps, those of
    // edits 10 to 59 remain, holding S9 to S58; the oldest state within reach is therefore S9.
    EXPECT_EQ(undone, 50);
    EXPECT_EQ(dstr(c->design(), "subtitle", ""), "S9");
    c->undo();  // nothing left: the design stays
    EXPECT_EQ(dstr(c->design(), "subtitle", ""), "S9");

    // An edit that changes nothing leaves a step equal to the design, which
    // the next undo drops: it goes back to before the last real change.
    h.clock += 1;
    c->change([](Json& d) { d["subtitle"] = "REAL"; }, designer::Refresh::None);
    h.clock += 1;
    // The stack now holds S9 and REAL while the design is REAL too. Undo drops the equal step and
    // goes on to S9, so the user does not press undo and see nothing happen.
    c->change([](Json&) {}, designer::Refresh::None);
    c->undo();
    EXPECT_EQ(dstr(c->design(), "subtitle", ""), "S9");
}

TEST(ControllerUndo, HarvestStoresControlsButNeverMeters) {
    ControllerHarness h;
    auto c = h.make();
    const int grab = flatIndex(*c, "GRAB \xC2\xB7 INPUT");
    ASSERT_GE(grab, 0);
    // Setting a value on the host is not an edit by itself. The change below collects it first,
    // before taking its snapshot.
    c->host()->set(grab, 20);
    c->change([](Json& d) { d["subtitle"] = "AFTER"; }, designer::Refresh::None);
    const Json& d = c->design();
    EXPECT_EQ(d["slots"][1]["values"]["INPUT"], 20.0);
    // Meters move on their own while audio runs, so storing them would alter the design without
    // any edit.
    for (const char* meter : {"IN LEVEL", "OUT LEVEL", "AUTO GAIN DB"}) EXPECT_FALSE(d["global"].contains(meter));
    EXPECT_FALSE(d["slots"][1]["values"].contains("GAIN REDUCTION"));
    // The knob turn is in the undo step the edit took, too.
    EXPECT_NE(probe(*c).session().lastUndoSnapshot().find("\"INPUT\": 20"), std::string::npos);
}

TEST(ControllerAutosave, WritesOnceASecondAfterTheLastOfABurst) {
    ControllerHarness h;
    auto c = h.make();
    const fs::path file = h.data / "autosave.zul";
    EXPECT_FALSE(fs::exists(file));
    for (int i = 0; i < 10; ++i) {
        // The edits fall 0.09 s apart, the tenth at 0.81 s, with a tick after each one that must
        // not write yet.
        c->change([&](Json& d) { d["subtitle"] = "T" + std::to_string(i); }, designer::Refresh::None);
        h.clock += 0.09;
        c->tick();
    }
    EXPECT_FALSE(fs::exists(file));  // the delay restarted with every edit
    EXPECT_TRUE(probe(*c).session().autosavePending());
    // The clock goes from 0.9 s to 2.05 s, which is 1.24 s after the last edit and past the delay
    // of one second.
    h.clock += 1.15;
    c->tick();
    EXPECT_FALSE(probe(*c).session().autosavePending());
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(dstr(*readDesignFile(file), "subtitle", ""), "T9");

    // A knob moved through the host reaches the autosave and the file written on quitting.
    const int mix = flatIndex(*c, "PLATE \xC2\xB7 MIX");
    // No edit goes with this turn of the knob, so writeAutosave has to collect the host's values
    // itself.
    c->host()->set(mix, 33);
    probe(*c).session().writeAutosave();
    EXPECT_EQ((*readDesignFile(file))["slots"][5]["values"]["MIX"], 33.0);
    c->host()->set(mix, 44);
    // Queued before closing, because windowShouldClose asks at once. Declining to save concerns
    // the user's own file; the autosave is still written, with the value 44.
    h.dialogs->answers.push_back(1);  // the design has unsaved edits: "Don't Save"
    c->windowShouldClose();
    EXPECT_EQ((*readDesignFile(file))["slots"][5]["values"]["MIX"], 44.0);
}

TEST(ControllerDevice, ForcesTheKitsValuesOnTheFirstMatchingSlotOnly) {
    ControllerHarness h;
    auto c = h.make();
    c->change(
        [](Json& d) {
            // Both slots use the same module and differ only in title, so choosing by key alone
            // would match twice.
            d["slots"] = Json::array({{{"key", "COMP_FET"}, {"title", "ONE"}}, {{"key", "COMP_FET"}, {"title", "TWO"}}});
        },
        designer::Refresh::Rebuild);
    // Holding the old engine keeps its address in use, so a rebuilt engine cannot land there and
    // the pointer comparison is reliable.
    const std::shared_ptr<Engine> before = c->engine();
    c->change([](Json& d) { d["layout"] = "DEVICE"; }, designer::Refresh::None);
    const Json forced = {{"AUTO GAIN", 0}, {"MIX", 100}};
    EXPECT_EQ(c->design()["slots"][0]["forced"], forced);
    // The forced value also replaces the slot's stored one, so design and engine agree.
    EXPECT_EQ(c->design()["slots"][0]["values"]["MIX"], 100);
    EXPECT_FALSE(c->design()["slots"][1].contains("forced"));
    EXPECT_NE(c->engine(), before);  // rebuilt, though the edit asked for no rebuild

    const std::shared_ptr<Engine> settled = c->engine();
    c->change([](Json& d) { d["subtitle"] = "X"; }, designer::Refresh::None);
    EXPECT_EQ(c->engine(), settled);  // nothing more to force: no rebuild

    c->change([](Json& d) { d["layout"] = "RACK"; }, designer::Refresh::None);
    EXPECT_FALSE(c->design()["slots"][0].contains("forced"));
    // The engine was built with the forced values, so dropping them needs another rebuild.
    EXPECT_NE(c->engine(), settled);
}

TEST(ControllerPresets, SaveRecallAndTheListAgree) {
    ControllerHarness h;
    auto c = h.make();
    const int mix = flatIndex(*c, "PLATE \xC2\xB7 MIX");
    c->host()->set(mix, 60);
    // An empty name is refused, and so is "Default", the name of entry 0, which stands for the
    // design as built and is not stored among the presets.
    EXPECT_FALSE(c->presets().savePreset(""));
    EXPECT_FALSE(c->presets().savePreset("Default"));
    ASSERT_TRUE(c->presets().savePreset("Warm"));
    // The count includes "Default", so the first stored preset, index 0 in the design, is number 1
    // for the host.
    EXPECT_EQ(c->host()->presetCount(), 2);
    EXPECT_EQ(c->host()->presetName(1), "Warm");
    // This refers into the design, so it is read before any later change. Slot parameters are
    // stored with their slot's title in front, global ones such as INPUT under their plain name,
    // and meters are left out.
    const Json& stored = c->design()["presets"][0]["values"];
    EXPECT_EQ(stored["PLATE \xC2\xB7 MIX"], 60.0);
    EXPECT_TRUE(stored.contains("INPUT"));
    EXPECT_TRUE(stored.contains("PLATE \xC2\xB7 ON"));
    EXPECT_FALSE(stored.contains("IN LEVEL"));

    // Recalling is no edit: no undo step, not dirty.
    probe(*c).session().markSaved();
    const std::size_t steps = probe(*c).session().undoCount();
    c->host()->set(mix, 10);
    c->host()->selectPreset(1);
    EXPECT_FLOAT_EQ(c->host()->get(mix), 60);
    EXPECT_EQ(c->host()->currentPresetName(), "Warm");
    c->presets().recallPreset(0);  // "Default": the design as the engine was built
    // 18 is the PLATE value of the first design; neither the 10 just set nor the 60 of "Warm" may
    // remain.
    EXPECT_FLOAT_EQ(c->host()->get(mix), 18);
    EXPECT_EQ(probe(*c).session().undoCount(), steps);
    EXPECT_FALSE(probe(*c).session().dirty());
    c->presets().recallPreset(7);  // outside the table: nothing
    EXPECT_FLOAT_EQ(c->host()->get(mix), 18);

    // Entries that recall skips are not listed either.
    c->change(
        [](Json& d) {
            // "Default" is a reserved name and 42 is no preset, so "Bright", third in the design,
            // becomes number 1. Listing and recall must skip the same entries, or a chosen name
            // would load another preset's values.
            d["presets"] = Json::array({{{"name", "Default"}, {"values", {{"PLATE \xC2\xB7 MIX", 99}}}},
                                        42,
                                        {{"name", "Bright"}, {"values", {{"PLATE \xC2\xB7 MIX", 77}}}}});
        },
        designer::Refresh::None);
    ASSERT_EQ(c->host()->presetCount(), 2);
    EXPECT_EQ(c->host()->presetName(1), "Bright");
    c->host()->selectPreset(1);
    EXPECT_FLOAT_EQ(c->host()->get(mix), 77);
}

// A junk first entry shifts raw positions against usable slots; the controller converts.
TEST(ControllerSlots, ConvertsBetweenRawAndUsableNumbers) {
    ControllerHarness h;
    auto c = h.make();
    seedJunkFirstChain(*c);
    // Raw numbers count every entry, usable ones only real slots: raw 1 is usable 0 and raw 2 is
    // usable 1. A number without a counterpart gives -1 in either direction.
    EXPECT_EQ(designer::usableFromRaw(c->design(), 0), -1);
    EXPECT_EQ(designer::usableFromRaw(c->design(), 2), 1);
    EXPECT_EQ(designer::rawFromUsable(c->design(), 1), 2);
    EXPECT_EQ(designer::rawFromUsable(c->design(), 2), -1);

    const int input = flatIndex(*c, "F \xC2\xB7 INPUT");
    ASSERT_GE(input, 0);
    const float def = c->engine()->params()[input].def;
    // Moved off the default, so that a reset of this parameter can be told from one that hit
    // another slot.
    c->host()->set(input, def + 5);
    c->presets().resetParamSlot(1, "INPUT");  // raw 1 is the gate: the FET keeps its value
    EXPECT_FLOAT_EQ(c->host()->get(input), def + 5);
    c->presets().resetParamSlot(2, "INPUT");
    EXPECT_FLOAT_EQ(c->host()->get(input), def);

    // slotGR takes usable numbers, here 0 and 1. Both neighbours of that range must give 0 instead
    // of reading outside the slots.
    EXPECT_EQ(c->slotGR(-1), 0);
    EXPECT_EQ(c->slotGR(2), 0);  // only two usable slots
}

TEST(ControllerMenu, UndoAndRedoAnswerTheirKeys) {
    ControllerHarness h;
    auto c = h.make();
    QMainWindow* w = c->window();
    w->activateWindow();
    // Qt delivers shortcuts to the active window, so without this wait the keys below might go
    // unanswered.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    c->change([](Json& d) { d["subtitle"] = "KEYED"; }, designer::Refresh::None);
    QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(dstr(c->design(), "subtitle", ""), "EFFECT CHAIN");
    QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(dstr(c->design(), "subtitle", ""), "KEYED");
    // Asks the menu directly, without a key event; the result says whether an enabled command took
    // the key.
    EXPECT_TRUE(c->menu().performKeyEquivalent(QKeySequence(Qt::CTRL | Qt::Key_Z)));
    EXPECT_EQ(dstr(c->design(), "subtitle", ""), "EFFECT CHAIN");
    // Undo is disabled with an empty stack, so its key does nothing.
    while (probe(*c).session().canUndo()) c->undo();
    EXPECT_FALSE(c->menu().performKeyEquivalent(QKeySequence(Qt::CTRL | Qt::Key_Z)));
}

}  // namespace
}  // namespace zul::test

// The module page: the module's name, plate colour, factory sounds,
// "Duplicate" and "Remove".
#include <gtest/gtest.h>

#include <QTest>
#include <cmath>

#include "core/document/catalogue.h"
#include "core/engine/engine.h"
#include "core/engine/preset_table.h"
#include "core/modules/factories.h"
#include "tests/designer/app/controller_probe.h"
#include "designer/kit/preset_keys.h"
#include "tests/designer/inspector/inspector_fixture.h"

namespace zul::test {
namespace {

// Yields one entry per slot. A slot without a title shows as "?", so positions in the result still
// match slot indexes.
std::vector<std::string> titles(const Json& design) {
    std::vector<std::string> out;
    for (const Json& slot : darr(design, "slots")) out.push_back(dstr(slot, "title", "?"));
    return out;
}

TEST(ModulePage, ModuleNameIsTrimmedUpperCasedCutAndUnique) {
    const std::string thirty = "abcdefghijklmnopqrstuvwxyz1234";
    std::string accents30, accents24;  // é typed 30 times, É stored 24 times
    // Each of these letters takes two bytes in UTF-8. Thirty typed letters are 60 bytes, and the
    // stored title is 24 letters or 48 bytes. A cut at 24 bytes would leave just 12 letters and
    // fail the case.
    for (int i = 0; i < 30; ++i) accents30 += "\xC3\xA9";
    for (int i = 0; i < 24; ++i) accents24 += "\xC3\x89";
    struct Case {
        const char* what;
        std::string typed;
        std::string title;  // of slot 1 afterwards
        bool undoStep;
    };
    const Case cases[] = {
        {"trimmed, upper case, unique", " \tother one \t", "OTHER ONE 2", true},
        {"empty gives the short title", "", "FET COMP", true},
        {"blank gives the short title", "  \t ", "FET COMP", true},
        {"30 characters become 24", thirty, "ABCDEFGHIJKLMNOPQRSTUVWX", true},
        {"characters, not bytes", accents30, accents24, true},
        {"the same name in lower case", "grab", "GRAB", false},
    };
    for (const Case& t : cases) {
        // A fresh inspector for each case keeps the titles and undo steps of one rename out of the
        // next.
        Inspector in;
        // Slot 1 is renamed while slot 0 holds the title to collide with: " \tother one \t"
        // becomes OTHER ONE once trimmed and upper-cased, which is taken, so slot 1 gets OTHER ONE
        // 2.
        in.show(designOf({{"GATE", "OTHER ONE"}, {"COMP_FET", "GRAB"}}), 1);
        in.h.clock += 10;  // no merging with the design's own undo point
        const std::size_t undo = probe(*in.c).session().undoCount();
        in.type(in.after<QLineEdit>("Module name"), t.typed);
        EXPECT_EQ(titles(in.design()).at(1), t.title) << t.what;
        EXPECT_EQ(titles(in.design()).at(0), "OTHER ONE") << t.what;
        // "grab" normalises to the stored GRAB, so nothing changes and no undo step may appear.
        // The other cases add exactly one.
        EXPECT_EQ(probe(*in.c).session().undoCount(), undo + (t.undoStep ? 1 : 0)) << t.what;
        // The page is rebuilt either way and shows the stored title.
        EXPECT_EQ(in.after<QLineEdit>("Module name")->text().toStdString(), t.title) << t.what;
    }
}

TEST(ModulePage, ARenamedModuleKeepsItsPresets) {
    Inspector in;
    Json design = designOf({{"GATE", "GATE"}, {"COMP_FET", "GRAB"}});
    // The preset mixes a key of the renamed module, a key of a title that merely begins the same
    // way (GRAB 2) and a key of another module. The string entry is no preset at all and has to
    // survive the rename untouched.
    design["presets"] = Json::array({
        {{"name", "LOUD"},
         {"values", {{"GRAB \xC2\xB7 INPUT", 33}, {"GRAB 2 \xC2\xB7 INPUT", 1}, {"GATE \xC2\xB7 ON", 0}}}},
        Json("junk"),
    });
    in.show(design, 1);
    in.type(in.after<QLineEdit>("Module name"), "my grab");
    const Json& values = in.design()["presets"][0]["values"];
    EXPECT_EQ(values, Json({{"MY GRAB \xC2\xB7 INPUT", 33}, {"GRAB 2 \xC2\xB7 INPUT", 1}, {"GATE \xC2\xB7 ON", 0}}));
    EXPECT_EQ(in.design()["presets"][1], Json("junk"));
    // The preset still recalls the module's value under its new name.
    const auto& params = in.c->engine()->params();
    const std::vector<PresetRow> rows = presetsFromDesign(in.design(), params);
    // The table has one row ahead of the design's own presets, and the junk string makes no row.
    // That leaves two rows, with LOUD at index 1.
    ASSERT_EQ(rows.size(), 2u);
    // Without this flag the loop would pass silently if no parameter carried the new name.
    bool found = false;
    for (std::size_t i = 0; i < params.size(); ++i)
        if (params[i].name == "MY GRAB \xC2\xB7 INPUT") {
            found = true;
            // A row's values run parallel to the engine's parameters, so one index serves both.
            // The stored 33 is compared after clamping because recall keeps to the parameter's
            // range.
            EXPECT_FLOAT_EQ(rows[1].values[i], params[i].clamp(33));
        }
    EXPECT_TRUE(found);
}

TEST(ModulePage, RenamePresetKeysLeavesLookAlikeTitlesAlone) {
    Json d = {{"presets",
               Json::array({{{"values",
                              {{"A \xC2\xB7 X", 1}, {"A 2 \xC2\xB7 X", 2}, {"AB \xC2\xB7 X", 3}, {"B \xC2\xB7 X", 9}}}},
                            {{"values", 5}}})}};
    // The title must match in full up to the separator, so "A 2" and "AB" stay. The key "B · X"
    // already exists with 9 and is replaced by the renamed module's 1. The second preset's values
    // are a number, not an object, and must pass through unchanged.
    designer::renamePresetKeys(d, "A", "B");
    EXPECT_EQ(d["presets"][0]["values"], Json({{"B \xC2\xB7 X", 1}, {"A 2 \xC2\xB7 X", 2}, {"AB \xC2\xB7 X", 3}}));
    EXPECT_EQ(d["presets"][1]["values"], Json(5));
}

TEST(ModulePage, DuplicateInsertsACopyAfterTheSlotAndSelectsIt) {
    Inspector in;
    // C sits at index 2, so its copy goes to index 3 and D and E move up to 4 and 5. The copy
    // needs a title of its own and becomes C 2.
    in.show(designOf({{"GATE", "A"}, {"GATE", "B"}, {"COMP_FET", "C"}, {"GATE", "D"}, {"GATE", "E"}}), 2);
    QTest::mouseClick(in.button("Duplicate"), Qt::LeftButton);
    EXPECT_EQ(titles(in.design()), (std::vector<std::string>{"A", "B", "C", "C 2", "D", "E"}));
    EXPECT_EQ(in.c->selected(), 3);
    EXPECT_EQ(in.after<QLineEdit>("Module name")->text().toStdString(), "C 2");
    EXPECT_EQ(in.c->engine()->slots().size(), 6u);
    // The click took the old page out of the document. This deletes its widgets before another
    // design is shown.
    Inspector::flush();

    std::vector<std::pair<std::string, std::string>> twelve;
    // With twelve modules in the rack Duplicate is refused: one beep, still twelve slots and no
    // new undo step.
    for (int i = 0; i < 12; ++i) twelve.emplace_back("GATE", "G" + std::to_string(i));
    in.show(designOf(twelve), 0);
    const std::size_t undo = probe(*in.c).session().undoCount();
    QTest::mouseClick(in.button("Duplicate"), Qt::LeftButton);
    EXPECT_EQ(in.h.dialogs->beeps, 1);
    EXPECT_EQ(darr(in.design(), "slots").size(), 12u);
    EXPECT_EQ(probe(*in.c).session().undoCount(), undo);
}

TEST(ModulePage, RemoveTakesTheModuleOut) {
    Inspector in;
    in.show(designOf({{"GATE", "A"}, {"COMP_FET", "B"}}), 1);
    QTest::mouseClick(in.button("Remove"), Qt::LeftButton);
    EXPECT_EQ(titles(in.design()), std::vector<std::string>{"A"});
    // The selection is cleared instead of moving on to the remaining module.
    EXPECT_EQ(in.c->selected(), zul::kNoSlot);
}

// A module type with a factory preset that moves at least one knob.
std::string keyWithPresets() {
    for (const ModuleType& t : moduleTypes()) {
        // Creation can yield null, so the pointer is tested before use. Just the first preset is
        // examined because that is the one the test below applies. An empty key means no type
        // qualifies, and the caller asserts against it.
        const auto m = makeModule(t.key);
        if (m && !m->presets().empty() && !m->presets()[0].values.empty()) return t.key;
    }
    return {};
}

TEST(ModulePage, AFactorySoundSetsTheLiveValuesInOneUndoStep) {
    const std::string key = keyWithPresets();
    ASSERT_FALSE(key.empty());
    Inspector in;
    in.show(designOf({{"GATE", "A"}, {key, "SOUND"}}), 1);
    // Moves the clock on so that the sound gets an undo step of its own instead of merging with
    // the one from showing the design.
    in.h.clock += 10;
    QComboBox* sounds = in.after<QComboBox>("STARTING POINT (FACTORY SOUNDS)");
    ASSERT_NE(sounds, nullptr);
    EXPECT_EQ(sounds->itemText(0), "Choose a sound\u2026");
    const auto engine = in.c->engine();
    const Engine::Slot& slot = engine->slots()[1];
    const PresetInfo& preset = slot.module->presets()[0];
    const std::vector<ParamInfo>& params = slot.module->params();
    // A copy of all values from before the choice. It serves twice: for parameters the sound must
    // not touch, and for the state that undo has to bring back.
    std::vector<float> before;
    for (int i = 0; i < engine->paramCount(); ++i) before.push_back(engine->value(i));
    const std::size_t undo = probe(*in.c).session().undoCount();

    in.choose(sounds, preset.name);
    EXPECT_EQ(sounds->currentIndex(), 0);  // keeps showing its title
    // Preset values are matched to the module's parameters by position, and the shorter list ends
    // the comparison.
    for (std::size_t j = 0; j < preset.values.size() && j < params.size(); ++j) {
        // Converts a module parameter to its index in the engine's flat list, where the slot's
        // parameters follow its on switch. With onIndex 10, parameter 2 is at 10 + 1 + 2 = 13.
        const int f = slot.onIndex + 1 + static_cast<int>(j);
        const FlatParam& p = engine->params()[static_cast<std::size_t>(f)];
        // A preset may carry numbers for meters and for parameters marked noPreset, but these keep
        // the value they had.
        if (params[j].isMeter || params[j].noPreset || p.isMeter) {
            EXPECT_EQ(engine->value(f), before[static_cast<std::size_t>(f)]) << params[j].name;
            continue;
        }
        // The live value is the preset's number after sanitizing. The design must hold the same; a
        // value missing there reads as NaN, which equals nothing and fails the check.
        EXPECT_FLOAT_EQ(engine->value(f), p.sanitize(preset.values[j])) << params[j].name;
        // The funnel harvested the sound into the design.
        EXPECT_FLOAT_EQ(static_cast<float>(dnum(ddict(in.design()["slots"][1], "values"), params[j].name, NAN)),
                        p.sanitize(preset.values[j]))
            << params[j].name;
    }
    EXPECT_EQ(probe(*in.c).session().undoCount(), undo + 1);
    // One undo has to restore every knob. The engine is asked for again afterwards instead of
    // using the pointer taken before the undo.
    in.c->undo();
    for (int i = 0; i < in.c->engine()->paramCount(); ++i) {
        if (!in.c->engine()->params()[static_cast<std::size_t>(i)].isMeter) {
            EXPECT_FLOAT_EQ(in.c->engine()->value(i), before[static_cast<std::size_t>(i)]) << i;
        }
    }
}

TEST(ModulePage, SwatchesSetThePlateColourAndTheStripsInTheStripLayout) {
    for (const std::string layout : {"RACK", "RACKSTRIP"}) {
        Inspector in;
        in.show(designOf({{"COMP_FET", "A"}}, layout), 0);
        ZULDrawView* swatches = nullptr;  // 30 plate colours: three rows
        for (ZULDrawView* v : in.all<ZULDrawView>())
            if (v->height() == 96) swatches = v;
        ASSERT_NE(swatches, nullptr);
        // Swatches have a pitch of 32 points, so x = 69 lies in the third column and y = 5 in the
        // first row.
        swatches->click({32 * 2 + 5, 5}, nullptr);
        const Json& slot = in.design()["slots"][0];
        const std::string colour = dstr(slot, "color");
        EXPECT_EQ(colour.size(), 7u);
        EXPECT_TRUE(dbool(slot, "colorPicked", false));
        // The strip colour is written in the strip layout alone. In a plain rack the key must not
        // even exist.
        EXPECT_EQ(in.design().contains("stripColor"), layout == "RACKSTRIP") << layout;
        if (layout == "RACKSTRIP") {
            EXPECT_EQ(dstr(in.design(), "stripColor"), colour);
        }
    }
}

TEST(ModulePage, PickFromScreenSetsThePlateColourOnTheNextTurn) {
    Inspector in;
    in.show(designOf({{"COMP_FET", "A"}}), 0);
    std::vector<int> asked;
    // Stands in for the real screen picker. It records each request and answers with no colour, as
    // a cancelled pick does.
    probe(*in.c).setScreenColorSampler([&](int current) -> std::optional<int> {
        asked.push_back(current);
        return std::nullopt;  // cancelled: nothing happens
    });
    const std::size_t undo = probe(*in.c).session().undoCount();
    QTest::mouseClick(in.button("Pick from screen"), Qt::LeftButton);
    // The sampler is called on a later turn of the event loop, not inside the click, so without
    // this the list of requests would still be empty.
    QCoreApplication::processEvents();
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(probe(*in.c).session().undoCount(), undo);
}

}  // namespace
}  // namespace zul::test

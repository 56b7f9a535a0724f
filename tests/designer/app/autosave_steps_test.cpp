// An undo, a redo and a change of the audio source reach the autosave a
// second later, as an edit does, with no edit after them: a kill then
// relaunches with the undone (redone) design, its unsaved mark and the
// source that played.
#include <gtest/gtest.h>

#include <functional>

#include "core/engine/player/player.h"
#include "tests/designer/app/controller_probe.h"
#include "designer/app/ZULController.h"
#include "designer/app/transport.h"
#include "tests/designer/app/controller_fixture.h"
#include "tests/designer/app/file_helpers.h"

namespace zul::test {
namespace {

namespace fs = std::filesystem;

struct Step {
    const char* what;
    // Brings the saved design into its state before the step; the autosave
    // then holds it.
    std::function<void(ZULController& c, ControllerHarness& h)> prepare;
    std::function<void(ZULController& c, ControllerHarness& h)> act;
    // What the relaunch must show.
    std::function<void(ZULController& relaunched, ControllerHarness& h)> check;
};

void twoEdits(ZULController& c, ControllerHarness& h) {
    c.change([](Json& d) { d["subtitle"] = "KEPT"; }, designer::Refresh::None);
    h.clock += 1;
    c.change([](Json& d) { d["subtitle"] = "UNDONE"; }, designer::Refresh::None);
}

const Step kSteps[] = {
    {"undo", twoEdits, [](ZULController& c, ControllerHarness&) { c.undo(); },
     [](ZULController& c, ControllerHarness&) {
         EXPECT_EQ(dstr(c.design(), "subtitle", ""), "KEPT");
         EXPECT_TRUE(probe(c).session().dirty());
     }},
    {"redo",
     [](ZULController& c, ControllerHarness& h) {
         twoEdits(c, h);
         c.undo();
     },
     [](ZULController& c, ControllerHarness&) { c.redo(); },
     [](ZULController& c, ControllerHarness&) {
         EXPECT_EQ(dstr(c.design(), "subtitle", ""), "UNDONE");
         EXPECT_TRUE(probe(c).session().dirty());
     }},
    {"own audio file", {},
     [](ZULController& c, ControllerHarness& h) {
         h.dialogs->files.push_back(writeWav(h.home.path() / "take 1.wav"));
         c.transport().loadAudio();
         ASSERT_TRUE(probe(c).audioFile());
     },
     [](ZULController& c, ControllerHarness& h) {
         EXPECT_EQ(probe(c).audioFile(), h.home.path() / "take 1.wav");
         EXPECT_FALSE(probe(c).session().dirty());
     }},
    {"demo loop", {},
     [](ZULController& c, ControllerHarness&) {
         ASSERT_GE(c.player().loops.size(), 2u);
         c.transport().chooseLoop(1);
     },
     [](ZULController& c, ControllerHarness&) {
         EXPECT_EQ(c.transport().currentLoopName(), c.player().loops[1].name);
         EXPECT_FALSE(probe(c).session().dirty());
     }},
};

TEST(AutosaveSteps, AKillASecondAfterTheStepRelaunchesWithIt) {
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.what);
        ControllerHarness h;
        const fs::path autosave = h.data / "autosave.zul";
        std::string written;
        {
            auto c = h.make();
            if (step.prepare) step.prepare(*c, h);
            h.dialogs->files.push_back(h.home.path() / "BUS.zul");
            c->document().save(false);
            h.clock += 1.2;
            c->tick();
            ASSERT_FALSE(probe(*c).session().autosavePending());
            const std::string before = readFile(autosave);
            ASSERT_FALSE(before.empty());

            step.act(*c, h);
            EXPECT_TRUE(probe(*c).session().autosavePending());
            h.clock += 1.2;
            c->tick();  // no edit after the step
            written = readFile(autosave);
            EXPECT_NE(written, before);
        }
        writeFile(autosave, written);  // killed: nothing written at the end
        auto relaunched = h.make();
        ASSERT_TRUE(relaunched->document().file());
        step.check(*relaunched, h);
    }
}

}  // namespace
}  // namespace zul::test

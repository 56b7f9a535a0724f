// The design as a document: the unsaved mark after a save, what the autosave
// remembers beside the design (file, unsaved edits, audio source), the
// question before a design with unsaved edits is left, Save As making a new
// document, and saving an export to a folder over a bundle that is there.
#include <gtest/gtest.h>

#include <QMainWindow>
#include <QTest>
#include <cstdint>
#include <fstream>

#include "core/document/design_file.h"
#include "core/document/qt/design_write.h"
#include "core/document/design_io.h"
#include "core/engine/player/player.h"
#include "tests/designer/app/controller_probe.h"
#include "designer/app/ZULController.h"
#include "designer/app/transport.h"
#include "designer/app/top_bar.h"
#include "designer/app/main_views.h"
#include "designer/app/start_screens.h"
#include "designer/kit/view_kit.h"
#include "platform/gfx/recorder.h"
#include "tests/designer/app/controller_fixture.h"
#include "tests/designer/app/file_helpers.h"

namespace zul::test {
namespace {

namespace fs = std::filesystem;

// The texts the top bar draws.
std::vector<std::string> topTexts(ZULController& c) {
    gfx::Recorder rec;
    {
        gfx::Context& ctx = rec;
        c.topBar().draw(ctx, {0, 0, 1180, 92});
    }
    std::vector<std::string> out;
    for (const auto* op : rec.find("drawText")) out.push_back(op->arg("text"));
    return out;
}

bool drew(ZULController& c, const std::string& text) {
    const auto texts = topTexts(c);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(Document, AnEditAfterASaveShowsTheUnsavedMark) {
    ControllerHarness h;
    auto c = h.make();
    const fs::path file = h.home.path() / "VELVET BUS.zul";
    h.dialogs->files.push_back(file);
    c->document().save(false);
    EXPECT_EQ(probe(*c).documentLabel(), "VELVET BUS.zul");
    EXPECT_FALSE(drew(*c, designer::TopBar::kEditedMark));
    EXPECT_FALSE(c->window()->isWindowModified());

    // The subtitle, then a knob: both leave the saved file behind.
    c->change([](Json& d) { d["subtitle"] = "LATE NIGHT"; }, designer::Refresh::None);
    EXPECT_EQ(probe(*c).documentLabel(), std::string("VELVET BUS.zul ") + designer::TopBar::kEditedMark);
    EXPECT_TRUE(drew(*c, "VELVET BUS.zul"));
    EXPECT_TRUE(drew(*c, designer::TopBar::kEditedMark));
    EXPECT_TRUE(c->window()->isWindowModified());
    EXPECT_TRUE(c->window()->windowTitle().startsWith("VELVET BUS.zul"));
    c->transport().togglePlay();  // no audio output here: the status strip says so
    c->views().topBar()->grab().save(QString::fromStdString((outputDir() / "designer_top_edited_silent.png").string()));
    c->transport().togglePlay();

    c->document().save(false);
    EXPECT_FALSE(drew(*c, designer::TopBar::kEditedMark));
    probe(*c).panelGesture(true);
    probe(*c).panelGesture(false);
    EXPECT_TRUE(drew(*c, designer::TopBar::kEditedMark));
    c->document().save(false);
    c->undo();  // what was saved is no longer what is shown
    EXPECT_TRUE(drew(*c, designer::TopBar::kEditedMark));
}

// Continue where I left off: the file's name and link, the mark and the loop.
TEST(Document, TheAutosaveRemembersTheFileTheMarkAndTheAudioSource) {
    struct Case {
        const char* what;
        bool ownAudio;  // the user's audio file, else the second demo loop
        bool saved;     // saved after the last edit
    };
    const Case cases[] = {{"own audio, edited", true, false}, {"demo loop, saved", false, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ControllerHarness h;
        const fs::path file = h.home.path() / "VELVET BUS.zul";
        const fs::path wav = writeWav(h.home.path() / "take 1.wav");
        std::string loop;
        {
            auto c = h.make();
            c->change([](Json& d) { d["subtitle"] = "FIRST"; }, designer::Refresh::None);
            h.dialogs->files.push_back(file);
            c->document().save(false);
            if (k.ownAudio) {
                h.dialogs->files.push_back(wav);
                c->transport().loadAudio();
                ASSERT_EQ(probe(*c).audioFile(), wav);
            } else {
                ASSERT_GE(c->player().loops.size(), 2u);
                c->transport().chooseLoop(1);
            }
            loop = c->transport().currentLoopName();
            c->change([](Json& d) { d["subtitle"] = "SECOND"; }, designer::Refresh::None);
            if (k.saved) c->document().save(false);
            probe(*c).session().writeAutosave();
        }
        auto c = h.make();
        EXPECT_EQ(dstr(c->design(), "subtitle", ""), "SECOND");
        EXPECT_FALSE(c->design().contains(designer::DesignSession::kStateKey));
        ASSERT_TRUE(c->document().file());
        EXPECT_EQ(*c->document().file(), file);
        EXPECT_EQ(probe(*c).session().dirty(), !k.saved);
        EXPECT_EQ(drew(*c, designer::TopBar::kEditedMark), !k.saved);
        EXPECT_EQ(c->transport().currentLoopName(), loop);
        if (k.ownAudio) {
            EXPECT_EQ(probe(*c).audioFile(), wav);
        }
        // Save goes to the remembered file without asking.
        h.dialogs->saveNames.clear();
        c->document().save(false);
        EXPECT_TRUE(h.dialogs->saveNames.empty());
        EXPECT_EQ(dstr(*readDesignFile(file), "subtitle", ""), "SECOND");
    }
}

// Every way of leaving a design with unsaved edits asks Save, Don't Save or
// Cancel, and says what becomes of the edits not saved: quitting keeps them
// for the next start, another design loses them. The next start shows it.
TEST(Document, LeavingUnsavedEditsAsksFirst) {
    enum Answer { kSave, kDontSave, kCancel };
    struct Leave {
        const char* what;
        // Leaves the design; true when it was left.
        std::function<bool(ZULController&, ControllerHarness&)> leave;
        bool keptForNextStart = false;
    };
    const auto clickAt = [](ZULController& c, const gfx::Rect& r) {
        ASSERT_TRUE(c.startScreens().overlay());
        c.startScreens().overlay()->grab();  // a drawing pass places the cards
        QTest::mouseClick(c.startScreens().overlay(), Qt::LeftButton, {}, QPoint(int(r.x + r.w / 2), int(r.y + r.h / 2)));
    };
    const gfx::Rect bounds{0, 0, 1180, 760};
    const Leave leaves[] = {
        {"quit", [](ZULController& c, ControllerHarness&) { return c.windowShouldClose(); }, true},
        {"quit from the menu",
         [](ZULController& c, ControllerHarness&) {
             c.document().quit();
             return c.document().leaving();
         },
         true},
        {"new 1U rack",
         [&](ZULController& c, ControllerHarness&) {
             c.startScreens().showFormats();
             clickAt(c, designer::formatsLayout(bounds, true).cards[0]);
             return dstr(c.design(), "subtitle", "") == "1U RACK";
         }},
        {"template",
         [&](ZULController& c, ControllerHarness&) {
             c.startScreens().showRecipes(true);
             clickAt(c, designer::galleryLayout(bounds).cards[3]);
             return dstr(c.design(), "subtitle", "") != "UNSAVED";
         }},
        {"open",
         [](ZULController& c, ControllerHarness& h) {
             const fs::path other = h.home.path() / "other.zul";
             EXPECT_TRUE(writeDesignFile(other, {{"name", "OTHER"}, {"slots", Json::array({{{"key", "GATE"}}})}}));
             h.dialogs->files.push_back(other);
             c.document().open();
             return dstr(c.design(), "name", "") == "OTHER";
         }},
    };
    for (const Leave& l : leaves) {
        for (const Answer answer : {kCancel, kDontSave, kSave}) {
            SCOPED_TRACE(std::string(l.what) + " answered " + std::to_string(answer));
            ControllerHarness h;
            auto c = h.make();
            const fs::path file = h.home.path() / "mine.zul";
            h.dialogs->files.push_back(file);
            c->document().save(false);
            c->change([](Json& d) { d["subtitle"] = "UNSAVED"; }, designer::Refresh::None);
            h.dialogs->alerts.clear();
            h.dialogs->answers.push_back(answer);
            const bool left = l.leave(*c, h);
            ASSERT_EQ(h.dialogs->alerts.size(), 1u);
            EXPECT_EQ(h.dialogs->alerts[0].rfind("Save the changes to \u201Cmine.zul\u201D before", 0), 0u)
                << h.dialogs->alerts[0];
            EXPECT_EQ(left, answer != kCancel);
            EXPECT_EQ(dstr(*readDesignFile(file), "subtitle", "") == "UNSAVED", answer == kSave);
            const std::string& info = h.dialogs->infos.at(0);
            EXPECT_EQ(info.find("CONTINUE WHERE I LEFT OFF") != std::string::npos, l.keptForNextStart) << info;
            EXPECT_EQ(info.find("lost") != std::string::npos, !l.keptForNextStart) << info;
            if (answer != kDontSave) continue;
            // What the question said holds at the next start.
            c->windowShouldClose();  // nothing left to ask; writes the autosave
            c.reset();
            auto next = h.make();
            EXPECT_EQ(dstr(next->design(), "subtitle", "") == "UNSAVED", l.keptForNextStart);
        }
    }

    // Nothing unsaved, or a design just made from a template: nobody is asked.
    ControllerHarness h;
    auto c = h.make();
    c->startScreens().loadRecipe(1);
    c->startScreens().showRecipes(true);
    clickAt(*c, designer::galleryLayout(bounds).cards[2]);
    EXPECT_EQ(dstr(c->design(), "name", ""), "CHANNEL STRIP");
    EXPECT_TRUE(h.dialogs->alerts.empty());
    EXPECT_TRUE(c->windowShouldClose());
    EXPECT_TRUE(h.dialogs->alerts.empty());
}

}  // namespace
}  // namespace zul::test

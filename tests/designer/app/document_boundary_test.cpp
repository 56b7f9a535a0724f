// Undo never crosses from one document into the one before: opening a file,
// a template, a random chain and a new format each start with an empty
// history, so the design shown and the file it is saved to always belong
// together.
#include <gtest/gtest.h>

#include <QMainWindow>
#include <functional>

#include "core/document/design_file.h"
#include "tests/designer/app/controller_probe.h"
#include "designer/app/ZULController.h"
#include "designer/app/start_screens.h"
#include "tests/designer/app/controller_fixture.h"

namespace zul::test {
namespace {

namespace fs = std::filesystem;

// Saves a design named "EARLIER" to earlier.zul, its own file, and returns the file.
fs::path saveEarlier(ZULController& c, ControllerHarness& h) {
    c.change([](Json& d) { d["name"] = "EARLIER"; }, designer::Refresh::None);
    const fs::path file = h.home.path() / "earlier.zul";
    h.dialogs->files.push_back(file);
    c.document().save(true);
    return file;
}

// Open the earlier file, pick a template, save it as U_29.zul, make 28 edits,
// then undo as far as it goes: every design shown is the template's under
// U_29's name, and Ctrl+S writes that one into U_29.zul.
TEST(DocumentBoundary, UndoToTheEndStaysInTheDocumentSavedUnderItsName) {
    ControllerHarness h;
    auto c = h.make();
    const fs::path earlier = saveEarlier(*c, h);
    const Json earlierOnDisk = *readDesignFile(earlier);
    ASSERT_TRUE(c->document().openFile(earlier));
    c->startScreens().loadRecipe(2);
    const std::string templateName = dstr(c->design(), "name", "");
    ASSERT_NE(templateName, "EARLIER");
    const fs::path u29 = h.home.path() / "U_29.zul";
    h.dialogs->files.push_back(u29);
    c->document().save(true);
    ASSERT_EQ(c->document().file(), u29);
    const std::string identity = probe(*c).session().identity();
    for (int i = 1; i <= 28; ++i) {
        h.clock += 1;  // each its own step
        c->change([i](Json& d) { d["subtitle"] = "EDIT " + std::to_string(i); }, designer::Refresh::None);
    }
    ASSERT_EQ(probe(*c).session().undoCount(), 28u);

    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        c->undo();
        EXPECT_EQ(dstr(c->design(), "name", ""), templateName);
        EXPECT_EQ(probe(*c).session().identity(), identity);
        EXPECT_EQ(c->document().file(), u29);
        EXPECT_TRUE(c->window()->windowTitle().startsWith("U_29.zul"));
    }
    EXPECT_FALSE(probe(*c).session().canUndo());
    EXPECT_EQ(dstr(c->design(), "subtitle", ""), dstr(*readDesignFile(u29), "subtitle", ""));  // as saved

    c->redo();
    ASSERT_TRUE(c->menu().performKeyEquivalent(QKeySequence(Qt::CTRL | Qt::Key_S)));
    const std::optional<Json> written = readDesignFile(u29);
    ASSERT_TRUE(written);
    EXPECT_EQ(dstr(*written, "name", ""), templateName);
    EXPECT_EQ(dstr(*written, "subtitle", ""), "EDIT 1");
    EXPECT_EQ(dstr(*written, designer::DesignSession::kIdentityKey, ""), identity);
    EXPECT_EQ(*readDesignFile(earlier), earlierOnDisk);  // the earlier file untouched
}

// Each way to start another document leaves nothing to undo or redo from the
// document before, whatever its history held.
TEST(DocumentBoundary, EveryNewDocumentStartsWithAnEmptyHistory) {
    struct Start {
        const char* what;
        std::function<void(ZULController& c, const fs::path& earlier)> begin;
    };
    const Start starts[] = {
        {"open", [](ZULController& c, const fs::path& earlier) { ASSERT_TRUE(c.document().openFile(earlier)); }},
        {"template", [](ZULController& c, const fs::path&) { c.startScreens().loadRecipe(3); }},
        {"random chain", [](ZULController& c, const fs::path&) { c.startScreens().surprise(); }},
        {"new format", [](ZULController& c, const fs::path&) { c.startScreens().newStrip(2); }},
    };
    for (const Start& start : starts) {
        SCOPED_TRACE(start.what);
        ControllerHarness h;
        auto c = h.make();
        const fs::path earlier = saveEarlier(*c, h);
        h.clock += 1;
        c->change([](Json& d) { d["subtitle"] = "BEFORE"; }, designer::Refresh::None);
        h.clock += 1;
        c->change([](Json& d) { d["subtitle"] = "BEFORE 2"; }, designer::Refresh::None);
        c->undo();
        ASSERT_TRUE(probe(*c).session().canUndo());
        ASSERT_TRUE(probe(*c).session().canRedo());
        h.dialogs->answers.push_back(1);  // Don't Save, should anything ask

        start.begin(*c, earlier);
        probe(*c).session().harvest();  // the live values stand in the design
        const Json started = c->design();
        const std::optional<fs::path> file = c->document().file();
        EXPECT_FALSE(probe(*c).session().canUndo());
        EXPECT_FALSE(probe(*c).session().canRedo());
        c->undo();
        c->redo();
        EXPECT_EQ(c->design(), started);
        EXPECT_EQ(c->document().file(), file);
        EXPECT_NE(dstr(c->design(), "subtitle", ""), "BEFORE 2");

        // Its own edits undo as usual, back to where it started and no further.
        h.clock += 1;
        c->change([](Json& d) { d["subtitle"] = "AFTER"; }, designer::Refresh::None);
        c->undo();
        EXPECT_EQ(c->design(), started);
        EXPECT_FALSE(probe(*c).session().canUndo());
    }
}

}  // namespace
}  // namespace zul::test

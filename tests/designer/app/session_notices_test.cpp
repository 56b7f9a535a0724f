// What the user is told in the window, and the earlier autosave offered at
// start-up: an autosave that cannot be written, a picture that cannot be
// read, an autosave that cannot be read.
#include <gtest/gtest.h>

#include <QLabel>

#include "core/document/design_file.h"
#include "tests/designer/app/controller_probe.h"
#include "designer/app/picture_commands.h"
#include "designer/app/ZULController.h"
#include "designer/app/overlays.h"
#include "tests/designer/app/controller_fixture.h"
#include "tests/designer/app/file_helpers.h"

namespace zul::test {
namespace {

namespace fs = std::filesystem;

TEST(SessionNotices, AnAutosaveThatCannotBeWrittenIsToldOnceInTheWindow) {
    ControllerHarness h;
    auto c = h.make();
    fs::create_directories(h.data / "autosave.zul" / "in the way");  // a folder where the file goes
    EXPECT_EQ(probe(*c).noticeText(), "");
    c->change([](Json& d) { d["subtitle"] = "A"; }, designer::Refresh::None);
    h.clock += 1.2;
    c->tick();
    const std::string told = probe(*c).noticeText();
    EXPECT_EQ(told.rfind("The autosave could not be written.", 0), 0u) << told;
    EXPECT_TRUE(h.dialogs->alerts.empty());  // no modal alert for it
    // Dismissed, then failing again: not told again until a write succeeds.
    c->overlays().showNotice("something else");
    c->change([](Json& d) { d["subtitle"] = "B"; }, designer::Refresh::None);
    h.clock += 1.2;
    c->tick();
    EXPECT_EQ(probe(*c).noticeText(), "something else");
    fs::remove_all(h.data / "autosave.zul");
    probe(*c).session().writeAutosave();
    EXPECT_EQ(dstr(*readDesignFile(h.data / "autosave.zul"), "subtitle", ""), "B");
}

TEST(SessionNotices, APictureThatCannotBeReadIsTold) {
    ControllerHarness h;
    auto c = h.make();
    writeFile(h.home.path() / "notes.png", "not a picture at all");
    Json d = c->design();
    EXPECT_FALSE(c->pictures().importPicture(d, h.home.path() / "notes.png"));
    EXPECT_NE(probe(*c).noticeText().find("notes.png could not be read"), std::string::npos) << probe(*c).noticeText();
}

TEST(SessionNotices, TheEarlierAutosaveIsOfferedWhenTheAutosaveCannotBeRead) {
    const Json earlier = {{"name", "EARLIER"}, {"slots", Json::array({{{"key", "GATE"}, {"title", "G"}}})}};
    struct Case {
        const char* what;
        std::deque<int> answers;
        const char* name;
    };
    const Case cases[] = {
        {"taken", {0}, "EARLIER"},
        {"declined", {1}, "VOCAL CHAIN"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ControllerHarness h;
        writeFile(h.data / "autosave.zul", "{ cut off");
        writeFile(h.data / "autosave-previous.zul", designText(earlier));
        h.dialogs->answers = k.answers;
        auto c = h.make();
        ASSERT_EQ(h.dialogs->alerts.size(), 1u);
        EXPECT_EQ(h.dialogs->alerts[0], "The autosave could not be read.");
        EXPECT_EQ(dstr(c->design(), "name", ""), k.name);
        EXPECT_EQ(readFile(h.data / "autosave-unreadable.zul"), "{ cut off");
        EXPECT_EQ(readFile(h.data / "autosave-previous.zul"), designText(earlier));  // still there to take later
    }
}

}  // namespace
}  // namespace zul::test

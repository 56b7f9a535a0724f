// What keeps a designer run from losing work or hanging: a second instance on
// one data folder keeps an autosave of its own, and a sound server that goes
// away under the preview is noticed, said, and leaves the designer working.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLockFile>
#include <QSysInfo>
#include <chrono>
#include <thread>

#include "core/document/design_file.h"
#include "core/document/design_io.h"
#include "core/engine/player/player.h"
#include "designer/app/ZULController.h"
#include "designer/app/transport.h"
#include "tests/designer/app/controller_fixture.h"
#include "tests/designer/app/controller_probe.h"
#include "tests/designer/app/file_helpers.h"
#include "tests/platform/audio/jack_server.h"

namespace zul::test {
namespace {

namespace fs = std::filesystem;

std::string subtitleIn(const fs::path& file) {
    const std::optional<Json> d = loadDesign(file);
    return d ? dstr(*d, "subtitle", "") : "(unreadable)";
}

TEST(SecondInstance, KeepsAnAutosaveOfItsOwnAndSaysSo) {
    ControllerHarness h;
    auto first = h.make();
    EXPECT_EQ(probe(*first).autosave().file().filename(), "autosave.zul");
    testing::internal::CaptureStderr();
    auto second = h.make();
    QCoreApplication::processEvents();  // the notice comes once the window is up
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(probe(*second).autosave().file().filename(), "autosave-2.zul");
    EXPECT_EQ(probe(*second).autosave().backupFile().filename(), "autosave-2-previous.zul");
    EXPECT_NE(err.find("another KORVANDE is running with this data folder; this one autosaves to autosave-2.zul"),
              std::string::npos)
        << err;
    ASSERT_EQ(h.dialogs->alerts.size(), 1u);
    EXPECT_EQ(h.dialogs->alerts.front(), "KORVANDE is already running");

    first->change([](Json& d) { d["subtitle"] = "FIRST"; }, designer::Refresh::None);
    second->change([](Json& d) { d["subtitle"] = "SECOND"; }, designer::Refresh::None);
    probe(*first).session().writeAutosave();
    probe(*second).session().writeAutosave();
    probe(*second).session().writeAutosave();
    EXPECT_EQ(subtitleIn(h.data / "autosave.zul"), "FIRST");
    EXPECT_EQ(subtitleIn(h.data / "autosave-2.zul"), "SECOND");

    // Once the first has ended, the next instance takes the usual autosave, and its work.
    first.reset();
    auto third = h.make();
    EXPECT_EQ(probe(*third).autosave().file().filename(), "autosave.zul");
    EXPECT_EQ(dstr(third->design(), "subtitle", ""), "FIRST");
    EXPECT_EQ(h.dialogs->alerts.size(), 1u);
}

TEST(SecondInstance, ALockLeftByAnEndedInstanceIsTakenOver) {
    ControllerHarness h;
    fs::create_directories(h.data);
    // What a killed instance leaves: a lock file naming a process that no longer runs.
    writeFile(h.data / "autosave.lock", "99999999\n" + QCoreApplication::applicationName().toStdString() + "\n" +
                                            QSysInfo::machineHostName().toStdString() + "\n");
    auto c = h.make();
    QCoreApplication::processEvents();
    EXPECT_EQ(probe(*c).autosave().file().filename(), "autosave.zul");
    EXPECT_TRUE(h.dialogs->alerts.empty());
}

TEST(SecondInstance, UnattendedRunsKeepTheirTestAutosave) {
    ControllerHarness h;
    auto user = h.make();
    h.arguments({"zulOpen", (h.home.path() / "none.zul").string()});
    auto run = h.make();
    EXPECT_EQ(probe(*run).autosave().file().filename(), "automation-test.zul");
    QCoreApplication::processEvents();
    EXPECT_TRUE(h.dialogs->alerts.empty());
}


TEST(AudioLoss, TheSoundServerGoingAwayIsSaidAndThePreviewGoesOnSilent) {
    if (!JackServer::installed()) GTEST_SKIP() << "jackd is not installed";
    JackServer server;
    ASSERT_TRUE(server.ready()) << server.name();
    if (!defaultOutputIsJack()) GTEST_SKIP() << "the default output is not the JACK server's";

    ControllerHarness h;
    designer::Services services = h.services();
    services.openAudio = true;
    auto c = std::make_unique<ZULController>(services);
    ASSERT_TRUE(c->player().unit.isRunning());
    c->transport().togglePlay();
    c->tick();
    EXPECT_TRUE(h.dialogs->alerts.empty());

    server.stop();
    testing::internal::CaptureStderr();
    const bool said = within(10, [&] {
        c->tick();
        return !h.dialogs->alerts.empty();
    });
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(said);
    EXPECT_EQ(h.dialogs->alerts, std::vector<std::string>{"The audio output went away"});
    EXPECT_NE(err.find("KORVANDE: the audio output went away; the preview goes on without sound"), std::string::npos)
        << err;
    EXPECT_FALSE(c->player().unit.isOpen());

    // Said once; the designer goes on, and quits.
    c->tick();
    c->transport().togglePlay();
    c->change([](Json& d) { d["subtitle"] = "AFTER"; }, designer::Refresh::Rebuild);
    EXPECT_EQ(h.dialogs->alerts.size(), 1u);
    c.reset();
}

}  // namespace
}  // namespace zul::test

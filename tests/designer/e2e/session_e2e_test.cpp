// End-to-end: a knob turned on the panel is the user's work, written to the
// autosave within a second and there at the next start, even when the
// designer is killed right after.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <chrono>
#include <cmath>
#include <csignal>
#include <thread>

#include "core/document/design_file.h"
#include "tests/designer/e2e/e2e_harness.h"

namespace zul::test::e2e {
namespace {

// Starts a run on the first template whose panel's GRAB INPUT knob is
// dragged up, and waits for the probe line of the turn: the value it turned
// to ("" when none came), what the run printed so far into `err`. No
// snapshot: the run stays open until it is ended.
std::string startATurn(const Home& home, QProcess& process, std::string& err) {
    home.start(process, ZUL_DESIGNER, args({"-zulRecipe", "0", "-zulPanelTurn", "1,INPUT,60"}));
    if (!process.waitForStarted()) return {};
    process.setReadChannel(QProcess::StandardError);
    std::string turned;
    QElapsedTimer clock;
    clock.start();
    const std::string probe = "PANELTURN 1 INPUT ";
    while (turned.empty() && clock.elapsed() < kRunLimit && process.state() == QProcess::Running) {
        process.waitForReadyRead(100);
        err += process.readAllStandardError().toStdString();
        for (const std::string& line : lines(err))
            if (line.starts_with(probe)) turned = line.substr(probe.size());
    }
    return turned;
}

TEST(SessionE2E, AKnobTurnSurvivesAKill) {
    Home home;
    QProcess process;
    std::string err;
    const std::string turned = startATurn(home, process, err);
    ASSERT_FALSE(turned.empty()) << err;
    // Killed as soon as the autosave holds the turn, and at the latest 10 s
    // after it (the autosave is due a second after an edit; a sanitizer build
    // on a loaded machine takes longer to write it).
    const auto holdsTurn = [&] {
        const Json d = home.saved();
        const Json& slots = zul::darr(d, "slots");
        if (slots.size() < 2) return false;
        const double v = zul::dnum(zul::ddict(slots[1], "values"), "INPUT", -1);
        return std::abs(v - std::stod(turned)) <= 1e-4 * std::stod(turned);
    };
    QElapsedTimer waited;
    waited.start();
    while (!holdsTurn() && waited.elapsed() < 10000) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), SIGKILL), 0);
    process.waitForFinished();
    EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);

    // The turn is in the autosave, and the next start shows it on the panel.
    const Json saved = home.saved();
    ASSERT_TRUE(saved.is_object()) << err;
    const double value = std::stod(turned);
    EXPECT_GT(value, 14.0);  // the template's value, dragged up
    EXPECT_NEAR(saved["slots"][1]["values"]["INPUT"].get<double>(), value, 1e-4 * value);  // the probe's 6 digits
    const Outcome next = runToSnapshot(home, {"-zulPanelValue", "1,INPUT"});
    EXPECT_TRUE(hasLine(next.err, "PANELVALUE 1 INPUT " + turned)) << next.err;
}

// Waits for the designer to have written `file` (at most the run limit), then
// sends it the signal and waits for it to end by itself.
struct Ended {
    bool finished = false;
    bool normal = false;
    int code = -1;
    std::string err;
};
Ended signalWhenThere(QProcess& process, const fs::path& file, int sig) {
    QElapsedTimer clock;
    clock.start();
    while (!fs::exists(file) && clock.elapsed() < kRunLimit && process.state() == QProcess::Running)
        process.waitForReadyRead(50);
    Ended e;
    if (process.state() != QProcess::Running) {
        e.err = "it ended before the signal";
    } else {
        ::kill(static_cast<pid_t>(process.processId()), sig);
        e.finished = process.waitForFinished(kRunLimit);
        if (!e.finished) {
            process.kill();
            process.waitForFinished();
        }
    }
    e.normal = process.exitStatus() == QProcess::NormalExit;
    e.code = process.exitCode();
    e.err += process.readAllStandardError().toStdString();
    return e;
}

// A designer holding work the user has not saved (here recovered from the
// autosave at the start) quits at SIGTERM, SIGINT and SIGHUP without asking
// (nobody may be there to answer), and the work is still in the autosave.
TEST(SessionE2E, ASignalWithUnsavedWorkQuitsAndKeepsTheWork) {
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        Home home;
        const Json work = {{"name", "RECOVERED"},
                           {"slots", Json::array({{{"key", "GATE"}, {"title", "G"}}})},
                           {"autosaveState", {{"edited", true}}}};
        writeFile(home.data() / "autosave.zul", zul::designText(work));
        QProcess process;
        home.start(process, ZUL_DESIGNER, {});  // no keys: the designer as a user starts it
        ASSERT_TRUE(process.waitForStarted());
        const Ended e = signalWhenThere(process, home.data() / "autosave.lock", sig);
        ASSERT_TRUE(e.finished) << e.err;  // it used to wait for ever on "Save the changes…"
        EXPECT_TRUE(e.normal) << e.err;
        EXPECT_EQ(e.code, 0) << e.err;
        const std::optional<Json> kept = zul::loadDesign(home.data() / "autosave.zul");
        ASSERT_TRUE(kept.has_value());
        EXPECT_EQ(zul::dstr(*kept, "name"), "RECOVERED");
        EXPECT_EQ(zul::darr(*kept, "slots").size(), 1u);
        EXPECT_TRUE(zul::dbool(zul::ddict(*kept, "autosaveState"), "edited", false));  // still unsaved work
    }
}

// An edit whose autosave is still pending when the signal comes is written
// before the designer ends.
TEST(SessionE2E, APendingAutosaveIsWrittenAtASignal) {
    Home home;
    QProcess process;
    std::string err;
    const std::string turned = startATurn(home, process, err);
    ASSERT_FALSE(turned.empty()) << err;
    ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), SIGTERM), 0);  // at once, within the autosave's delay
    ASSERT_TRUE(process.waitForFinished(kRunLimit)) << err;
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    const Json saved = home.saved();
    ASSERT_TRUE(saved.is_object()) << err;
    EXPECT_NEAR(saved["slots"][1]["values"]["INPUT"].get<double>(), std::stod(turned), 1e-4 * std::stod(turned));
}

}  // namespace
}  // namespace zul::test::e2e

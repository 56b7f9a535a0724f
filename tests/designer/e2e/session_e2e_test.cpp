// End-to-end: a knob turned on the panel is the user's work, written to the
// autosave within a second and there at the next start, even when the
// designer is killed right after.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <chrono>
#include <csignal>
#include <thread>

#include "tests/designer/e2e/e2e_harness.h"

namespace e2e {
namespace {

TEST(SessionE2E, AKnobTurnSurvivesAKill) {
    Home home;
    QProcess process;
    // A template, then GRAB's INPUT knob dragged up on the panel. No snapshot:
    // the run stays open until it is killed.
    home.start(process, ZUL_DESIGNER, args({"-zulRecipe", "0", "-zulPanelTurn", "1,INPUT,60"}));
    ASSERT_TRUE(process.waitForStarted());
    process.setReadChannel(QProcess::StandardError);
    std::string err, turned;
    QElapsedTimer clock;
    clock.start();
    const std::string probe = "PANELTURN 1 INPUT ";
    while (turned.empty() && clock.elapsed() < kRunLimit && process.state() == QProcess::Running) {
        process.waitForReadyRead(100);
        err += process.readAllStandardError().toStdString();
        for (const std::string& line : lines(err))
            if (line.starts_with(probe)) turned = line.substr(probe.size());
    }
    ASSERT_FALSE(turned.empty()) << err;
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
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

}  // namespace
}  // namespace e2e

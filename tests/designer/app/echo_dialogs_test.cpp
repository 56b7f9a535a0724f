#include "designer/app/echo_dialogs.h"

#include <gtest/gtest.h>

#include "tests/designer/app/controller_fixture.h"

namespace zul::test {
namespace {

TEST(EchoDialogs, WritesEveryMessageToStandardErrorAndStillAsks) {
    auto inner = std::make_shared<ScriptedDialogs>();
    inner->answers = {1};
    inner->texts = {std::string("NEW")};
    const auto dialogs = app::echoedDialogs(inner);
    testing::internal::CaptureStderr();
    dialogs->alert(nullptr, "The design could not be saved.", "Check the folder.");
    EXPECT_EQ(dialogs->ask(nullptr, "Which?", "", {"A", "B"}), 1);
    EXPECT_EQ(dialogs->askText(nullptr, "Name", "Type it.", "OLD"), "NEW");
    dialogs->beep();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ALERT: The design could not be saved.\nCheck the folder.\nALERT: Which?\nALERT: Name\nType it.\n");
    EXPECT_EQ(inner->alerts, (std::vector<std::string>{"The design could not be saved.", "Which?"}));
    EXPECT_EQ(inner->beeps, 1);
}

TEST(EchoDialogs, AnUnattendedRunEchoesItsAlerts) {
    ControllerHarness h;
    h.arguments({"zulOpen", (h.home.path() / "none.zul").string()});
    auto c = h.make();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(c->openFile(h.home.path() / "none.zul"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ALERT: This is not a KORVANDE file.\n");
    EXPECT_EQ(h.dialogs->alerts.size(), 1u);
}

}  // namespace
}  // namespace zul::test

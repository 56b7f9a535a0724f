/*
 * Captures standard error around dialog calls to check two kinds of dialogs object. One passes
 * alerts and questions on to an inner object and writes them out as it does so; the other shows
 * nothing, cancels what it is asked and reports that through a callback. Two of the tests go
 * through a controller instead, to see which dialogs it uses for given arguments and services.
 * Reading the captured text also ends the capture, so it is started before the first dialog call
 * and read once.
 */
#include "designer/app/echo_dialogs.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "tests/designer/app/controller_fixture.h"

namespace zul::test {
namespace {

TEST(EchoDialogs, WritesEveryMessageToStandardErrorAndStillAsks) {
    auto inner = std::make_shared<ScriptedDialogs>();
    // Both scripted replies differ from what a cancel or the default text "OLD" would give, so
    // getting them back proves that the inner object was asked.
    inner->answers = {1};
    inner->texts = {std::string("NEW")};
    const auto dialogs = designer::echoedDialogs(inner);
    testing::internal::CaptureStderr();
    dialogs->alert(nullptr, "The design could not be saved.", "Check the folder.");
    EXPECT_EQ(dialogs->ask(nullptr, "Which?", "", {"A", "B"}), 1);
    EXPECT_EQ(dialogs->askText(nullptr, "Name", "Type it.", "OLD"), "NEW");
    dialogs->beep();
    // An empty detail adds no line of its own: nothing stands between "Which?" and the next alert.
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
    EXPECT_FALSE(c->document().openFile(h.home.path() / "none.zul"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ALERT: This is not a KORVANDE file.\n");
    // The echo comes on top of the alert and does not replace it.
    EXPECT_EQ(h.dialogs->alerts.size(), 1u);
}

TEST(UnattendedDialogs, ShowNothingCancelEveryQuestionAndSaySo) {
    int unanswered = 0;
    const auto dialogs = designer::unattendedDialogs([&] { ++unanswered; });
    testing::internal::CaptureStderr();
    dialogs->alert(nullptr, "Saved.", "");
    dialogs->beep();
    dialogs->reveal("/tmp/x");
    // Checked before the first question, so that the 5 below comes from the five questions alone.
    EXPECT_EQ(unanswered, 0);
    // The answer is the index of the last button: 2 of three here, 1 of two in the next test.
    EXPECT_EQ(dialogs->ask(nullptr, "Which?", "", {"Rename", "Overwrite", "Cancel"}), 2);
    EXPECT_EQ(dialogs->askText(nullptr, "Name", "", "OLD"), std::nullopt);
    EXPECT_EQ(dialogs->openFile(nullptr, "Open a design", "*.zul", {}), std::nullopt);
    EXPECT_EQ(dialogs->saveFile(nullptr, "Save the design", "x.zul", "*.zul", {}), std::nullopt);
    EXPECT_EQ(dialogs->chooseFolder(nullptr, "Save here"), std::nullopt);
    EXPECT_EQ(unanswered, 5);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "KORVANDE: nobody can answer \u201CWhich?\u201D in an unattended run; taking \u201CCancel\u201D\n"
              "KORVANDE: nobody can answer \u201CName\u201D in an unattended run; cancelled\n"
              "KORVANDE: nobody can answer \u201COpen a design\u201D in an unattended run; cancelled\n"
              "KORVANDE: nobody can answer \u201CSave the design\u201D in an unattended run; cancelled\n"
              "KORVANDE: nobody can answer \u201CSave here\u201D in an unattended run; cancelled\n");
}

TEST(UnattendedDialogs, AnAutomationRunWithoutDialogsOfItsOwnGetsThem) {
    ControllerHarness h;
    h.arguments({"zulRecipe", "99"});
    designer::Services services = h.services();
    // With the scripted dialogs left in place, the controller would have no reason to pick its
    // own.
    services.dialogs = nullptr;
    ZULController c(services);
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.dialogs().ask(nullptr, "Which?", "", {"A", "B"}), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("KORVANDE: nobody can answer \u201CWhich?\u201D in an unattended run"), std::string::npos)
        << err;

    // A person's run keeps the real dialogs (not asked here: they would wait).
    ControllerHarness person;
    designer::Services own = person.services();
    own.dialogs = nullptr;
    ZULController attended(own);
    const auto standard = designer::standardDialogs();  // held: a reference into the temporary would dangle
    // For a polymorphic object typeid gives the class behind the reference, so the two can be
    // compared without opening a dialog.
    EXPECT_EQ(typeid(attended.dialogs()), typeid(*standard));
}

}  // namespace
}  // namespace zul::test

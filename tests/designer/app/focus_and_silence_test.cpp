// The keyboard after a dialog or pop-up closes, and a preview without an
// audio output: the status strip says nothing can be heard, and the render
// loop goes on, so meters move.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "core/engine/chain_setup.h"
#include "core/engine/engine.h"
#include "core/modules/factories.h"
#include "core/engine/player/player.h"
#include "designer/app/ZULController.h"
#include "designer/app/overlays.h"
#include "designer/app/start_screens.h"
#include "designer/app/transport.h"
#include "designer/app/top_bar.h"
#include "designer/app/main_views.h"
#include "designer/kit/view_kit.h"
#include "platform/gfx/recorder.h"
#include "platform/gfx/text.h"
#include "tests/designer/app/controller_fixture.h"
#include "tests/designer/app/controller_probe.h"

namespace zul::test {
namespace {

// Closes the modal dialog that the next call opens, once it shows and has the keyboard.
void closeTheNextDialog() {
    QTimer::singleShot(0, [] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_TRUE(modal);
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        } else {
            modal->close();
        }
    });
}

// Ctrl+Z as the window system delivers it: to the widget with the keyboard.
void pressUndo(ZULController& c) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : c.window();
    QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
}

// The real dialogs, opened and closed the way a person does: Ctrl+Z then works at once.
TEST(KeysAfterDialogs, CtrlZUndoesAtOnceAfterEveryDialog) {
    struct Case {
        const char* what;
        std::function<void(ZULController&)> open;
    };
    const Case cases[] = {
        {"audio file", [](ZULController& c) { c.transport().loadAudio(); }},
        {"open panel", [](ZULController& c) { c.document().open(); }},
        {"alert", [](ZULController& c) { c.dialogs().alert(c.window(), "Hello", ""); }},
        {"question", [](ZULController& c) { c.dialogs().ask(c.window(), "Which?", "", {"A", "B"}); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ControllerHarness h;
        designer::Services s = h.services();
        s.dialogs = designer::standardDialogs();
        ZULController c(s);
        c.startScreens().showRecipes(false);
        c.window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(c.window()));
        probe(c).session().resetUndoTimer();
        c.change([](Json& d) { d["subtitle"] = "TO UNDO"; }, designer::Refresh::None);
        // The user typed a search before: the field the window system gives the keyboard back to.
        c.views().searchField()->setFocus();
        c.views().searchField()->clearFocus();

        closeTheNextDialog();
        k.open(c);
        QApplication::processEvents();
        (void)QTest::qWaitForWindowActive(c.window(), 1000);  // the window has the keyboard again
        pressUndo(c);
        EXPECT_NE(dstr(c.design(), "subtitle", ""), "TO UNDO")
            << "keyboard at " << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                                               : "nothing");
    }
}

// The audio source menu is a pop-up: once it closes, the window has the keys again.
TEST(KeysAfterDialogs, CtrlZUndoesAtOnceAfterTheSourceMenu) {
    ControllerHarness h;
    auto c = h.make();
    c->startScreens().showRecipes(false);
    c->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(c->window()));
    probe(*c).session().resetUndoTimer();
    c->change([](Json& d) { d["subtitle"] = "TO UNDO"; }, designer::Refresh::None);
    c->views().searchField()->setFocus();  // last typed into
    c->transport().sourceMenu({400, 10, 190, 32});
    auto* menu = c->views().topBar()->findChild<QMenu*>();
    ASSERT_TRUE(menu);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    menu->actions().first()->trigger();  // a demo loop
    menu->close();
    QTest::qWait(0);
    QApplication::processEvents();
    pressUndo(*c);
    EXPECT_NE(dstr(c->design(), "subtitle", ""), "TO UNDO");
}

std::string statusText(ZULController& c) {
    gfx::Recorder rec;
    {
        gfx::Context& ctx = rec;
        c.topBar().draw(ctx, {0, 0, 1180, 92});
    }
    const auto texts = rec.find("drawText");
    for (const auto* op : texts)
        if (op->arg("text") == designer::TopBar::kSilentStatus) return op->arg("text");
    return {};
}

// The left and right ends of a recorded line of text.
std::pair<double, double> textSpan(const gfx::RecordedOp& op) {
    const std::string at = op.arg("at");
    const double size = std::stod(op.arg("size"));
    const gfx::TextStyle style(gfx::fontNamed(op.arg("font"), size, gfx::systemFont(size)), gfx::Color{},
                               std::stod(op.arg("kern")));
    const double left = std::stod(at.substr(0, at.find(',')));
    return {left, left + gfx::measureText(op.arg("text"), style).width};
}

// At start-up, with no output, the first-launch call-out at the source button
// stands clear of the status line that says nothing can be heard.
TEST(SilentPreview, TheStartHintLeavesTheNoOutputLineReadable) {
    ControllerHarness h;
    auto c = h.make();
    c->startScreens().showRecipes(false);
    ASSERT_FALSE(darr(c->design(), "slots").empty());  // the call-out shows for a chain with modules
    gfx::Recorder top, guide;
    gfx::Context& topContext = top;
    gfx::Context& guideContext = guide;
    c->topBar().draw(topContext, {0, 0, 1180, 92});
    c->overlays().drawGuide(guideContext, {0, 0, 1180, 760});
    const gfx::RecordedOp* status = nullptr;
    const gfx::RecordedOp* bubble = nullptr;
    for (const auto* op : top.find("drawText"))
        if (op->arg("text") == designer::TopBar::kSilentStatus) status = op;
    for (const auto* op : guide.find("drawText"))
        if (op->arg("text").starts_with("\xE2\x99\xAA")) bubble = op;
    ASSERT_TRUE(status);
    ASSERT_TRUE(bubble) << "no call-out";
    const auto [statusLeft, statusRight] = textSpan(*status);
    const auto [textLeft, textRight] = textSpan(*bubble);
    const double bubbleLeft = textLeft - 14, bubbleRight = textRight + 14;  // the bubble's padding
    EXPECT_TRUE(bubbleRight <= statusLeft || bubbleLeft >= statusRight)
        << "bubble " << bubbleLeft << ".." << bubbleRight << " over the status " << statusLeft << ".." << statusRight;
    c->window()->grab().save(QString::fromStdString((outputDir() / "designer_silent_start.png").string()));
}

// Without an output the status strip says so from the start, gives way to the
// module count at the first edit, and says so again whenever the preview plays.
TEST(SilentPreview, NoOutputIsSaidAtStartAndWhilePlaying) {
    ControllerHarness h;
    auto c = h.make();  // no audio output
    ASSERT_FALSE(c->player().audible());
    EXPECT_EQ(statusText(*c), designer::TopBar::kSilentStatus);
    c->change([](Json& d) { d["subtitle"] = "EDITED"; }, designer::Refresh::None);
    EXPECT_EQ(statusText(*c), "");
    c->transport().togglePlay();
    EXPECT_EQ(statusText(*c), designer::TopBar::kSilentStatus);
    c->transport().togglePlay();
    EXPECT_EQ(statusText(*c), "");
}

// Without a device the silent clock renders as a device would: the loop
// plays through the engine and its meters move.
TEST(SilentPreview, TheSilentClockKeepsTheRenderLoopAndTheMetersGoing) {
    zul::Player player;
    player.makeLoops();
    ASSERT_FALSE(player.loops.empty());
    auto engine = std::make_shared<Engine>();
    Json design = {{"slots", Json::array({{{"key", "COMP_FET"}, {"title", "F"}}})}};
    engine->build(chainFromDesign(design), makeModule);
    engine->prepare(player.sampleRate, zul::Player::kMaxFrames, 2);
    player.setEngine(engine);
    player.playing.exchange(true);

    const auto meters = [&] {
        std::vector<float> values;
        for (std::size_t i = 0; i < engine->params().size(); ++i)
            if (engine->params()[i].isMeter) values.push_back(engine->value(static_cast<int>(i)));
        return values;
    };
    const std::vector<float> before = meters();
    ASSERT_FALSE(before.empty());

    player.startSilentClock();
    EXPECT_TRUE(player.silentClockRunning());
    player.startSilentClock();  // once is enough
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.silentBlocks() > 20; }, 10000));
    EXPECT_GT(player.peak.load(), 0.0f);
    EXPECT_GT(player.position.load(), 0u);
    EXPECT_NE(meters(), before);
    player.stopSilentClock();
    EXPECT_FALSE(player.silentClockRunning());
}

}  // namespace
}  // namespace zul::test

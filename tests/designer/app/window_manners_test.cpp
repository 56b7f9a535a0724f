// Small things of the main window that must say or do what they promise:
// Quit asks once, the File menu quits, Escape closes the format chooser, and
// a full chain says why its "+" buttons add nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolTip>

#include "core/document/qt/design_new.h"
#include "tests/designer/app/controller_probe.h"
#include "designer/app/chain_commands.h"
#include "designer/app/ZULController.h"
#include "designer/app/start_screens.h"
#include "designer/app/main_views.h"
#include "designer/app/palette_view.h"
#include "designer/kit/view_kit.h"
#include "tests/designer/app/controller_fixture.h"

namespace zul::test {
namespace {

// Ctrl+Q with unsaved edits, answered Don't Save: one question, then the
// window closes (quitting closes it, and that close asks nothing more).
TEST(WindowManners, QuitAsksOnce) {
    ControllerHarness h;
    auto c = h.make();
    c->window()->show();
    c->change([](Json& d) { d["subtitle"] = "UNSAVED"; }, designer::Refresh::None);
    ASSERT_TRUE(probe(*c).session().dirty());
    h.dialogs->answers.push_back(1);  // Don't Save
    h.dialogs->answers.push_back(2);  // Cancel, should a second question come
    QMetaObject::invokeMethod(
        c.get(),
        [&] {
            EXPECT_TRUE(c->menu().performKeyEquivalent(QKeySequence(Qt::CTRL | Qt::Key_Q)));
            // After whatever the quit posted: the loop ends here at the latest.
            QMetaObject::invokeMethod(c.get(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    QApplication::exec();
    ASSERT_EQ(h.dialogs->alerts.size(), 1u);
    EXPECT_NE(h.dialogs->alerts[0].find("before quitting"), std::string::npos) << h.dialogs->alerts[0];
    EXPECT_FALSE(c->window()->isVisible());
}

// The File menu has Quit, on Ctrl+Q, the same action as the application menu's.
TEST(WindowManners, TheFileMenuQuits) {
    ControllerHarness h;
    auto c = h.make();
    QMenu* file = nullptr;
    for (QAction* top : c->window()->menuBar()->actions())
        if (top->text() == "File") file = top->menu();
    ASSERT_TRUE(file);
    QAction* quit = nullptr;
    for (QAction* a : file->actions())
        if (a->text().startsWith("Quit")) quit = a;
    ASSERT_TRUE(quit);
    EXPECT_EQ(quit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    int withCtrlQ = 0;  // one action, so the shortcut is never ambiguous
    for (QAction* top : c->window()->menuBar()->actions())
        if (top->menu())
            for (QAction* a : top->menu()->actions())
                if (a->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_Q) && a != quit) ++withCtrlQ;
    EXPECT_EQ(withCtrlQ, 0);
}

// Escape closes the format chooser and the template gallery; the design stays.
TEST(WindowManners, EscapeClosesTheChooser) {
    ControllerHarness h;
    auto c = h.make();
    for (bool gallery : {false, true}) {
        SCOPED_TRACE(gallery ? "templates" : "formats");
        if (gallery)
            c->startScreens().showRecipes(true);
        else
            c->startScreens().showFormats();
        ASSERT_TRUE(c->startScreens().overlay());
        const Json before = c->design();
        QTest::keyClick(c->startScreens().overlay(), Qt::Key_Escape);
        EXPECT_FALSE(c->startScreens().overlay());
        EXPECT_EQ(c->design(), before);
    }
}

// At 12 of 12 modules the "+" buttons look disabled, their tooltip says why,
// and a click says so too (with a beep) and adds nothing.
TEST(WindowManners, AFullChainSaysWhyPlusAddsNothing) {
    ControllerHarness h;
    auto c = h.make();
    c->startScreens().showRecipes(false);
    ZULPaletteView& palette = *c->views().paletteView();
    palette.openSet().insert(zul::categories().front());
    palette.layoutCards();
    ASSERT_FALSE(palette.cards().empty());
    const gfx::Rect add = ZULPaletteView::addRect(palette.cards().front().rect);
    const QPoint at(static_cast<int>(add.midX()), static_cast<int>(add.midY()));
    const auto tooltip = [&] {
        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, at, palette.mapToGlobal(at));
        QApplication::sendEvent(&palette, &help);
        return QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string();
    };

    c->change(
        [](Json& d) {
            d["slots"] = Json::array();
            for (int i = 0; i < 11; ++i) d["slots"].push_back(*zul::makeSlot(d, "GATE"));
        },
        designer::Refresh::Rebuild);
    EXPECT_FALSE(palette.chainFull());
    EXPECT_EQ(tooltip(), "");
    ASSERT_TRUE(c->chain().addModule("GATE", -1));  // the twelfth
    EXPECT_TRUE(palette.chainFull());
    EXPECT_EQ(tooltip(), ZULPaletteView::kChainFull);

    const Json full = c->design();
    QTest::mouseClick(&palette, Qt::LeftButton, {}, at);
    EXPECT_EQ(c->design(), full);
    EXPECT_EQ(h.dialogs->beeps, 1);
    EXPECT_EQ(probe(*c).noticeText(), ZULPaletteView::kChainFull);
    QToolTip::hideText();
    palette.grab(QRect(0, 0, palette.width(), 400))
        .save(QString::fromStdString((outputDir() / "designer_palette_full.png").string()));
}

}  // namespace
}  // namespace zul::test

// Texts and keys that told the user less than the truth: the plug-in name
// field stops at its limit, the DAW line of the EXPORT page shows a long
// name whole, the format screen says what 1U and 2U are, and Copy on a view
// that copies nothing complains to nobody.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QScrollArea>
#include <QTest>

#include "core/face/slot_codes.h"
#include "designer/app/main_menu.h"
#include "designer/app/main_views.h"
#include "designer/app/start_screens.h"
#include "designer/kit/view_kit.h"
#include "platform/gfx/recorder.h"
#include "tests/designer/app/controller_fixture.h"

namespace zul::test {
namespace {

// These tests drive a controller built by a fresh harness and read back what the user would see.
// Inspector checks walk the direct children of the inspector document, matching widgets by type
// and text, so they depend on child order and label wording. The format screen is drawn into a
// recorder instead, and its text operations are searched. The copy test needs an active window and
// real keyboard focus, and gathers Qt's messages through a temporarily installed handler.
std::vector<QWidget*> inspectorRows(ZULController& c) {
    const QList<QWidget*> rows = c.views().inspectorDoc()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    return {rows.begin(), rows.end()};
}

// The text field after the label `text`.
QLineEdit* fieldAfter(ZULController& c, const std::string& text) {
    // Set once the label is met, so fields before it are passed over and the first one after it is
    // returned, even with other widgets between. Null means no such label, or no field after it.
    bool seen = false;
    for (QWidget* w : inspectorRows(c)) {
        if (auto* l = dynamic_cast<QLabel*>(w); l && l->text().toStdString() == text)
            seen = true;
        else if (auto* f = dynamic_cast<QLineEdit*>(w); f && seen)
            return f;
    }
    return nullptr;
}

TEST(Texts, ThePluginNameFieldStopsAtItsLimit) {
    ControllerHarness h;
    auto c = h.make();
    c->startScreens().showRecipes(false);
    c->select(zul::kNoSlot);
    QLineEdit* name = fieldAfter(*c, "Plugin name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->maxLength(), 64);
    // With the old name selected, the first key replaces it; otherwise the old text would use up
    // part of the 64 characters.
    name->selectAll();
    // The cut falls inside the tail: 60 letters A plus " LON" make the 64 that are kept.
    const std::string typed = std::string(60, 'A') + " LONG TAIL";  // 70 characters
    QTest::keyClicks(name, QString::fromStdString(typed));
    EXPECT_EQ(name->text().toStdString(), typed.substr(0, 64)) << "typing stops where the name ends";
    // Return ends the edit before the design is read. The field is then looked up afresh, so the
    // last check does not rest on `name` still being valid.
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(dstr(c->design(), "name"), typed.substr(0, 64));
    // The name that is stored is the one the field showed.
    EXPECT_EQ(fieldAfter(*c, "Plugin name")->text().toStdString(), typed.substr(0, 64));
}

TEST(Texts, TheDawLineShowsALongNameAboveTheInstallButton) {
    ControllerHarness h;
    auto c = h.make();
    c->startScreens().showRecipes(false);
    for (const std::string& name : {std::string("VOCAL"), std::string("A VERY LONG NAME FOR A PLUGIN THAT GOES ON AND ON "
                                                                     "ACROSS THE WHOLE")}) {
        SCOPED_TRACE(name);
        // No refresh is asked for here, so showing the page has to bring in the new name.
        c->change([&](Json& d) { d["name"] = name; }, designer::Refresh::None);
        c->showInspectorPage(designer::InspectorTab::Export);
        QLabel* line = nullptr;
        QAbstractButton* install = nullptr;
        for (QWidget* w : inspectorRows(*c)) {
            if (auto* l = dynamic_cast<QLabel*>(w); l && l->text().startsWith("In your DAW:")) line = l;
            if (auto* b = dynamic_cast<QAbstractButton*>(w); b && b->text().contains("INSTALL PLUGIN")) install = b;
        }
        ASSERT_NE(line, nullptr);
        ASSERT_NE(install, nullptr);
        // heightForWidth gives the height the wrapped text needs at the label's present width; a
        // smaller label would cut lines off.
        EXPECT_GE(line->height(), line->heightForWidth(line->width())) << "every line of the text shows";
        EXPECT_LE(line->geometry().bottom(), install->geometry().top());
    }
    // The long name came last in the loop, so it is the one in the picture.
    c->views().inspectorDoc()->grab().save(QString::fromStdString((outputDir() / "export_page_long_name.png").string()));
}

TEST(Texts, TheFormatScreenSaysThatModulesSitSideBySide) {
    ControllerHarness h;
    auto c = h.make();
    gfx::Recorder rec;
    c->startScreens().showFormats();
    ASSERT_TRUE(c->startScreens().overlay());
    c->startScreens().overlay()->draw(rec, {0, 0, 1180, 760});
    std::string all;  // the lines drawn, a wrapped text's lines joined by a blank
    // The blank lets a phrase broken by wrapping still match: "side by" and "side" on two lines
    // read "side by side".
    for (const auto* op : rec.find("drawText")) all += op->arg("text") + " ";
    EXPECT_EQ(all.find("stacked"), std::string::npos) << all;
    EXPECT_NE(all.find("side by side"), std::string::npos) << all;
}

// Qt's warnings while `run` runs.
std::vector<std::string> warningsDuring(const std::function<void()>& run) {
    // Static because a message handler is a plain function pointer, so the lambda cannot capture
    // `got`.
    static std::vector<std::string>* sink = nullptr;
    std::vector<std::string> got;
    sink = &got;
    // The message type is ignored, so debug output counts as well.
    const QtMessageHandler before = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        if (sink) sink->push_back(m.toStdString());
    });
    run();
    qInstallMessageHandler(before);
    // `got` is about to leave scope; the static must not keep pointing at it.
    sink = nullptr;
    return got;
}

TEST(Keys, CopyOnAViewWithoutTextIsQuietAndCopiesInAField) {
    ControllerHarness h;
    auto c = h.make();
    c->startScreens().showRecipes(false);
    c->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(c->window()));
    const QKeySequence copy(Qt::CTRL | Qt::Key_C);
    for (QWidget* view : {static_cast<QWidget*>(c->views().chainScroll()), static_cast<QWidget*>(c->views().previewScroll())}) {
        view->setFocusPolicy(Qt::StrongFocus);
        view->setFocus();
        // Without this, a copy that went to some other widget would look just as quiet.
        ASSERT_EQ(QApplication::focusWidget(), view);
        const std::vector<std::string> warnings = warningsDuring([&] { c->menu().performKeyEquivalent(copy); });
        // The streamed part is evaluated only when the check fails, so front() is never called on
        // an empty list.
        EXPECT_TRUE(warnings.empty()) << warnings.front();
    }
    // A text field still copies.
    QLineEdit* search = c->views().searchField();
    search->setFocus();
    search->setText("reverb");
    search->selectAll();
    // Emptied first, so "reverb" can only come from this copy.
    QApplication::clipboard()->clear();
    c->menu().performKeyEquivalent(copy);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "reverb");
}

}  // namespace
}  // namespace zul::test

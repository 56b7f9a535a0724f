// Getting around a large design: FIT shows a long strip whole, the wheel
// zooms a step a notch and scrolls sideways, the Open and Save panels start
// where the designs are, and the guide's bubbles leave the chain and the
// module count readable.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>
#include <cstdio>

#include "core/document/design_file.h"
#include "core/document/qt/design_write.h"
#include "core/panel/ZULPanel.h"
#include "designer/app/chain_commands.h"
#include "designer/app/chain_view.h"
#include "designer/app/document_commands.h"
#include "designer/app/main_views.h"
#include "designer/app/overlays.h"
#include "designer/app/start_screens.h"
#include "designer/app/top_bar.h"
#include "designer/kit/view_kit.h"
#include "platform/gfx/recorder.h"
#include "platform/gfx/text.h"
#include "tests/designer/app/controller_fixture.h"
#include "tests/designer/app/controller_probe.h"

namespace zul::test {
namespace {

namespace fs = std::filesystem;

void rootSize(ZULController& c, int w, int h) {
    const int bar = c.window()->menuBar()->isVisible() ? c.window()->menuBar()->height() : 0;
    c.window()->resize(w, h + bar);
    QCoreApplication::sendPostedEvents();
    c.views().layout();
}

// A 1U strip of twelve modules: the longest panel a design makes.
std::unique_ptr<ZULController> longStrip(ControllerHarness& h) {
    auto c = h.make();
    c->startScreens().newStrip(1);
    c->startScreens().showRecipes(false);
    for (int i = 0; i < 12; ++i) {
        h.clock += 1;
        EXPECT_TRUE(c->chain().addModule("GATE", -1));
    }
    return c;
}

void wheel(QWidget* target, QPoint at, QPoint angle, Qt::KeyboardModifiers mods) {
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), angle, Qt::NoButton, mods, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

TEST(GettingAround, FitShowsATwelveModuleStripWholeAndZoomOutReachesIt) {
    ControllerHarness h;
    auto c = longStrip(h);
    rootSize(*c, 1920, 1040);
    c->views().zoomFit();
    ZULPanel* panel = c->panel();
    const QSize visible = c->views().previewScroll()->viewport()->size();
    const double fitted = panel->uiScale();
    EXPECT_LT(fitted, 0.35) << "a strip this long needs less than 35 %";
    EXPECT_LE(panel->width() + 40, visible.width());
    EXPECT_LE(panel->height() + 40 + 52, visible.height());
    c->views().rootView()->grab().save(QString::fromStdString((outputDir() / "long_strip_fitted_1920.png").string()));

    // Zooming out from 100 % stops at the fitted scale, never below it.
    c->views().zoomActual();
    for (int i = 0; i < 30; ++i) c->views().zoomOut();
    EXPECT_NEAR(panel->uiScale(), fitted, 1e-9);
    // A panel that fits at 35 % keeps 35 % as its smallest zoom.
    c->change([](Json& d) { d["slots"] = Json::array({d["slots"][0]}); }, designer::Refresh::Rebuild);
    c->views().zoomActual();
    for (int i = 0; i < 30; ++i) c->views().zoomOut();
    EXPECT_NEAR(panel->uiScale(), 0.35, 1e-9);
}

TEST(GettingAround, TheWheelZoomsAStepANotchAndScrollsSideways) {
    ControllerHarness h;
    auto c = longStrip(h);
    rootSize(*c, 1500, 940);
    ZULPanel* panel = c->panel();
    QWidget* viewport = c->views().previewScroll()->viewport();
    QScrollBar* across = c->views().previewScroll()->horizontalScrollBar();

    // The chain strip, which scrolls only sideways, takes the plain wheel sideways.
    QScrollBar* chain = c->views().chainScroll()->horizontalScrollBar();
    ASSERT_GT(chain->maximum(), 0);
    chain->setValue(0);
    wheel(c->views().chainScroll()->viewport(), QPoint(200, 70), QPoint(0, -120), Qt::NoModifier);
    EXPECT_GT(chain->value(), 0);

    // Ctrl-scroll, over the panel or over the preview beside it: one notch is one zoom step.
    c->views().zoomActual();
    const struct {
        const char* what;
        bool overPanel;
        int eighths;
        double factor;
    } zooms[] = {
        {"a notch up over the panel", true, 120, 1.25},
        {"a notch down over the panel", true, -120, 0.8},
        {"two notches down beside the panel", false, -240, 0.64},
        {"half a notch (a fine wheel)", true, 60, std::sqrt(1.25)},
    };
    for (const auto& k : zooms) {
        SCOPED_TRACE(k.what);
        const double before = panel->uiScale();
        QWidget* target = k.overPanel ? static_cast<QWidget*>(panel) : viewport;
        const QPoint at = k.overPanel ? QPoint(panel->width() / 2, panel->height() / 2) : QPoint(5, 5);
        wheel(target, at, QPoint(0, k.eighths), Qt::ControlModifier);
        EXPECT_NEAR(panel->uiScale(), before * k.factor, 1e-6);
    }
    // From the smallest zoom to 100 % in five notches, not a dozen.
    c->change([](Json& d) { d["slots"] = Json::array({d["slots"][0], d["slots"][1], d["slots"][2]}); },
              designer::Refresh::Rebuild);
    for (int i = 0; i < 30; ++i) c->views().zoomOut();
    ASSERT_NEAR(panel->uiScale(), 0.35, 1e-9);
    int notches = 0;
    while (panel->uiScale() < 1 && notches < 20) {
        wheel(panel, QPoint(panel->width() / 2, panel->height() / 2), QPoint(0, 120), Qt::ControlModifier);
        ++notches;
    }
    EXPECT_EQ(notches, 5);

    // Shift-scroll moves the preview sideways, also over a knob; the plain wheel over a knob turns it.
    c->views().zoomActual();
    rootSize(*c, 1500, 940);
    ASSERT_GT(across->maximum(), 0);
    across->setValue(0);
    const QPoint middle(panel->width() / 4, panel->height() / 2);
    wheel(panel, middle, QPoint(0, -120), Qt::ShiftModifier);
    const int step = across->value();
    EXPECT_GT(step, 0) << "a notch down moves right";
    wheel(viewport, QPoint(5, 5), QPoint(0, -120), Qt::ShiftModifier);
    EXPECT_EQ(across->value(), 2 * step);
    wheel(panel, middle, QPoint(0, 120), Qt::ShiftModifier);
    EXPECT_EQ(across->value(), step);
    EXPECT_NEAR(panel->uiScale(), 1.0, 1e-9);

}

TEST(GettingAround, OpenAndSaveStartInTheDesignsFolderThenWhereTheUserWas) {
    ControllerHarness h;
    const fs::path designs = h.home.path() / "Documents";
    const fs::path elsewhere = h.home.path() / "songs" / "mixes";
    fs::create_directories(designs);
    fs::create_directories(elsewhere);
    const fs::path mine = elsewhere / "mine.zul";
    ASSERT_TRUE(writeDesignFile(mine, {{"name", "MINE"}, {"slots", Json::array({{{"key", "GATE"}}})}}));
    {
        auto c = h.make();
        c->startScreens().showRecipes(false);
        h.dialogs->files.push_back(std::nullopt);
        c->document().open();  // the first panel: the designs folder
        h.dialogs->files.push_back(mine);
        c->document().open();
        h.dialogs->files.push_back(std::nullopt);
        c->document().save(true);  // Save As: beside the design
        c->startScreens().newStrip(1);
        h.dialogs->files.push_back(std::nullopt);
        c->document().save(false);  // a new design: where the user last was
        EXPECT_EQ(h.dialogs->folders, (std::vector<fs::path>{designs, designs, elsewhere, elsewhere}));
    }
    // The next start remembers it; a folder that is gone falls back to the designs folder.
    h.dialogs->folders.clear();
    {
        auto c = h.make();
        c->startScreens().showRecipes(false);
        h.dialogs->files.push_back(std::nullopt);
        c->document().open();
        fs::remove_all(h.home.path() / "songs");
        h.dialogs->files.push_back(std::nullopt);
        c->document().open();
        EXPECT_EQ(h.dialogs->folders, (std::vector<fs::path>{elsewhere, designs}));
    }
}

// Where the guide draws a text (its "at" argument).
gfx::Point textAt(const gfx::Recorder& rec, const std::string& text) {
    for (const auto* op : rec.find("drawText"))
        if (op->arg("text") == text || op->arg("text").rfind(text, 0) == 0) {
            double x = 0, y = 0;
            std::sscanf(op->arg("at").c_str(), "%lf,%lf", &x, &y);
            return {x, y};
        }
    return {-1, -1};
}

TEST(GettingAround, TheGuidesBubblesLeaveTheChainAndTheModuleCountReadable) {
    ControllerHarness h;
    auto c = longStrip(h);  // the longest status line: past the recommendation, with its reason
    for (const QSize size : {QSize(1500, 940), QSize(1920, 1040), QSize(1180, 760)}) {
        SCOPED_TRACE(size.width());
        rootSize(*c, size.width(), size.height());
        const QRect root = c->views().rootView()->rect();
        const QRect chain(c->views().chainScroll()->mapTo(c->views().rootView(), QPoint(0, 0)),
                          c->views().chainScroll()->size());
        gfx::Recorder rec;
        c->views().topBar()->grab();  // the bar records its buttons, which the call-out points at
        c->overlays().drawGuide(rec, {0, 0, double(root.width()), double(root.height())});

        // The cards (their titles 50 and 11 in from the corner; 250 × 70) are off the chain strip.
        for (const char* title : {"CUSTOMISE IT", "EXPORT"}) {
            const gfx::Point at = textAt(rec, title);
            ASSERT_GE(at.x, 0) << title;
            const QRect card(int(at.x - 50), int(at.y - 11), 250, 70);
            EXPECT_FALSE(card.intersects(chain)) << title;
        }
        // The call-out's bubble stands beside the status line, or is not drawn.
        const auto [status, colour] = c->topBar().statusLine();
        const gfx::TextStyle statusStyle(gfx::fontNamed("AvenirNext-DemiBold", 10, gfx::systemFont(10)), gfx::rgb(0), 2.4);
        const double statusHalf = gfx::measureText(status, statusStyle).width / 2;
        const double statusLeft = root.width() / 2.0 - statusHalf, statusRight = root.width() / 2.0 + statusHalf;
        const gfx::Point bubble = textAt(rec, "\xE2\x99\xAA  HEAR IT ON YOUR OWN SOUND");
        if (bubble.x >= 0) {
            const gfx::TextStyle style(designer::uiFont("AvenirNext-DemiBold", 11), gfx::rgb(0xFFFFFF), 0.8);
            std::string drawn;
            for (const auto* op : rec.find("drawText"))
                if (op->arg("text").rfind("\xE2\x99\xAA", 0) == 0) drawn = op->arg("text");
            const double left = bubble.x - 14, right = bubble.x + gfx::measureText(drawn, style).width + 14;
            EXPECT_TRUE(right < statusLeft || left > statusRight) << drawn << " " << left << ".." << right;
        }
    }
}

}  // namespace
}  // namespace zul::test

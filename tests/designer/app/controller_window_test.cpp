// The main window: its views and their frames, the zoom, the top bar, chain
// commands and documents.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <fstream>

#include "core/document/design_file.h"
#include "core/document/qt/design_write.h"
#include "core/engine/engine.h"
#include "core/engine/engine_host.h"
#include "core/engine/player/player.h"
#include "tests/designer/app/controller_probe.h"
#include "designer/app/chain_commands.h"
#include "designer/panel_editor/panel_editor.h"
#include "designer/app/ZULController.h"
#include "designer/app/start_screens.h"
#include "designer/app/transport.h"
#include "designer/app/top_bar.h"
#include "designer/app/main_views.h"
#include "designer/app/chain_view.h"
#include "designer/app/palette_view.h"
#include "designer/app/ruler.h"
#include "designer/kit/segmented.h"
#include "designer/kit/view_kit.h"
#include "platform/gfx/recorder.h"
#include "tests/designer/app/controller_fixture.h"

namespace zul::test {
namespace {

namespace fs = std::filesystem;

// Resizes the window so that its root view is w × h.
void rootSize(ZULController& c, int w, int h) {
    // A menu bar shown inside the window takes its height from the root view, so that height is
    // added back; a hidden one counts as 0 and the window gets exactly w × h.
    const int bar = c.window()->menuBar()->isVisible() ? c.window()->menuBar()->height() : 0;
    c.window()->resize(w, h + bar);
    // Lets the event loop deliver the resize before layout() runs, so the frames read afterwards
    // belong to the new size and not to the old one.
    QTest::qWait(20);
    c.views().layout();
}

// The views have different parents, so a plain geometry() would give positions that cannot be
// compared. Mapping each origin to the root view puts them all in one coordinate space.
QRect frameOf(ZULController& c, QWidget* w) { return QRect(w->mapTo(c.views().rootView(), QPoint(0, 0)), w->size()); }

TEST(MainWindow, OpensAtTheMinimumOffscreen) {
    ControllerHarness h;
    auto c = h.make();
    QTest::qWait(50);
    EXPECT_EQ(c->views().rootView()->size(), QSize(1180, 760));
    // The start screen would otherwise lie over the window in the saved picture. Opening a palette
    // category afterwards puts module cards into the shot as well.
    c->startScreens().showRecipes(false);
    c->views().paletteView()->openSet().insert("DYNAMICS");
    c->views().layout();
    const QImage shot = c->views().rootView()->grab().toImage();
    shot.save(QString::fromStdString((outputDir() / "designer_window.png").string()));
    // A grabbed pixmap is measured in device pixels, so this equals the view's size only at a
    // device pixel ratio of 1.
    EXPECT_EQ(shot.size(), QSize(1180, 760));
    EXPECT_EQ(c->views().zoomBarLabel()->toolTip().toStdString(), "100% = the size the plugin opens with in the DAW");
}

TEST(MainWindow, LaysEveryViewOutByTheWindowSize) {
    ControllerHarness h;
    auto c = h.make();
    rootSize(*c, 1500, 940);
    ASSERT_EQ(c->views().rootView()->size(), QSize(1500, 940));
    // One view with its expected frame in root coordinates, first outside arrange mode and then in
    // it. Keeping both in one row shows which frames the mode must leave alone.
    struct Case {
        const char* what;
        QWidget* view;
        QRect edit, arrange;
    };
    // The columns add up to the window: 300 + 840 + 360 = 1500. Below the top bar of 92 remain 940
    // - 92 = 848, of which the chain takes 156 and the preview 692. In arrange mode the rulers
    // take 20 from the preview's left and top, giving 320, 268, 820 and 672. The zoom bar ends 14
    // short of the inspector (950 + 176 = 1126) and 14 above the bottom (898 + 28 = 926).
    const std::vector<Case> cases = {
        {"top bar", c->views().topBar(), {0, 0, 1500, 92}, {0, 0, 1500, 92}},
        {"palette title", c->views().paletteTitle(), {16, 102, 268, 16}, {16, 102, 268, 16}},
        {"search", c->views().searchField(), {12, 124, 276, 26}, {12, 124, 276, 26}},
        {"palette scroll", c->views().paletteScroll(), {0, 158, 300, 782}, {0, 158, 300, 782}},
        {"inspector", c->views().inspectorView(), {1140, 92, 360, 848}, {1140, 92, 360, 848}},
        {"tabs", c->views().tabs(), {1156, 106, 328, 26}, {1156, 106, 328, 26}},
        {"inspector scroll", c->views().inspectorScroll(), {1140, 142, 360, 798}, {1140, 142, 360, 798}},
        {"chain scroll", c->views().chainScroll(), {300, 92, 840, 156}, {300, 92, 840, 156}},
        {"preview", c->views().previewScroll(), {300, 248, 840, 692}, {320, 268, 820, 672}},
        {"ruler h", c->views().rulerH(), {300, 248, 840, 0}, {320, 248, 820, 20}},
        {"ruler v", c->views().rulerV(), {300, 248, 0, 692}, {300, 268, 20, 672}},
        {"zoom bar", c->views().zoomBar(), {950, 898, 176, 28}, {950, 898, 176, 28}},
    };
    // This pass has to come before arrange mode is switched on below. The hidden rulers are
    // compared too: they keep their place with a thickness of 0.
    for (const Case& k : cases) EXPECT_EQ(frameOf(*c, k.view), k.edit) << k.what;
    EXPECT_FALSE(c->views().rulerH()->isVisible());
    c->views().rootView()->grab().save(QString::fromStdString((outputDir() / "designer_window_1500.png").string()));
    c->panel()->setArrangeMode(true);
    // The frames are laid out again for the new mode before the same table is read a second time.
    c->views().layout();
    for (const Case& k : cases) EXPECT_EQ(frameOf(*c, k.view), k.arrange) << k.what << " (arrange)";
    EXPECT_TRUE(c->views().rulerH()->isVisible());
    EXPECT_TRUE(c->views().rulerCorner()->isVisible());
    EXPECT_EQ(c->views().paletteView()->width(), 300);
    // The palette is the content of its scroll view, so it may be taller than what shows. The
    // bound of 804 is already more than the 782 visible, so the list fills the whole scroll area.
    EXPECT_GE(c->views().paletteView()->height(), 940 - 136);
}

TEST(MainWindow, ZoomsByStepsBetweenItsLimitsAndBackToFit) {
    ControllerHarness h;
    auto c = h.make();
    rootSize(*c, 1500, 940);
    auto* panel = c->panel();
    const zul::gfx::Size base = panel->baseSize();
    // The fit is computed from the viewport and not from the scroll area's outer size, since only
    // the viewport shows the panel.
    const QSize visible = c->views().previewScroll()->viewport()->size();
    // The fit leaves the zoom bar's band of 52 free below the panel.
    const double fit =
        std::max(0.35, std::min({1.0, (visible.width() - 40) / base.w, (visible.height() - 40 - 52) / base.h}));
    // The expected value repeats the rule by hand: a margin of 40 in each direction, the tighter
    // direction wins, never above 1.0 and never below 0.35.
    EXPECT_NEAR(panel->uiScale(), fit, 1e-9);

    c->views().zoomIn();  // from fit mode the step starts from what is shown
    EXPECT_NEAR(panel->uiScale(), fit * 1.25, 1e-9);
    // Even from the smallest fit of 0.35, 21 steps of 1.25 would pass 4 many times over, so the
    // loop must end on the upper limit. The exact comparison below shows that the scale lands on
    // the limit itself and not on the last step before it.
    for (int i = 0; i < 20; ++i) c->views().zoomIn();
    EXPECT_DOUBLE_EQ(panel->uiScale(), 4.0);
    EXPECT_EQ(c->views().zoomBarLabel()->text().toStdString(), "400%");
    // Starts from the upper limit and takes more steps than the way down needs, so the extra ones
    // press against 0.35.
    for (int i = 0; i < 30; ++i) c->views().zoomOut();
    EXPECT_DOUBLE_EQ(panel->uiScale(), 0.35);
    c->views().zoomActual();
    EXPECT_NEAR(panel->uiScale(), 1.0, 1e-9);
    EXPECT_EQ(c->views().zoomBarLabel()->text().toStdString(), "100%");
    // NaN compares false with every number, so a plain range check can let it through, and a
    // negative factor has no meaning as a scale. Both leave the 100% set just before.
    c->views().zoomBy(std::nan(""), {0, 0});  // refused: nothing changes
    c->views().zoomBy(-2, {0, 0});
    EXPECT_NEAR(panel->uiScale(), 1.0, 1e-9);
    c->views().zoomFit();
    // A zoom of 0 stands for fit mode and is not a scale. The scale in use is read from the panel,
    // as in the next line.
    EXPECT_EQ(c->views().zoom(), 0);
    EXPECT_NEAR(panel->uiScale(), fit, 1e-9);

    // A panel smaller than the visible area is centred at whole points.
    c->change([](Json& d) { d["slots"] = Json::array({d["slots"][0]}); }, designer::Refresh::Rebuild);
    // The sizes are whole numbers, so the halves are taken with 2.0 and rounded: a difference of
    // 339 gives 169.5 and then 170, where integer division would give 169.
    const QSize doc = c->views().previewDoc()->size();
    const QSize size = panel->size();
    EXPECT_EQ(panel->pos(), QPoint(static_cast<int>(std::lround((doc.width() - size.width()) / 2.0)),
                                   static_cast<int>(std::lround((doc.height() - size.height()) / 2.0))));
}

TEST(MainWindow, ZoomAtAPointKeepsItUnderThePointer) {
    ControllerHarness h;
    auto c = h.make();
    rootSize(*c, 1500, 940);
    // At a scale of 1 a point on the panel has the same numbers before any zoom, so the factor 1.5
    // below is also the final scale.
    c->views().zoomActual();
    auto* panel = c->panel();
    // The middle of the panel, so the scroll range does not stop the view.
    const QPointF at(panel->width() / 2.0, panel->height() / 2.0);
    // Where the point shows in the viewport: the panel's place in the scrolled document, plus the
    // point, minus the scroll offset. Comparing this sum allows the zoom to move the panel, the
    // scroll bars or both.
    const QPointF before = QPointF(panel->pos()) + at -
                           QPointF(c->views().previewScroll()->horizontalScrollBar()->value(),
                                   c->views().previewScroll()->verticalScrollBar()->value());
    c->views().zoomBy(1.5, {at.x(), at.y()});
    EXPECT_NEAR(panel->uiScale(), 1.5, 1e-9);
    // The point is fixed on the panel, so its distance from the panel's corner has grown by the
    // same 1.5.
    const QPointF after = QPointF(panel->pos()) + at * 1.5 -
                          QPointF(c->views().previewScroll()->horizontalScrollBar()->value(),
                                  c->views().previewScroll()->verticalScrollBar()->value());
    // Widget positions and scroll values are whole numbers, so the point may shift by up to one
    // point through rounding.
    EXPECT_NEAR(after.x(), before.x(), 1.0);
    EXPECT_NEAR(after.y(), before.y(), 1.0);
}

// The texts the top bar drew, with their colours.
std::vector<std::pair<std::string, std::string>> topTexts(ZULController& c) {
    // The bar is drawn into a recorder, so the checks read the text and colour of each drawing
    // call instead of comparing pixels. The fixed width of 1180 keeps the result independent of
    // the window's current size.
    gfx::Recorder rec;
    {
        gfx::Context& ctx = rec;
        c.topBar().draw(ctx, {0, 0, 1180, 92});
    }
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto* op : rec.find("drawText")) out.emplace_back(op->arg("text"), op->arg("color"));
    return out;
}

// The whole text must match, not a part of it. An empty colour accepts any, and one matching call
// is enough when the same text is drawn more than once.
bool drew(const std::vector<std::pair<std::string, std::string>>& texts, const std::string& text,
          const std::string& colour = {}) {
    for (const auto& [t, c] : texts)
        if (t == text && (colour.empty() || c == colour)) return true;
    return false;
}

TEST(TopBar, StatusTextsFollowTheLayoutAndTheCount) {
    ControllerHarness h;
    auto c = h.make();
    // Builds a chain of n gates with distinct titles G0, G1 and so on, since these cases depend
    // only on the number of modules.
    auto slots = [](int n) {
        Json a = Json::array();
        for (int i = 0; i < n; ++i) a.push_back({{"key", "GATE"}, {"title", "G" + std::to_string(i)}});
        return a;
    };
    struct Case {
        Json design;
        std::string text, colour;
    };
    // The two layouts change colour at different points. LUNCHBOX turns orange when it is full, at
    // 12 of 12. RACKSTRIP stays grey at its recommended count (1 for 1U, 3 for 2U) and turns
    // orange, with the widening note, from one more. With stripRows 2 the recommendation gives way
    // to MULTI-ROW, and a missing stripU reads as 1U. One module is written in the singular.
    const std::vector<Case> cases = {
        {{{"layout", "LUNCHBOX"}, {"slots", slots(3)}}, "3 / 12 MODULES", "#8E897F"},
        {{{"layout", "LUNCHBOX"}, {"slots", slots(12)}}, "12 / 12 MODULES", "#FF8A5A"},
        {{{"layout", "RACKSTRIP"}, {"stripU", 1}, {"slots", slots(2)}},
         "2 MODULES \xC2\xB7 1U STRIP: 1 MODULE RECOMMENDED \xC2\xB7 EACH ONE MORE WIDENS THE PANEL", "#FF8A5A"},
        {{{"layout", "RACKSTRIP"}, {"stripU", 1}, {"slots", slots(1)}}, "1 MODULE \xC2\xB7 1U STRIP: 1 MODULE RECOMMENDED",
         "#8E897F"},
        {{{"layout", "RACKSTRIP"}, {"stripU", 2}, {"slots", slots(3)}},
         "3 MODULES \xC2\xB7 2U STRIP: UP TO 3 MODULES RECOMMENDED", "#8E897F"},
        {{{"layout", "RACKSTRIP"}, {"stripU", 2}, {"slots", slots(4)}},
         "4 MODULES \xC2\xB7 2U STRIP: UP TO 3 MODULES RECOMMENDED \xC2\xB7 EACH ONE MORE WIDENS THE PANEL", "#FF8A5A"},
        {{{"layout", "RACKSTRIP"}, {"stripRows", 2}, {"slots", slots(1)}}, "1 MODULE \xC2\xB7 1U STRIP \xC2\xB7 MULTI-ROW",
         "#8E897F"},
    };
    for (const Case& k : cases) {
        // The whole design is replaced rather than merged, so a key such as stripU cannot carry
        // over from the case before.
        c->change([&](Json& d) { d = k.design; }, designer::Refresh::Rebuild);
        const auto texts = topTexts(*c);
        EXPECT_TRUE(drew(texts, k.text, k.colour)) << k.text;
    }
}

TEST(TopBar, ButtonsShowTheTransportAndCutLongLoopNames) {
    ControllerHarness h;
    auto c = h.make();
    auto texts = topTexts(*c);
    EXPECT_TRUE(drew(texts, "\xE2\x96\xB6 PLAY"));
    EXPECT_TRUE(drew(texts, "A/B: EFFECT", "#9BF5B4"));
    EXPECT_TRUE(drew(texts, "? HINTS ON"));
    EXPECT_TRUE(drew(texts, "\xE2\xAC\x87  EXPORT PLUGIN"));
    EXPECT_FALSE(drew(texts, "unsaved"));  // no file, nothing changed: no name

    // Both switches are flipped before one new drawing. The A/B label names what is heard, so with
    // the bypass on it reads ORIGINAL.
    c->transport().togglePlay();
    c->transport().toggleBypass();
    texts = topTexts(*c);
    EXPECT_TRUE(drew(texts, "\xE2\x96\xA0 STOP", "#9BF5B4"));
    EXPECT_TRUE(drew(texts, "A/B: ORIGINAL", "#EAE4D8"));

    zul::Loop loop;
    // Both channels get the same length, 4096 silent samples; only the name matters for the label.
    loop.left.assign(4096, 0.0f);
    loop.right = loop.left;
    // The accented letter is its own literal because a hex escape takes in every hex digit that
    // follows, and 'a' is one. The label keeps 19 characters, the accented one and 18 of the 'a',
    // and the ellipsis makes 20. Counting bytes would cut one letter earlier.
    loop.name = "\xC3\xA9" + std::string(24, 'a');  // 25 characters, 26 bytes
    // The player receives a copy, so the local loop can be renamed and used again below.
    c->player().setUserLoop(zul::Loop(loop));
    EXPECT_TRUE(drew(topTexts(*c), "\xE2\x99\xAA \xC3\xA9" + std::string(18, 'a') + "\xE2\x80\xA6 \xE2\x96\xBE"));
    // Exactly 20 characters is the longest name checked to appear whole, without the ellipsis.
    loop.name = std::string(20, 'b');
    c->player().setUserLoop(zul::Loop(loop));
    EXPECT_TRUE(drew(topTexts(*c), "\xE2\x99\xAA " + std::string(20, 'b') + " \xE2\x96\xBE"));

    // An edit without a file behind it is what brings up the name "unsaved"; before any edit the
    // bar showed none.
    c->change([](Json& d) { d["subtitle"] = "X"; }, designer::Refresh::None);
    EXPECT_TRUE(drew(topTexts(*c), "unsaved"));
}

TEST(TopBar, ClicksRunTheirButtonsAndMissesDoNothing) {
    ControllerHarness h;
    auto c = h.make();
    // The returned texts are dropped: the call is made for the drawing itself, so the button
    // rectangles used below are those of a bar 1180 wide.
    topTexts(*c);
    // Returns a copy, which stays valid if the bar is drawn again between clicks. A type that is
    // not found gives an empty rectangle.
    const auto rectOf = [&](designer::TopButton type) {
        for (const auto& b : probe(*c).topButtons())
            if (b.type == type) return b.rect;
        return gfx::Rect{};
    };
    // Every button is recorded once and none overlaps another.
    const auto& buttons = probe(*c).topButtons();
    EXPECT_EQ(buttons.size(), 11u);
    // Starting j at i + 1 takes each pair once and never compares a button with itself; 11 buttons
    // give 55 pairs.
    for (std::size_t i = 0; i < buttons.size(); ++i)
        for (std::size_t j = i + 1; j < buttons.size(); ++j)
            EXPECT_TRUE(buttons[i].rect.intersected(buttons[j].rect).empty())
                << static_cast<int>(buttons[i].type) << " " << static_cast<int>(buttons[j].type);

    const gfx::Rect play = rectOf(designer::TopButton::Play), source = rectOf(designer::TopButton::Source);
    // The middle of the gap is computed from both neighbours, so the miss stays a miss when label
    // widths change. It relies on Play and Source standing side by side.
    c->topBar().click({(play.maxX() + source.x) / 2, 66});  // between two buttons
    EXPECT_FALSE(c->player().playing.load());
    c->topBar().click({play.x + 5, 66});
    EXPECT_TRUE(c->player().playing.load());
    const gfx::Rect exportButton = rectOf(designer::TopButton::Export);
    c->topBar().click({exportButton.x + 10, 66});
    EXPECT_EQ(c->inspectorTab(), designer::InspectorTab::Export);
    // The segment control above the inspector has to follow the page that the button opened, and
    // not only the controller's own value.
    EXPECT_EQ(c->views().tabs()->selected(), 1);
    const gfx::Rect hints = rectOf(designer::TopButton::Hints);
    c->topBar().click({hints.x + 5, 66});
    // The setting stores that hints are off, so the first click sets it and the second clears it.
    // Both clicks use the same point, which must still hit the button after its label has changed.
    EXPECT_TRUE(h.settings.flag("zulHintsOff"));
    c->topBar().click({hints.x + 5, 66});
    EXPECT_FALSE(h.settings.flag("zulHintsOff"));
}

TEST(ChainCommands, EditTheChainAsATable) {
    ControllerHarness h;
    auto c = h.make();
    // Reads the chain anew on each call and lists only the module keys, so the order can be
    // compared as a whole after every command.
    auto keys = [&] {
        std::vector<std::string> out;
        for (const Json& s : darr(c->design(), "slots")) out.push_back(dstr(s, "key", ""));
        return out;
    };
    c->change([](Json& d) { d["slots"] = Json::array(); }, designer::Refresh::Rebuild);
    // An index of -1 appends, one past the end such as 99 also appends, and 1 inserts before the
    // second entry. The chain grows from GATE to GATE, COMP_FET and then to GATE, DEESSER,
    // COMP_FET, with the module just added selected.
    EXPECT_TRUE(c->chain().addModule("GATE", -1));
    EXPECT_TRUE(c->chain().addModule("COMP_FET", 99));
    EXPECT_TRUE(c->chain().addModule("DEESSER", 1));
    EXPECT_EQ(keys(), (std::vector<std::string>{"GATE", "DEESSER", "COMP_FET"}));
    EXPECT_EQ(c->selected(), 1);
    EXPECT_TRUE(c->chain().addModule("GATE", -1));
    // A second module of the same type gets a number in its title, so the two can be told apart.
    EXPECT_EQ(c->design()["slots"][3]["title"], "NOISE GATE 2");

    // The first gate leaves index 0 and the rest close up, which leaves two gates at the end. The
    // selection goes with the moved module to index 3.
    c->chain().moveSlot(0, 9);  // past the end: last
    EXPECT_EQ(keys(), (std::vector<std::string>{"DEESSER", "COMP_FET", "GATE", "GATE"}));
    EXPECT_EQ(c->selected(), 3);
    const std::size_t steps = probe(*c).session().undoCount();
    h.clock += 1;
    // Four entries have the indexes 0 to 3, so 4 is the first invalid one. Unlike the target,
    // which is clamped, a source out of range cancels the move.
    c->chain().moveSlot(4, 0);  // from out of range: nothing moves
    EXPECT_EQ(keys(), (std::vector<std::string>{"DEESSER", "COMP_FET", "GATE", "GATE"}));
    c->chain().removeSlot(7);  // out of range: nothing removed, selection cleared
    EXPECT_EQ(keys().size(), 4u);
    EXPECT_EQ(c->selected(), zul::kNoSlot);
    EXPECT_GE(probe(*c).session().undoCount(), steps);

    // Powering a slot twice is no edit.
    h.clock += 1;
    const std::size_t before = probe(*c).session().undoCount();
    // Makes the present state the saved one, so the dirty check below speaks only about the two
    // toggles.
    probe(*c).session().markSaved();
    c->chain().toggleSlot(1);
    EXPECT_EQ(c->design()["slots"][1]["on"], false);
    c->chain().toggleSlot(1);
    EXPECT_EQ(c->design()["slots"][1]["on"], true);
    // After the second toggle the undo count and the saved state are both back where they were.
    // The check covers the pair, not a single toggle.
    EXPECT_EQ(probe(*c).session().undoCount(), before);
    EXPECT_FALSE(probe(*c).session().dirty());
    // Indexes on either side of the valid 0 to 3 have to be tolerated.
    c->chain().toggleSlot(-1);
    c->chain().toggleSlot(4);

    // A 13th module is refused before any edit.
    c->change(
        [](Json& d) {
            d["slots"] = Json::array();
            for (int i = 0; i < 12; ++i) d["slots"].push_back({{"key", "GATE"}, {"title", "G" + std::to_string(i)}});
        },
        designer::Refresh::Rebuild);
    h.clock += 1;
    probe(*c).session().markSaved();
    const std::size_t full = probe(*c).session().undoCount();
    EXPECT_FALSE(c->chain().addModule("GATE", -1));
    // Exactly one beep since the start, so none of the commands above, even those out of range,
    // has beeped.
    EXPECT_EQ(h.dialogs->beeps, 1);
    EXPECT_EQ(probe(*c).session().undoCount(), full);
    EXPECT_FALSE(probe(*c).session().dirty());
    EXPECT_EQ(darr(c->design(), "slots").size(), 12u);
    EXPECT_FALSE(c->chain().addModule("NO_SUCH_MODULE", -1));
}

TEST(ChainCommands, KeysPlayAndRemove) {
    ControllerHarness h;
    auto c = h.make();
    QTest::keyClick(c->views().rootView(), Qt::Key_Space);
    EXPECT_TRUE(c->player().playing.load());
    // Without a selection the key must not fall back to some slot such as the last one; the chain
    // keeps the six modules it starts with.
    QTest::keyClick(c->views().rootView(), Qt::Key_Backspace);  // nothing selected: not taken
    EXPECT_EQ(darr(c->design(), "slots").size(), 6u);
    c->select(2);
    QTest::keyClick(c->views().rootView(), Qt::Key_Delete);
    EXPECT_EQ(darr(c->design(), "slots").size(), 5u);
    // The selection is cleared instead of passing to the neighbour that moves up, so pressing the
    // key again does not remove a second module.
    EXPECT_EQ(c->selected(), zul::kNoSlot);
}

TEST(ChainCommands, GridPreferencesAreClamped) {
    struct Case {
        std::optional<double> size;
        double expected;
    };
    // Without a stored value the grid is 8. Stored values are limited to 2 to 200, so 1 becomes 2
    // and 500 becomes 200, while 16 is kept.
    for (const Case& k : {Case{std::nullopt, 8}, Case{1, 2}, Case{500, 200}, Case{16, 16}}) {
        // A new harness for each case keeps one grid size from reaching the next. The value is
        // stored before make(), so it is there when the controller is built.
        ControllerHarness h;
        if (k.size) h.settings.setNumber("gridSize", *k.size);
        auto c = h.make();
        EXPECT_EQ(c->editor()->gridSize(), k.expected);
        EXPECT_TRUE(c->editor()->gridShow());
        EXPECT_TRUE(c->editor()->gridSnap());
    }
}

TEST(Documents, SaveOpenAndNoUndoPastTheOpening) {
    ControllerHarness h;
    auto c = h.make();
    const fs::path folder = h.home.path() / "docs";
    fs::create_directories(folder);
    c->change([](Json& d) { d["name"] = "A/B: TEST"; }, designer::Refresh::None);
    h.dialogs->files.push_back(folder / "typed");  // the user typed no extension
    // The design has no file yet, so this save asks for one. The proposed name replaces both the
    // slash and the colon with a dash, and the missing extension is added to the answer.
    c->document().save(false);
    ASSERT_EQ(h.dialogs->saveNames.size(), 1u);
    EXPECT_EQ(h.dialogs->saveNames[0], "A-B- TEST.zul");
    EXPECT_EQ(c->document().file(), folder / "typed.zul");
    EXPECT_FALSE(probe(*c).session().dirty());
    EXPECT_TRUE(drew(topTexts(*c), "typed.zul"));
    // No answer is queued here. If the save did ask, the list of proposed names would grow to two.
    c->document().save(false);  // to the same file without asking
    EXPECT_EQ(h.dialogs->saveNames.size(), 1u);

    // Open another design: another document, so undo never brings the one before back under its name.
    Json other = {{"name", "OTHER"}, {"brand", "ZU ZUVIDE"}, {"slots", Json::array({{{"key", "GATE"}, {"title", "G"}}})}};
    ASSERT_TRUE(writeDesignFile(folder / "other.zul", other));
    h.dialogs->files.push_back(folder / "other.zul");
    c->document().open();
    EXPECT_EQ(dstr(c->design(), "name", ""), "OTHER");
    // The brand written to the file does not survive opening: the design reads back with a
    // different one, while its name is kept.
    EXPECT_EQ(dstr(c->design(), "brand", ""), "KORVANDE");
    EXPECT_EQ(c->document().file(), folder / "other.zul");
    EXPECT_FALSE(probe(*c).session().canUndo());
    // Undo is called although nothing can be undone; it has to leave the opened design as it is.
    c->undo();
    EXPECT_EQ(dstr(c->design(), "name", ""), "OTHER");
    EXPECT_TRUE(drew(topTexts(*c), "other.zul"));

    // A file that is no design.
    std::ofstream(folder / "bad.zul") << "[1, 2]";
    // The text is valid JSON but an array, so parsing alone does not reject it. The temporary
    // stream is destroyed at the end of its statement, which closes the file before it is opened
    // here.
    h.dialogs->files.push_back(folder / "bad.zul");
    c->document().open();
    ASSERT_EQ(h.dialogs->alerts.size(), 1u);
    EXPECT_EQ(h.dialogs->alerts[0], "This is not a KORVANDE file.");
    EXPECT_EQ(dstr(c->design(), "name", ""), "OTHER");

    // A failed write says so and keeps the document dirty and its file.
    c->change([](Json& d) { d["subtitle"] = "CHANGED"; }, designer::Refresh::None);
    const auto before = c->document().file();
    // The parent folder is missing and is not created by the save, which makes the write fail on
    // any platform.
    EXPECT_FALSE(c->document().saveTo(h.home.path() / "no-such-folder" / "x.zul"));
    EXPECT_TRUE(probe(*c).session().dirty());
    EXPECT_EQ(c->document().file(), before);
    // The second alert in all: one for the file that was no design and one for this write.
    EXPECT_EQ(h.dialogs->alerts.size(), 2u);
}

TEST(PanelWiring, UsableSlotsFromThePanelReachTheRightEntry) {
    ControllerHarness h;
    auto c = h.make();
    seedJunkFirstChain(*c);
    // Usable slot 0 is raw entry 1 here, so the growth must land there and leave entry 2 alone.
    // Halves round away from zero: 12.5 gives 13 and -3.5 gives -4.
    c->editor()->onGrow(0, 12.5, -3.5);
    EXPECT_EQ(c->design()["slots"][1]["growW"], 13);
    EXPECT_EQ(c->design()["slots"][1]["growH"], -4);
    EXPECT_FALSE(c->design()["slots"][2].contains("growW"));
    c->editor()->onSelectSlot(1);
    EXPECT_EQ(c->selected(), 2);
    // The value for no selection passes through unchanged; it must not be shifted like a real slot
    // index.
    c->editor()->onSelectSlot(-1);
    EXPECT_EQ(c->selected(), -1);

    c->change([](Json& d) { d["texts"] = Json::array({{{"text", "HI"}}}); }, designer::Refresh::None);
    c->editor()->onMoveText(0, 10, 20);
    // There is only text 0, so a move of text 5 is dropped and adds no entry to the list.
    c->editor()->onMoveText(5, 1, 1);
    EXPECT_EQ(c->design()["texts"], Json::array({{{"text", "HI"}, {"x", 10}, {"y", 20}}}));
    // Two selected parts give no picked part, and only a single one does. The picked part keeps
    // the panel's numbering: its slot stays 0 although the raw entry is 1.
    c->editor()->onSelectionChanged(Json::array({{{"type", "lamp"}, {"slot", 0}}, {{"type", "title"}, {"slot", 0}}}));
    EXPECT_TRUE(c->picked().is_null());
    c->editor()->onSelectionChanged(Json::array({{{"type", "lamp"}, {"slot", 0}}}));
    EXPECT_EQ(c->picked(), Json({{"type", "lamp"}, {"slot", 0}}));
}

}  // namespace
}  // namespace zul::test

// Every change made on the editing panel is an edit of the design: one undo
// step (merged by the 0.35 s rule), undone and redone, marking the design
// unsaved, and written to the autosave a second later. Driven with mouse,
// wheel and key events on the controller's panel, with the fake clock of the harness.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <functional>

#include "core/document/design_file.h"
#include "core/document/qt/design_new.h"
#include "core/engine/engine.h"
#include "core/engine/engine_host.h"
#include "designer/app/preset_commands.h"
#include "designer/panel_editor/panel_editor.h"
#include "core/panel/arrange_rules.h"
#include "core/panel/input_rules.h"
#include "designer/app/ZULController.h"
#include "designer/app/start_screens.h"
#include "designer/app/main_views.h"
#include "tests/designer/app/controller_fixture.h"
#include "tests/designer/app/controller_probe.h"

namespace zul::test {
namespace {

namespace fs = std::filesystem;
using Panel = ZULPanel;
using gfx::Point;

QPoint viewPoint(const Panel& v, Point p) {
    return QPointF(p.x * v.uiScale(), p.y * v.uiScale()).toPoint();
}

void press(Panel& v, Point p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::mousePress(&v, Qt::LeftButton, mods, viewPoint(v, p));
}
void release(Panel& v, Point p) { QTest::mouseRelease(&v, Qt::LeftButton, Qt::NoModifier, viewPoint(v, p)); }
void move(Panel& v, Point p) { QTest::mouseEvent(QTest::MouseMove, &v, Qt::NoButton, Qt::NoModifier, viewPoint(v, p)); }
void click(Panel& v, Point p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    press(v, p, mods);
    release(v, p);
}
void wheel(Panel& v, Point p, int lines) {
    const QPointF at(p.x * v.uiScale(), p.y * v.uiScale());
    QWheelEvent event(at, v.mapToGlobal(at), QPoint(), QPoint(0, lines * 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&v, &event);
}

// The module bricks of the panel: COMP_OPTO "OPTO" (usable 0) and the spectrum EQ "EQ" (usable 1).
const ui::Brick& brick(const Panel& v, int slot) {
    for (const ui::Brick& b : v.layout().bricks)
        if (b.slot == slot) return b;
    ADD_FAILURE() << "no brick of slot " << slot;
    return v.layout().bricks.front();
}

const ui::Ctl* control(const Panel& v, int slot, int kind) {
    for (const ui::Ctl& c : brick(v, slot).ctls)
        if (c.kind == kind) return &c;
    return nullptr;
}

// A two-state switch anywhere on the panel (a module's, or the global AUTO GAIN).
const ui::Ctl* anySwitch(const Panel& v) {
    for (const ui::Brick& b : v.layout().bricks)
        for (const ui::Ctl& c : b.ctls)
            if (c.kind == 2) return &c;
    return nullptr;
}

using Step = std::function<void(ZULController& c, Panel& v, ControllerHarness& h)>;

struct Gesture {
    const char* what;
    bool strip;  // the rack strip layout, whose master lamp switches every module
    Step perform;
    Step prepare = {};  // before the gesture, when set
};

// The first knob of the first module turned to its maximum, away from its default.
void knobToMaximum(ZULController& c, Panel& v, ControllerHarness&) {
    const ui::Ctl* k = control(v, 0, 0);
    ASSERT_TRUE(k);
    c.host()->set(k->pid, c.engine()->params()[static_cast<std::size_t>(k->pid)].max);
}

const Gesture kGestures[] = {
    {"knob drag", false,
     [](ZULController&, Panel& v, ControllerHarness& h) {
         const ui::Ctl* k = control(v, 0, 0);
         ASSERT_TRUE(k);
         const Point at = k->c;  // a press may lay the panel out again
         press(v, at);
         h.clock += 0.5;  // a drag longer than the merge time stays one step
         move(v, at + Point{0, -40});
         h.clock += 0.5;
         move(v, at + Point{0, -80});
         release(v, at + Point{0, -80});
     }},
    {"double-click reset", false,
     [](ZULController&, Panel& v, ControllerHarness&) {
         const ui::Ctl* k = control(v, 0, 0);
         ASSERT_TRUE(k);
         const Point at = k->c;
         QTest::mouseDClick(&v, Qt::LeftButton, Qt::NoModifier, viewPoint(v, at));
         release(v, at);
     },
     knobToMaximum},
    {"Alt reset", false,
     [](ZULController&, Panel& v, ControllerHarness&) {
         const ui::Ctl* k = control(v, 0, 0);
         ASSERT_TRUE(k);
         click(v, k->c, Qt::AltModifier);
     },
     knobToMaximum},
    {"switch", false,
     [](ZULController&, Panel& v, ControllerHarness&) {
         const ui::Ctl* s = anySwitch(v);
         ASSERT_TRUE(s) << "no two-state switch on the panel";
         click(v, s->c);
     }},
    {"power lamp", false,
     [](ZULController&, Panel& v, ControllerHarness&) {
         const ui::Brick& b = brick(v, 0);
         ASSERT_GE(b.powerPid, 0);
         ASSERT_FALSE(b.powerHidden);
         click(v, ui::roundPoint(b.powerPt));
     }},
    {"master lamp", true,
     [](ZULController&, Panel& v, ControllerHarness&) {
         ASSERT_TRUE(v.layout().stripOn);
         click(v, ui::roundPoint(v.layout().stripLamp));
     }},
    {"EQ dot drag", false,
     [](ZULController& c, Panel& v, ControllerHarness& h) {
         const ui::Brick& b = brick(v, 1);
         ASSERT_EQ(b.meterStyle, "EQ CURVE");
         const int f = flatIndex(c, "EQ \xC2\xB7 B1 FREQ"), g = flatIndex(c, "EQ \xC2\xB7 B1 GAIN");
         ASSERT_GE(f, 0);
         ASSERT_GE(g, 0);
         const gfx::Rect plot = b.meterRect.inset(4, 4);
         const Point dot = ui::roundPoint(ui::eqDotAt(c.host()->get(f), c.host()->get(g), plot));
         press(v, dot);
         h.clock += 0.6;
         const Point to{std::round(plot.midX()), std::round(plot.y + plot.h * 0.25)};
         move(v, to);
         release(v, to);
     }},
    {"wheel burst", false,
     [](ZULController&, Panel& v, ControllerHarness& h) {
         const ui::Ctl* k = control(v, 0, 0);
         ASSERT_TRUE(k);
         const Point at = k->c;
         for (int i = 0; i < 6; ++i) {  // 1.2 s of steps 0.2 s apart: one step
             wheel(v, at, 1);
             h.clock += 0.2;
         }
     }},
    {"key burst", false,
     [](ZULController&, Panel& v, ControllerHarness& h) {
         const ui::Ctl* k = control(v, 0, 0);
         ASSERT_TRUE(k);
         v.setFocusedPid(k->pid);
         for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Up, Qt::Key_PageUp, Qt::Key_Right, Qt::Key_Down, Qt::Key_Up}) {
             QTest::keyClick(&v, key);  // 1.2 s of steps 0.2 s apart: one step
             h.clock += 0.2;
         }
     }},
};

TEST(PanelEdits, EveryGestureIsOneUndoStepMarkedUnsavedAndAutosaved) {
    for (const Gesture& g : kGestures) {
        SCOPED_TRACE(g.what);
        ControllerHarness h;
        auto c = h.make();
        c->change(
            [&](Json& d) {
                // Slots as the palette makes them, with their controls on the panel.
                d["slots"] = Json::array();
                d["slots"].push_back(*zul::makeSlot(d, "COMP_OPTO", {}, QStringLiteral("OPTO")));
                d["slots"].push_back(*zul::makeSlot(d, "EQ_SPECTRUM", {}, QStringLiteral("EQ")));
                if (g.strip) d["layout"] = "RACKSTRIP";
            },
            designer::Refresh::Rebuild);
        Panel& v = *c->panel();
        if (g.prepare) g.prepare(*c, v, h);
        h.clock += 1;
        c->change([](Json& d) { d["subtitle"] = "EDIT A"; }, designer::Refresh::None);  // an edit just before
        h.clock += 1.2;
        c->tick();
        probe(*c).session().markSaved();
        h.clock += 1;
        probe(*c).session().harvest();
        const Json before = c->design();
        const std::size_t steps = probe(*c).session().undoCount();
        g.perform(*c, v, h);
        const Json after = c->design();  // the gesture's end harvested it
        EXPECT_NE(after, before);
        EXPECT_EQ(probe(*c).session().undoCount(), steps + 1);
        EXPECT_TRUE(probe(*c).session().dirty());
        EXPECT_TRUE(probe(*c).session().canUndo());

        // 1.2 s later the autosave holds the new value.
        h.clock += 1.2;
        c->tick();
        std::optional<Json> saved = readDesignFile(h.data / "autosave.zul");
        ASSERT_TRUE(saved);
        saved->erase(designer::DesignSession::kStateKey);  // the session's state beside the design
        EXPECT_EQ(*saved, after);

        // One undo brings back the design before the gesture, and only that: edit A stands.
        c->undo();
        EXPECT_EQ(c->design(), before);
        EXPECT_EQ(dstr(c->design(), "subtitle", ""), "EDIT A");
        c->redo();
        EXPECT_EQ(c->design(), after);
    }
}

// In the window: a click on a knob gives it the keyboard, so the arrow keys
// turn it instead of scrolling the preview; Tab reaches the panel's controls
// from the rest of the window.
TEST(PanelEdits, TheKeyboardTurnsTheClickedKnobAndTabReachesThePanel) {
    ControllerHarness h;
    auto c = h.make();
    c->startScreens().showRecipes(false);
    c->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(c->window()));
    Panel& v = *c->panel();
    c->views().setZoom(2);  // larger than the preview, which scrolls
    c->views().fitPreview();
    QScrollBar* scroll = c->views().previewScroll()->verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 0);
    const ui::Ctl* k = control(v, 1, 0);
    ASSERT_TRUE(k);
    const int pid = k->pid;
    c->views().previewScroll()->ensureVisible(static_cast<int>(k->c.x * 2), static_cast<int>(k->c.y * 2), 80, 80);
    const int scrolled = scroll->value();
    h.clock += 1;
    click(v, k->c);
    EXPECT_TRUE(v.hasFocus());
    EXPECT_EQ(v.focusedPid(), pid);
    const float before = c->host()->get(pid);
    h.clock += 1;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
    EXPECT_GT(c->host()->get(pid), before);
    EXPECT_EQ(scroll->value(), scrolled);

    c->views().searchField()->setFocus(Qt::OtherFocusReason);
    bool reached = false;
    for (int i = 0; i < 200 && !reached; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached = v.hasFocus();
    }
    EXPECT_TRUE(reached);
    EXPECT_GE(v.focusedPid(), 0);
}

TEST(PanelEdits, AnEditThenAKnobTurnUndoOneAtATime) {
    ControllerHarness h;
    auto c = h.make();
    h.clock += 1;
    c->change([](Json& d) { d["subtitle"] = "A"; }, designer::Refresh::None);  // edit A
    const Json afterA = c->design();
    h.clock += 1;
    Panel& v = *c->panel();
    const ui::Ctl* k = control(v, 1, 0);  // a knob of GRAB
    ASSERT_TRUE(k);
    const Point at = k->c;
    press(v, at);
    move(v, at + Point{0, -60});
    release(v, at + Point{0, -60});  // knob turn K
    ASSERT_NE(c->design()["slots"], afterA["slots"]);
    c->undo();
    EXPECT_EQ(c->design(), afterA);  // K undone, A stands
    c->undo();
    EXPECT_EQ(dstr(c->design(), "subtitle", ""), "EFFECT CHAIN");
}

TEST(PanelEdits, APresetRecalledReachesTheAutosaveWithoutAnUndoStep) {
    ControllerHarness h;
    auto c = h.make();
    const int mix = flatIndex(*c, "PLATE \xC2\xB7 MIX");
    ASSERT_GE(mix, 0);
    c->host()->set(mix, 61);
    ASSERT_TRUE(c->presets().savePreset("WET"));
    c->host()->set(mix, 5);
    h.clock += 1.2;
    c->tick();
    const std::size_t steps = probe(*c).session().undoCount();
    c->host()->selectPreset(1);  // through the panel's preset menu
    EXPECT_EQ(probe(*c).session().undoCount(), steps);
    h.clock += 1.2;
    c->tick();
    EXPECT_EQ((*readDesignFile(h.data / "autosave.zul"))["slots"][5]["values"]["MIX"], 61.0);
}

}  // namespace
}  // namespace zul::test

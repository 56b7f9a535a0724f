// Pointer input outside the designer's modes, driven by synthetic Qt events:
// knob drags and their gestures, switches, reset to default, locks, power
// lamps, the preset browser and menu, the size box, EQ dots, the wheel and pinch.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QTest>

#include "core/draw/controls/power.h"
#include "core/panel/arrange_rules.h"
#include "core/panel/input_rules.h"
#include "platform/settings/settings.h"
#include "tests/core/panel/input_fixture.h"
#include "tests/support/kept_choices.h"

namespace zul::test {
namespace {

using gfx::Point;
using Log = std::vector<std::string>;

Point centre(const ui::Ctl& k) {
    // Rounded to a whole point, so that the whole offsets added to it in the drags below give
    // whole positions.
    return ui::roundPoint(k.c);
}

using Controls = OneModuleControls;

// The whole range of 48 dB takes 180 points of upward travel, so 90 points lead from -24 to 0.
// Travel is measured from the press point and not from the last move.
TEST_F(Controls, KnobDragSendsOneGesture) {
    const Point p = centre(ctl(0));
    v.press(p);
    EXPECT_EQ(v.dragPid(), gain);
    v.move(p + Point{0, -90});
    EXPECT_FLOAT_EQ(host->at(gain), 0);
    v.move(p + Point{0, -180});
    EXPECT_FLOAT_EQ(host->at(gain), 24);
    // The travel is 180 - 40 / 4 = 170 points, which gives -24 + 48 × 170 / 180 = 21.33.
    v.move(p + Point{-40, -180});  // sideways counts a quarter
    EXPECT_FLOAT_EQ(host->at(gain), 24 - 48 * 10.0f / 180);
    v.release(p);
    EXPECT_EQ(v.dragPid(), -1);
    const std::string g = std::to_string(gain);
    // The release at the press point adds no "set": it only ends the gesture, and the last move's
    // value stands.
    EXPECT_EQ(host->take(),
              (Log{"begin " + g, "set " + g + " 0", "set " + g + " 24", "set " + g + " 21.33", "end " + g}));

    // Fine travel with shift, and 720 sideways for the whole range.
    host->at(gain) = -24;
    v.press(p, Qt::ShiftModifier);
    // Shift scales the travel to a fifth, so 180 points add 9.6 instead of 48 and the knob stands
    // at -14.4.
    v.move(p + Point{0, -180}, Qt::ShiftModifier);
    EXPECT_FLOAT_EQ(host->at(gain), -24 + 48 * 0.2f);
    // Shift counts per move: without it the distance from the press point is taken at full rate
    // again, and 720 / 4 = 180 points cover the range.
    v.move(p + Point{720, 0});
    EXPECT_FLOAT_EQ(host->at(gain), 24);
    v.release(p);
}

// A list knob takes 264 points for its range of 0 to 11, so 132 points give 5.5, which rounds to
// 6.
TEST_F(Controls, ListKnobTravel) {
    const Point p = centre(ctl(1));
    v.press(p);
    v.move(p + Point{0, -132});
    EXPECT_FLOAT_EQ(host->at(mode), 6);  // half of 264, rounded to an entry
    // Shift does not slow a list down; at a fifth of the travel this would end at entry 2 instead
    // of 11.
    v.move(p + Point{0, -264}, Qt::ShiftModifier);
    EXPECT_FLOAT_EQ(host->at(mode), 11);
    v.release(p);
}

TEST_F(Controls, SwitchActsOnThePressAndResetTakesTheDefault) {
    const Point s = centre(ctl(2));
    const std::string i = std::to_string(sw);
    // The switch's flat index as text, since the host logs each gesture step with it.
    v.click(s);
    EXPECT_FLOAT_EQ(host->at(sw), 1);
    v.doubleClick(s);  // the double-click's second press toggles again
    EXPECT_FLOAT_EQ(host->at(sw), 0);
    // Two complete gestures and no more: the switch toggles on each press, and neither release
    // adds a step.
    EXPECT_EQ(host->take(),
              (Log{"begin " + i, "set " + i + " 1", "end " + i, "begin " + i, "set " + i + " 0", "end " + i}));
    EXPECT_EQ(v.dragPid(), -1);

    const Point k = centre(ctl(0));
    const std::string g = std::to_string(gain);
    // Writing through at() leaves no trace in the log, so the comparison below sees the reset
    // alone.
    host->at(gain) = 12;
    v.press(k, Qt::AltModifier);  // option: the default, no drag
    // The reset is a finished gesture at the press, so there is no drag for the release to end.
    EXPECT_EQ(v.dragPid(), -1);
    v.release(k);
    EXPECT_EQ(host->take(), (Log{"begin " + g, "set " + g + " 3", "end " + g}));
    host->at(gain) = 12;
    v.doubleClick(k);
    EXPECT_FLOAT_EQ(host->at(gain), 3);
    EXPECT_EQ(v.dragPid(), -1);
}

TEST_F(Controls, ClicksCountOnAfterADoubleClick) {
    // Qt reports a press and a double-click; a press soon after, at the same
    // place, is a third click: no second reset, a drag instead.
    const Point k = centre(ctl(0));
    const QPointF at(k.x, k.y);
    // Events are built by hand here because the test depends on their timestamps, which decide
    // whether a press continues a run of clicks.
    const auto send = [&](QEvent::Type type, quint64 ms) {
        // Qt's buttons() holds the state after the event, so a release reports no button held.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, at, v.mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        e.setTimestamp(ms);
        QApplication::sendEvent(&v, &e);
    };
    const std::string g = std::to_string(gain);
    host->at(gain) = 12;
    send(QEvent::MouseButtonPress, 1000);
    send(QEvent::MouseButtonRelease, 1050);
    // Sent in place of a second press, as Qt does, and it resets the knob from 12 to the default
    // 3.
    send(QEvent::MouseButtonDblClick, 1100);
    send(QEvent::MouseButtonRelease, 1150);
    EXPECT_FLOAT_EQ(host->at(gain), 3);
    host->take();
    // Only 100 ms after the double-click: the log must hold a "begin" without a "set", because a
    // drag starts and the value stays.
    send(QEvent::MouseButtonPress, 1200);
    EXPECT_EQ(host->take(), (Log{"begin " + g}));
    EXPECT_EQ(v.dragPid(), gain);
    send(QEvent::MouseButtonRelease, 1250);
    send(QEvent::MouseButtonPress, 1250 + 5000);  // long after: a single click again
    EXPECT_EQ(v.dragPid(), gain);
    send(QEvent::MouseButtonRelease, 1250 + 5050);
    host->at(gain) = 12;
    // The double-click event alone is enough for a reset, with no press shortly before it.
    send(QEvent::MouseButtonDblClick, 9000);
    EXPECT_FLOAT_EQ(host->at(gain), 3);
    send(QEvent::MouseButtonRelease, 9050);
}

// The control at position 3 is locked while the switch is at 1. The lock is checked when a press
// or scroll arrives, not during a drag.
TEST_F(Controls, LockedControlsIgnorePressesAndScrolling) {
    const Point k = centre(ctl(3));
    host->at(sw) = 1;
    host->take();
    v.click(k);
    EXPECT_TRUE(v.wheel(k, 30, true));  // taken, and ignored
    EXPECT_TRUE(host->take().empty());

    // A drag that began before the lock keeps setting values.
    host->at(sw) = 0;
    v.press(k);
    // The lock closes between press and move; the move must still set the value, or a held knob
    // would go dead under the hand.
    host->at(sw) = 1;
    v.move(k + Point{0, -90});
    v.release(k);
    EXPECT_FLOAT_EQ(host->at(locked), 5);
}

TEST_F(Controls, PowerLampToggles) {
    const ui::Brick& b = brickOf(v.layout(), 0);
    const Point lamp = ui::roundPoint(b.powerPt);
    // Rounding moves the point slightly, so this checks that it still lies on the lamp; otherwise
    // the clicks below would prove nothing.
    ASSERT_TRUE(ui::hw::powerHit(b.powerStyle.c_str(), b.powerPt, b.powerScale).contains(lamp));
    v.click(lamp);
    EXPECT_FLOAT_EQ(host->at(on), 0);
    v.click(lamp);
    EXPECT_FLOAT_EQ(host->at(on), 1);
    const std::string i = std::to_string(on);
    // Exactly one gesture per click, each closed before the next one opens.
    EXPECT_EQ(host->take(),
              (Log{"begin " + i, "set " + i + " 0", "end " + i, "begin " + i, "set " + i + " 1", "end " + i}));
}

TEST_F(Controls, WheelOnKnobs) {
    host->take();
    // With the flag true, a delta of 300 would cover the range: 30 / 300 × 48 = 4.8.
    EXPECT_TRUE(v.wheel(centre(ctl(0)), 30, true));  // a tenth of the range
    EXPECT_FLOAT_EQ(host->at(gain), -24 + 4.8f);
    // With the flag false, a delta of 1 is a thirtieth of the range: 48 / 30 = 1.6.
    EXPECT_TRUE(v.wheel(centre(ctl(0)), -1, false));
    EXPECT_FLOAT_EQ(host->at(gain), -24 + 4.8f - 1.6f);
    host->at(mode) = 4;
    v.wheel(centre(ctl(1)), 6, true);  // too small for a list
    EXPECT_FLOAT_EQ(host->at(mode), 4);
    // A delta of 7 is enough for one whole entry, where 6 left the list at 4.
    v.wheel(centre(ctl(1)), 7, true);
    EXPECT_FLOAT_EQ(host->at(mode), 5);
    // Moves one entry although the delta is 2: with the flag false as well, a list goes a single
    // step per event.
    v.wheel(centre(ctl(1)), -2, false);
    EXPECT_FLOAT_EQ(host->at(mode), 4);
    // Each step that sets a value is bracketed by its gesture.
    const Log log = host->take();
    // A gesture without a "set", such as one from the scroll that was too small, would break the
    // groups of three. The check also keeps log[i + 2] in range below.
    ASSERT_EQ(log.size() % 3, 0u);
    for (std::size_t i = 0; i < log.size(); i += 3) {
        // Cuts the index out of the middle: "set 12 5" gives "12".
        const std::string pid = log[i + 1].substr(4, log[i + 1].find(' ', 4) - 4);
        EXPECT_EQ(log[i], "begin " + pid);
        EXPECT_EQ(log[i + 1].rfind("set ", 0), 0u) << log[i + 1];
        EXPECT_EQ(log[i + 2], "end " + pid);
    }

    EXPECT_FALSE(v.wheel({v.layout().W - 2, 2}, 30, true));  // nothing there: passed on
    InputView bare;
    // The same kind of knob under the pointer, but with no host to take a value the scroll is not
    // consumed.
    bare.show({{"slots", {slot("EQ_TILT", {"GAIN"})}}}, table, nullptr);
    EXPECT_FALSE(bare.wheel(centre(brickOf(bare.layout(), 0).ctls.front()), 30, true));  // no host
}

TEST_F(Controls, ZoomRequests) {
    std::vector<std::pair<double, Point>> zooms;
    v.onZoomBy = [&](double f, Point at) { zooms.emplace_back(f, at); };
    const Point k = centre(ctl(0));
    v.wheel(k, 20, false, Qt::ControlModifier);  // outside edit mode the knob turns
    EXPECT_TRUE(zooms.empty());
    v.setEditMode(true);
    // A zoom other than 1 makes view and layout coordinates differ, so the check of the reported
    // point means something.
    v.setUiScale(2);
    ASSERT_TRUE(v.wheel(k, 20, false, Qt::ControlModifier));
    ASSERT_EQ(zooms.size(), 1u);
    // The factor is exponential in the delta, here exp(20 / 20), so equal scrolls back and forth
    // cancel out.
    EXPECT_DOUBLE_EQ(zooms[0].first, std::exp(1.0));
    EXPECT_EQ(zooms[0].second, k * 2);  // in view coordinates

    // A pinch carries a relative change: 0.25 becomes the factor 1 + 0.25. Its position is already
    // in view coordinates and is passed on unscaled.
    QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, QPointF(40, 50),
                              QPointF(40, 50), QPointF(40, 50), 0.25, QPointF());
    QApplication::sendEvent(&v, &pinch);
    ASSERT_EQ(zooms.size(), 2u);
    EXPECT_DOUBLE_EQ(zooms[1].first, 1.25);
    EXPECT_EQ(zooms[1].second, (Point{40, 50}));
    v.setEditMode(false);
    // The same event again, now outside edit mode, where it must not ask for a zoom.
    QApplication::sendEvent(&v, &pinch);
    EXPECT_EQ(zooms.size(), 2u);
}

TEST(PointerInput, RightButtonDoesNothing) {
    Table t;
    // The comma puts the slot's switch in the list first, so the seven globals take 0 to 6, the
    // switch 7 and GAIN 8.
    const int gain = (t.on(0), t.param(0, "GAIN", -24, 24, Unit::Decibels));
    auto host = std::make_shared<EditHost>(t.list().size());
    InputView v;
    v.show({{"slots", {slot("EQ_TILT", {"GAIN"})}}}, t, host);
    const QPoint p =
        QPointF(brickOf(v.layout(), 0).ctls.front().c.x, brickOf(v.layout(), 0).ctls.front().c.y).toPoint();
    QTest::mousePress(&v, Qt::RightButton, Qt::NoModifier, p);
    QTest::mouseRelease(&v, Qt::RightButton, Qt::NoModifier, p);
    EXPECT_EQ(v.dragPid(), -1);
    EXPECT_TRUE(host->take().empty());
    EXPECT_FLOAT_EQ(host->at(gain), 0);
}

TEST(PointerInput, MasterLampSwitchesAllOrNone) {
    Table t;
    const int a = t.on(0);
    const int b = t.on(1);
    auto host = std::make_shared<EditHost>(t.list().size());
    InputView v;
    v.show({{"layout", "RACKSTRIP"}, {"slots", {slot("EQ_TILT"), slot("COMP_FET")}}}, t, host);
    // Without the strip's master lamp, stripLamp would be no place to click.
    ASSERT_TRUE(v.layout().stripOn);
    const Point lamp = ui::roundPoint(v.layout().stripLamp);
    host->at(b) = 1;  // one module on: all go off
    v.click(lamp);
    EXPECT_FLOAT_EQ(host->at(a), 0);
    EXPECT_FLOAT_EQ(host->at(b), 0);
    v.click(lamp);
    EXPECT_FLOAT_EQ(host->at(a), 1);
    EXPECT_FLOAT_EQ(host->at(b), 1);
    // 2 modules × 2 clicks × 3 steps: the module that was already off is also sent a 0 on the
    // first click.
    EXPECT_EQ(host->take().size(), 12u);  // begin, set, end per module and click
}

TEST(PointerInput, PresetArrowsWrap) {
    Table t;
    auto host = std::make_shared<EditHost>(t.list().size());
    host->presets = {"A", "B", "C", "D", "E"};
    InputView v;
    v.show(Json::object(), t, host);
    const Point prev = ui::roundPoint(v.layout().presetPrev.center());
    const Point next = ui::roundPoint(v.layout().presetNext.center());
    v.click(prev);
    EXPECT_EQ(host->current, 0);  // from none, both arrows choose the first
    // From the first of five the arrow wraps round to index 4, and the next arrow wraps back to 0.
    v.click(prev);
    EXPECT_EQ(host->current, 4);
    v.click(next);
    EXPECT_EQ(host->current, 0);
    v.click(next);
    EXPECT_EQ(host->current, 1);
    // Back to no preset chosen, to show that the other arrow starts at the first one too.
    host->current = -1;
    v.click(next);
    EXPECT_EQ(host->current, 0);

    // An empty list leaves nothing to step to, so the arrow must send no preset change.
    host->presets.clear();
    host->take();
    v.click(next);
    EXPECT_TRUE(host->take().empty());
}

TEST(PointerInput, PresetMenu) {
    Table t;
    auto host = std::make_shared<EditHost>(t.list().size());
    host->presets = {"Warm", "Rock & Roll", "\xFF\xFE"};
    host->current = 1;
    InputView v;
    v.show(Json::object(), t, host);
    // Set before the click, so that the menu position checked below has to follow the zoom.
    v.setUiScale(1.25);
    v.click(ui::roundPoint(v.layout().presetBox.center()));
    auto* menu = v.findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 3);
    // Qt takes a single ampersand in an action's text as the mark of a shortcut key, so the name's
    // own one is doubled.
    EXPECT_EQ(items[1]->text(), "Rock && Roll");
    EXPECT_TRUE(items[1]->isChecked());
    EXPECT_FALSE(items[0]->isChecked());
    EXPECT_EQ(items[2]->text(), "");  // not UTF-8
    const gfx::Rect& box = v.layout().presetBox;
    // The menu opens at the lower left corner of the preset box, scaled to view coordinates and
    // then mapped to the screen.
    EXPECT_EQ(menu->pos(), v.mapToGlobal(QPointF(box.x * 1.25, box.maxY() * 1.25)).toPoint());
    host->take();
    items[2]->trigger();
    // The choice is sent by index, so a preset whose name cannot be shown can still be selected.
    EXPECT_EQ(host->take(), (Log{"preset 2"}));
    menu->close();
    // No event loop runs in the test, so the deletion that closing the menu posts has to be
    // delivered by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(v.findChild<QMenu*>(), nullptr);

    host->presets.clear();
    v.click(ui::roundPoint(v.layout().presetBox.center()));
    EXPECT_EQ(v.findChild<QMenu*>(), nullptr);
}

TEST(PointerInput, SizeBoxCyclesAndIsRemembered) {
    Table t;
    InputView v;
    v.show(Json::object(), t, nullptr);
    const std::string key = "panelTest.zoom";
    // Clears what an earlier run may have stored, which would make the has() check below fail.
    Settings::standard().remove(key);
    // Starts from 1 and wraps from 1.5 to 0.5, so five clicks come back to 1.
    const double cycle[] = {1.25, 1.5, 0.5, 0.75, 1.0};
    for (double zoom : cycle) {
        v.click(ui::roundPoint(v.layout().sizeBox.center()));
        EXPECT_EQ(v.uiScale(), zoom);
    }
    EXPECT_FALSE(Settings::standard().has(key));  // no key: not remembered
    v.setSettings(&Settings::standard());
    v.setScaleKey(key);
    v.click(ui::roundPoint(v.layout().sizeBox.center()));
    // The cycle ended at 1, so this click gives 1.25, the first value that is stored.
    EXPECT_EQ(Settings::standard().number(key, 0), 1.25);
    // Removed again, so that the last check can tell whether the next click writes to the
    // settings.
    Settings::standard().remove(key);

    // Kept among choices of another kind (an exported plug-in's session), and
    // only there once they are handed over.
    test::KeptChoices choices;
    v.setChoices(&choices);
    v.click(ui::roundPoint(v.layout().sizeBox.center()));
    EXPECT_EQ(choices.number(key), 1.5);
    EXPECT_FALSE(Settings::standard().has(key));
}

// An EQ curve display with two bands (the second without Q) and a meter value.
struct EqDots : ::testing::Test {
    void SetUp() override {
        Table t;
        t.on(0);
        f1 = t.param(0, "B1 FREQ", 20, 20000, Unit::Hertz);
        g1 = t.param(0, "B1 GAIN", -18, 18, Unit::Decibels);
        q1 = t.param(0, "B1 Q", 0.1f, 10);
        f2 = t.param(0, "B2 FREQ", 20, 20000, Unit::Hertz);
        g2 = t.param(0, "B2 GAIN", -18, 18, Unit::Decibels);
        t.meter(0, "VU");
        // Created after the last entry, because the host needs one value for each entry of the
        // table.
        host = std::make_shared<EditHost>(t.list().size());
        host->at(f1) = 100;
        host->at(f2) = 5000;
        host->at(q1) = 1;
        Json s = slot("EQ_TILT");
        s["meter"] = "EQ CURVE";
        v.show({{"slots", {s}}}, t, host);
        // The plot area can only be taken after the layout pass; dot() needs it to turn values
        // into positions.
        const ui::Brick& b = brickOf(v.layout(), 0);
        ASSERT_EQ(b.meterStyle, "EQ CURVE");
        plot = b.meterRect.inset(4, 4);
    }
    // Reads the host each time, so the point follows the values a test has changed since.
    Point dot(int f, int g) const { return ui::eqDotAt(host->at(f), host->at(g), plot); }

    std::shared_ptr<EditHost> host;
    InputView v;
    gfx::Rect plot;
    // Flat indices into the host's values: f1, g1 and q1 are 8, 9 and 10 after the globals and the
    // switch, f2 and g2 are 11 and 12.
    int f1 = 0, g1 = 0, q1 = 0, f2 = 0, g2 = 0;
};

TEST_F(EqDots, GrabbedWithin14) {
    int slot = -1, band = -1;
    const Point d = dot(f1, g1);
    // The distance of 14 itself still counts as a hit, and 14.1 does not. Bands are numbered from
    // 1, slots from 0.
    EXPECT_TRUE(v.eqAt(d + Point{14, 0}, &slot, &band, true));
    EXPECT_EQ(band, 1);
    EXPECT_EQ(slot, 0);
    EXPECT_FALSE(v.eqAt(d + Point{0, 14.1}, &slot, &band, true));
    EXPECT_TRUE(v.eqAt(dot(f2, g2) + Point{0, 10}, &slot, &band, true));
    EXPECT_EQ(band, 2);
}

TEST_F(EqDots, DragSetsWholeHertzAndTenthsOfDecibels) {
    const Point d = ui::roundPoint(dot(f1, g1));
    host->take();
    v.press(d);
    EXPECT_EQ(v.eqBand(), 1);
    // Far outside the plot at the upper left: both values stop at the ends of their ranges, 20 Hz
    // and +18 dB, as gain grows upwards.
    v.move({plot.x - 50, plot.y - 500});
    EXPECT_FLOAT_EQ(host->at(f1), 20);
    EXPECT_FLOAT_EQ(host->at(g1), 18);
    v.move({plot.maxX() + 50, plot.maxY() + 500});
    EXPECT_FLOAT_EQ(host->at(f1), 20000);
    EXPECT_FLOAT_EQ(host->at(g1), -18);
    // 13 points above the middle, so that the expected gain is not simply 0.
    const Point mid{std::round(plot.midX()), std::round(plot.midY()) - 13};
    v.move(mid);
    EXPECT_FLOAT_EQ(host->at(f1), static_cast<float>(ui::eqFreqAt(mid.x, plot)));
    EXPECT_EQ(std::fmod(host->at(f1), 1.0f), 0);
    EXPECT_FLOAT_EQ(host->at(g1), static_cast<float>(ui::eqGainAt(mid.y, plot)));
    v.release(mid);
    EXPECT_EQ(v.eqBand(), -1);
    const Log log = host->take();
    // Guards the indexing below, which reads the first three entries and the last two.
    ASSERT_GE(log.size(), 4u);
    const std::string g = std::to_string(g1), f = std::to_string(f1);
    EXPECT_EQ((Log{log[0], log[1]}), (Log{"begin " + g, "begin " + f}));
    EXPECT_EQ((Log{log[log.size() - 2], log.back()}), (Log{"end " + g, "end " + f}));
    // The gain's gesture opens first, yet the frequency is set first. As this is the first "set"
    // in the log, the press alone changed nothing.
    EXPECT_EQ(log[2], "set " + f + " 20");  // frequency before gain
}

TEST_F(EqDots, DoubleClickFlattensAndWheelChangesQ) {
    host->at(g1) = 6;
    v.doubleClick(ui::roundPoint(dot(f1, g1)));
    // Flat means 0 dB and not the parameter's default, which the table sets to the minimum of -18.
    EXPECT_FLOAT_EQ(host->at(g1), 0);
    EXPECT_FLOAT_EQ(host->at(f1), 100);

    // The nearest band by frequency, however far from its dot.
    const Point far{std::round(dot(f1, g1).x), std::round(plot.maxY() - 1)};
    host->take();
    ASSERT_TRUE(v.wheel(far, 60, true));
    // Q is multiplied and not added to: a delta of 60 gives exp(60 / 240), so 1 becomes about
    // 1.284.
    EXPECT_FLOAT_EQ(host->at(q1), std::exp(0.25f));
    EXPECT_EQ(host->take().size(), 3u);
    ASSERT_TRUE(v.wheel({std::round(dot(f2, g2).x), far.y}, 60, true));  // band 2 has no Q: taken, nothing set
    EXPECT_TRUE(host->take().empty());
}

}  // namespace
}  // namespace zul::test

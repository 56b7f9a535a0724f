/*
 * Sends synthetic Qt events to a panel and logs what the panel writes to its host, so a test can
 * compare edits as plain strings. A test hands over a design, a parameter table and a host, acts
 * on the view in panel units, then empties the log with take(). Clicks and drags are built from
 * the press, move and release helpers, which share one scaling helper. The setups at the end
 * supply designs whose control names match the table they go with.
 */
#include "tests/core/panel/input_fixture.h"

#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <cstdio>

namespace zul::test {

namespace {

// Four significant digits with trailing zeros dropped: -23.088 is logged as "-23.09" and 3 as "3",
// so expected strings must be written that way.
std::string number(float v) {
    char s[32];
    std::snprintf(s, sizeof s, "%.4g", static_cast<double>(v));
    return s;
}

// Halves round away from zero: at a scale of 1.5 the point (11, 20) becomes the pixel (17, 30).
QPoint viewPoint(const View& v, gfx::Point p) {
    return {static_cast<int>(std::lround(p.x * v.uiScale())), static_cast<int>(std::lround(p.y * v.uiScale()))};
}

}  // namespace

float EditHost::get(int index) const {
    return index >= 0 && index < static_cast<int>(values.size()) ? values[static_cast<std::size_t>(index)] : 0.0f;
}

void EditHost::set(int index, float value) {
    // Logged before the range check, so an edit with a bad index still shows in the log though it
    // stores nothing.
    log.push_back("set " + std::to_string(index) + " " + number(value));
    if (index >= 0 && index < static_cast<int>(values.size())) values[static_cast<std::size_t>(index)] = value;
}

void EditHost::gesture(int index, bool begin) {
    log.push_back((begin ? "begin " : "end ") + std::to_string(index));
}

std::string EditHost::presetName(int index) const {
    return index >= 0 && index < static_cast<int>(presets.size()) ? presets[static_cast<std::size_t>(index)] : "";
}

void EditHost::selectPreset(int index) {
    log.push_back("preset " + std::to_string(index));
    current = index;
}

std::vector<std::string> EditHost::take() {
    std::vector<std::string> out;
    out.swap(log);
    return out;
}

InputView::InputView() = default;

void InputView::show(Json design, const std::vector<FlatParam>& table, std::shared_ptr<ZULPanelHost> host) {
    doc = std::make_shared<Json>(std::move(design));
    // The table goes over by address, so the caller must keep it alive; OneModuleControls declares
    // it before the view, which is therefore destroyed first.
    setDesign(doc, &table, std::move(host));
}

void InputView::press(gfx::Point p, Qt::KeyboardModifiers mods) {
    QTest::mousePress(this, Qt::LeftButton, mods, viewPoint(*this, p));
}

void InputView::doubleClick(gfx::Point p, Qt::KeyboardModifiers mods) {
    QTest::mouseDClick(this, Qt::LeftButton, mods, viewPoint(*this, p));
    QTest::mouseRelease(this, Qt::LeftButton, mods, viewPoint(*this, p));
}

void InputView::move(gfx::Point p, Qt::KeyboardModifiers mods) {
    QTest::mouseEvent(QTest::MouseMove, this, Qt::NoButton, mods, viewPoint(*this, p));
}

void InputView::release(gfx::Point p, Qt::KeyboardModifiers mods) {
    QTest::mouseRelease(this, Qt::LeftButton, mods, viewPoint(*this, p));
}

void InputView::drag(gfx::Point from, gfx::Point to, Qt::KeyboardModifiers mods) {
    press(from, mods);
    move(to, mods);
    release(to, mods);
}

void InputView::click(gfx::Point p, Qt::KeyboardModifiers mods) {
    press(p, mods);
    release(p, mods);
}

bool InputView::wheel(gfx::Point p, double dy, bool precise, Qt::KeyboardModifiers mods) {
    const QPointF at(p.x * uiScale(), p.y * uiScale());
    const QPoint pixels = precise ? QPoint(0, static_cast<int>(dy)) : QPoint();
    // A wheel line is 120 angle units, so half a line gives 60; a precise event carries its points
    // in both deltas.
    const QPoint angle(0, static_cast<int>(std::lround(precise ? dy : dy * 120)));
    QWheelEvent event(at, mapToGlobal(at), pixels, angle, Qt::NoButton, mods, Qt::NoScrollPhase, false);
    QApplication::sendEvent(this, &event);
    return event.isAccepted();
}

void InputView::key(Qt::Key key, Qt::KeyboardModifiers mods) {
    QTest::keyClick(this, key, mods);
}

const gfx::Recorder& InputView::live() {
    // Without this the strokes of earlier calls would be counted again; the returned reference
    // shows only the latest recording.
    rec.clear();
    gfx::Context& ctx = rec;
    drawLive(ctx);
    return rec;
}

void OneModuleControls::SetUp() {
    Table t;
    on = t.on(0);
    gain = t.param(0, "GAIN", -24, 24, Unit::Decibels);
    mode = t.param(0, "MODE", 0, 11, Unit::List, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"});
    sw = t.param(0, "SW", 0, 1, Unit::List, {"Off", "On"});
    locked = t.param(0, "LK", 0, 10);
    table = t.list();
    table[static_cast<std::size_t>(gain)].def = 3;
    // SW starts at 0 like the other values not set below, so LK can be edited until a test turns
    // SW on.
    table[static_cast<std::size_t>(locked)].lockedBy = sw;
    host = std::make_shared<EditHost>(table.size());
    host->at(gain) = -24;
    host->at(on) = 1;
    v.show({{"slots", {slot("EQ_TILT", {"GAIN", "MODE", "SW", "LK"})}}}, table, host);
    // ctl(i) indexes without a check, in the order GAIN, MODE, SW, LK.
    ASSERT_EQ(brickOf(v.layout(), 0).ctls.size(), 4u);
}

TwoModules::TwoModules() {
    Table t;
    t.on(0);
    t.param(0, "A");
    t.param(0, "B");
    t.meter(0, "VU");
    t.on(1);
    t.param(1, "C");
    table = t.list();
    design = {{"slots", {slot("EQ_TILT", {"A", "B"}), slot("COMP_FET", {"C"})}},
              {"texts", {{{"text", "HELLO"}, {"x", 300}, {"y", 200}}}}};
}

Json stripDesign() {
    return {{"layout", "RACKSTRIP"}, {"slots", {slot("EQ_TILT", {"A"}), slot("COMP_FET", {"C"})}}};
}

}  // namespace zul::test

// The runtime pointer rules: knobs and switches, reset to default, locked
// controls, power lamps and the strip's master lamp, the preset arrows and
// menu, the size box, the EQ curve display's band dots, the keys on the
// focused control, the wheel and pinch. Every user edit through the host is
// bracketed by a gesture begin and end, each wheel step and key step too (a
// host merges a burst of them into one change).
#include <QAction>
#include <QMenu>
#include <algorithm>
#include <cstdio>

#include "core/document/qt/strings.h"
#include "core/draw/controls/power.h"
#include "core/face/param_norm.h"
#include "core/face/slot_codes.h"
#include "core/panel/ZULPanel.h"
#include "core/panel/arrange_rules.h"
#include "core/panel/input_rules.h"
#include "platform/settings/settings.h"

using View = ZULPanel;
using zul::gfx::Point;
using zul::ui::Brick;
using zul::ui::Ctl;

namespace {

// One user edit of a parameter, bracketed by its gesture.
void edit(ZULPanelHost& host, int pid, float value) {
    host.gesture(pid, true);
    // The value goes to the host as given, with no lock test or clamp here; callers do these first
    // where they apply.
    host.set(pid, value);
    host.gesture(pid, false);
}

// A control is frozen while its locking switch reads 0.5 or more.
bool locked(const ZULPanelHost& host, const zul::FlatParam& entry) {
    // A negative lockedBy means that no switch locks the entry, and testing it first keeps a
    // negative index from reaching the host.
    return entry.lockedBy >= 0 && host.get(entry.lockedBy) >= 0.5f;
}

// "B%d FREQ" and the like for band b.
std::string bandLabel(int band, const char* what) {
    // The text must equal the flat entry's short name exactly, since pidForSlot compares whole
    // strings: band 3 with GAIN gives "B3 GAIN".
    char label[24];
    std::snprintf(label, sizeof label, "B%d %s", band, what);
    return label;
}

}  // namespace

const Ctl* View::ctlAt(Point p, const Brick** brick) const {
    for (const Ctl& k : _L.devKnobs) {
        // A device knob is hit within a circle 8 units wider than its radius, so one of radius 20
        // takes presses up to 28 from its centre. Where two circles overlap, the earlier knob in
        // the list wins, not the nearer.
        if (zul::ui::distance(p, k.c) <= k.r + 8) {
            if (brick) *brick = nullptr;
            return &k;
        }
    }
    for (const Brick& b : _L.bricks) {
        for (const Ctl& k : b.ctls) {
            if (!k.hit.contains(p)) continue;
            if (brick) *brick = &b;
            // The result points into _L, so neither it nor the brick may be kept across a layout
            // pass.
            return &k;
        }
    }
    return nullptr;
}

int View::pidForSlot(int slot, std::string_view label) const {
    for (std::size_t i = 0; i < _table.size(); ++i)
        if (_table[i].slot == slot && _table[i].shortName == label) return static_cast<int>(i);
    return -1;
}

int View::slotAt(Point p) const {
    int slot = zul::kNoBrickSlot;
    // There is no early exit, so where bricks overlap the later one wins, whereas ctlAt stops at
    // the first hit.
    for (const Brick& b : _L.bricks)
        if (b.rect.contains(p)) slot = b.slot;
    return slot;
}

bool View::masterLampHit(Point p, double grow) const {
    if (!_L.stripOn || !stripHasModules()) return false;
    // The editor's lampScale is multiplied in so that the hit area keeps to the lamp's size while
    // an edit in progress is changing it.
    const zul::gfx::Rect lamp = zul::ui::hw::powerHit(_L.stripPower.c_str(), _L.stripLamp, _L.stripLampScale * editShown().lampScale);
    return zul::ui::grown(lamp, grow).contains(p);
}

bool View::deviceMouseDown(Point p) {
    if (_L.device == 0 || !_host) return false;
    zul::ui::device::DevicePanel panel = devicePanel();
    if (!zul::ui::device::deviceMouseDown(panel, p)) return false;
    update();
    return true;
}

// --- controls ----------------------------------------------------------------------

void View::controlAction(const Ctl& ctl, Point p, int clicks, Qt::KeyboardModifiers mods) {
    const zul::FlatParam* entry = param(ctl.pid);
    if (!_host || !entry) return;
    ZULPanelHost& host = *_host;
    // Leaving before any branch means that a locked control neither switches, resets nor starts a
    // drag, so _dragPid stays as it was and no gesture is left open.
    if (locked(host, *entry)) return;
    if (ctl.kind == 2) {  // a switch acts on the press
        // The state is judged against min + 0.5, not the middle of the range: with a range of 0 to
        // 1, a reading of 1 goes to 0 and a reading of 0.2 goes to 1. The click count and Alt play
        // no part for a switch.
        edit(host, ctl.pid, host.get(ctl.pid) >= entry->min + 0.5f ? entry->min : entry->max);
        update();
    } else if (clicks == 2 || (mods & Qt::AltModifier)) {
        edit(host, ctl.pid, host.resetValue(*entry));
        update();
    } else {
        _dragPid = ctl.pid;
        _dragStart = p;
        // The drag keeps the normalised value and the point of the press, and knobDrag works from
        // these on every move instead of adding up small steps. The gesture opened next stays open
        // until knobUp, so the whole drag is one edit.
        _dragNorm = zul::ui::toNorm(*entry, host.get(ctl.pid));
        host.gesture(ctl.pid, true);
    }
}

void View::knobDrag(Point p, Qt::KeyboardModifiers mods) {
    const zul::FlatParam* entry = param(_dragPid);
    if (!_host || !entry) return;
    const float t = zul::ui::knobDragPosition(_dragNorm, _dragStart, p, mods & Qt::ShiftModifier, entry->labels.size());
    _host->set(_dragPid, zul::ui::fromNorm(*entry, t));
    update();
}

void View::knobUp() {
    // Without a drag _dragPid is -1 and no gesture end is sent, so a second call does nothing
    // more.
    if (_dragPid >= 0 && _host) _host->gesture(_dragPid, false);
    _dragPid = -1;
}

void View::powerToggle(int pid) {
    if (_host) edit(*_host, pid, _host->get(pid) < 0.5f ? 1.0f : 0.0f);
    update();
}

void View::masterToggle() {
    ZULPanelHost& host = *_host;
    // Decided before the loop below starts changing the lamps. One lit lamp is enough to turn all
    // of them off: readings 1, 0, 0 become 0, 0, 0, and the next press makes them 1, 1, 1. The
    // earlier mix is not remembered. Call this only while a host is set.
    const bool any =
        std::ranges::any_of(_L.bricks, [&](const Brick& b) { return b.powerPid >= 0 && host.get(b.powerPid) >= 0.5f; });
    const float v = any ? 0.0f : 1.0f;
    for (const Brick& b : _L.bricks)
        if (b.powerPid >= 0) edit(host, b.powerPid, v);
    update();
}

// --- presets and size ------------------------------------------------------------------

void View::presetStep(Point p) {
    if (!_host) return;
    const int n = _host->presetCount();
    if (n <= 0) return;
    // Any point outside the next arrow counts as a step back, so the caller must already know that
    // p lies on one of the arrows.
    _host->selectPreset(zul::ui::presetAfter(_host->currentPreset(), n, _L.presetNext.contains(p)));
    update();
}

void View::presetMenu() {
    if (!_host || _host->presetCount() <= 0) return;
    auto* menu = new QMenu(this);
    // popup() below returns at once, so the menu has to outlive this call; it deletes itself when
    // it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const int current = _host->currentPreset();
    for (int i = 0; i < _host->presetCount(); ++i) {
        QString title = zul::ns(_host->presetName(i));         // "" when not UTF-8
        title.replace(QLatin1Char('&'), QLatin1String("&&"));  // no mnemonics
        QAction* item = menu->addAction(title);
        item->setData(i);
        item->setCheckable(i == current);
        item->setChecked(i == current);
        // The index is captured by value because the loop has ended by the time an item is chosen.
        // Naming the view as context drops the connection if the view goes first.
        QObject::connect(item, &QAction::triggered, this, [this, i] { presetPicked(i); });
    }
    const zul::gfx::Rect& box = _L.presetBox;
    // Opens at the box's lower left corner. Layout units times the zoom give view points: x = 100
    // at zoom 1.5 is 150 in the view.
    menu->popup(mapToGlobal(QPointF(box.x * _uiScale, box.maxY() * _uiScale)).toPoint());
}

void View::presetPicked(int index) {
    if (_host) _host->selectPreset(index);
    update();
}

void View::sizeStep() {
    setUiScale(zul::ui::nextSizeStep(_uiScale));
    // Stores _uiScale as read back after setUiScale, which clamps it, so the value kept is the
    // zoom really in use.
    if (_choices && !_scaleKey.empty()) _choices->setNumber(_scaleKey, _uiScale);
}

// --- EQ curve display ----------------------------------------------------------------

bool View::eqAt(Point p, int* slot, int* band, bool near) const {
    if (!_host) return false;
    const auto brick = std::ranges::find_if(
        _L.bricks, [p](const Brick& b) { return b.meterStyle == "EQ CURVE" && b.meterRect.contains(p); });
    if (brick == _L.bricks.end()) return false;
    // eqSetFrom must use the same inset of 4, or a dragged dot would not land where it is looked
    // for here.
    const zul::gfx::Rect plot = brick->meterRect.inset(4, 4);
    double best = 1e9;
    int found = -1;
    for (int b = 1; b <= 8; ++b) {
        const int f = pidForSlot(brick->slot, bandLabel(b, "FREQ"));
        const int g = pidForSlot(brick->slot, bandLabel(b, "GAIN"));
        // A band counts only when the slot has both its FREQ and its GAIN entry, as the dot needs
        // both coordinates.
        if (f < 0 || g < 0) continue;
        const Point dot = zul::ui::eqDotAt(_host->get(f), _host->get(g), plot);
        const double d = near ? zul::ui::distance(p, dot) : std::abs(p.x - dot.x);
        // The strict comparison leaves a tie with the lower band number.
        if (d < best) {
            best = d;
            found = b;
        }
    }
    // The limit of 14 holds only for a near search: a dot 14 away is taken, one 15 away is not.
    // Otherwise the closest band in frequency is returned however far off it is. On failure slot
    // and band are left untouched.
    if (found < 0 || (near && best > 14)) return false;
    *slot = brick->slot;
    *band = found;
    return true;
}

void View::eqPress(int slot, int band, int clicks) {
    ZULPanelHost& host = *_host;
    const int gain = pidForSlot(slot, bandLabel(band, "GAIN"));
    const int freq = pidForSlot(slot, bandLabel(band, "FREQ"));
    if (clicks == 2) {
        // A double-click sets the gain to 0 and leaves the frequency alone; it returns before any
        // drag state is set.
        if (gain >= 0) edit(host, gain, 0);
        update();
        return;
    }
    // eqSetFrom and eqUp look the parameters up again from this slot and band. Both gestures stay
    // open side by side through the drag, as each move may change frequency and gain together.
    _eqSlot = slot;
    _eqBand = band;
    if (gain >= 0) host.gesture(gain, true);
    if (freq >= 0) host.gesture(freq, true);
}

void View::eqSetFrom(Point p) {
    if (!_host) return;
    const int freq = pidForSlot(_eqSlot, bandLabel(_eqBand, "FREQ"));
    const int gain = pidForSlot(_eqSlot, bandLabel(_eqBand, "GAIN"));
    for (const Brick& b : _L.bricks) {
        if (b.slot != _eqSlot) continue;
        const zul::gfx::Rect plot = b.meterRect.inset(4, 4);
        // The position is absolute, with no offset kept from the press, so the dot jumps to the
        // pointer on the first move even when it was grabbed a little off centre.
        if (freq >= 0) _host->set(freq, static_cast<float>(zul::ui::eqFreqAt(p.x, plot)));
        if (gain >= 0) _host->set(gain, static_cast<float>(zul::ui::eqGainAt(p.y, plot)));
    }
    update();
}

void View::eqUp() {
    if (_host) {
        const int gain = pidForSlot(_eqSlot, bandLabel(_eqBand, "GAIN"));
        const int freq = pidForSlot(_eqSlot, bandLabel(_eqBand, "FREQ"));
        if (gain >= 0) _host->gesture(gain, false);
        if (freq >= 0) _host->gesture(freq, false);
    }
    // Cleared only after the lookups above, which need the slot and band to find the gestures to
    // end.
    _eqBand = -1;
    _eqSlot = zul::kNoSlot;
}

// --- keys on the focused control -------------------------------------------------------

bool View::controlKey(int key, Qt::KeyboardModifiers mods) {
    // Shift is missing from this list because it selects the finer step below; keys with the other
    // modifiers are left for whoever else handles them.
    if (_arrangeMode || !_host || (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) return false;
    const Ctl* ctl = focusedCtl();
    const zul::FlatParam* entry = ctl ? param(ctl->pid) : nullptr;
    if (!entry) return false;
    int direction = 0;
    bool page = false;
    switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Right:
            direction = 1;
            break;
        case Qt::Key_Down:
        case Qt::Key_Left:
            direction = -1;
            break;
        case Qt::Key_PageUp:
            direction = 1, page = true;
            break;
        case Qt::Key_PageDown:
            direction = -1, page = true;
            break;
        // Direction stays 0, so the reset value assigned below is what gets sent.
        case Qt::Key_Home:
            break;
        default:
            return false;
    }
    ZULPanelHost& host = *_host;
    if (locked(host, *entry)) return true;  // taken all the same: the panel does not scroll
    const int pid = ctl->pid;
    const float now = host.get(pid);
    float value = host.resetValue(*entry);
    if (direction != 0 && ctl->kind == 2) {
        // A switch is set by direction, not toggled: pressing Up again on one already at its
        // maximum changes nothing.
        value = direction > 0 ? entry->max : entry->min;
    } else if (direction != 0) {
        const float step = zul::ui::keyStep(page, mods & Qt::ShiftModifier, entry->labels.size());
        // Steps are added on the normalised scale and clamped there: from 0.95, a step of 0.1
        // would give 1.05 and ends at 1.
        value = zul::ui::fromNorm(*entry, std::clamp(zul::ui::toNorm(*entry, now) + direction * step, 0.0f, 1.0f));
    }
    // At the end of the range no empty gesture is sent, yet the key still counts as taken.
    if (value != now) {
        edit(host, pid, value);
        update();
    }
    return true;
}

// --- wheel and pinch -----------------------------------------------------------------

bool View::scrollWheel(double dy, bool precise, Qt::KeyboardModifiers mods, QPointF at) {
    // On macOS Qt reports the Command key as ControlModifier.
    const bool command = mods & Qt::ControlModifier;
    // The point goes out in view coordinates, not panel units. The callback may replace the
    // layout, so both uses return straight after it.
    const auto zoom = [&] { zul::ui::callOut(onZoomBy, zul::ui::wheelZoomFactor(dy, precise), Point{at.x(), at.y()}); };
    if (command && onZoomBy && _editMode) {
        zoom();
        return true;
    }
    const Point p = local(at);
    if (!_arrangeMode) {
        int slot = 0, band = 0;
        // The curve comes before the controls and is searched by frequency alone, so the wheel
        // works anywhere over it and adjusts the nearest band's Q.
        if (eqAt(p, &slot, &band, false)) {
            const int q = pidForSlot(slot, bandLabel(band, "Q"));
            if (q < 0) return true;  // taken, and nothing to change
            const zul::FlatParam& entry = *param(q);
            _host->gesture(q, true);
            _host->set(q, zul::ui::eqQAfterScroll(_host->get(q), dy, precise, entry.min, entry.max));
            _host->gesture(q, false);
            update();
            return true;
        }
        const Ctl* ctl = ctlAt(p, nullptr);
        if (ctl && _host) {
            const zul::FlatParam* entry = param(ctl->pid);
            // Reported as handled, so that wheeling over a locked control does not scroll what
            // lies around the panel.
            if (!entry || locked(*_host, *entry)) return true;
            const float step = zul::ui::scrollStep(dy, precise, entry->labels.size());
            const float n = std::clamp(zul::ui::toNorm(*entry, _host->get(ctl->pid)) + step, 0.0f, 1.0f);
            edit(*_host, ctl->pid, zul::ui::fromNorm(*entry, n));
            update();
            return true;
        }
    }
    // Arrange mode skips the controls above, so the wheel never changes a value there; without the
    // modifier or a zoom callback the event is passed on.
    if (_arrangeMode && command && onZoomBy) {
        zoom();
        return true;
    }
    return false;
}

bool View::magnify(double magnification, QPointF at) {
    if (!_editMode || !onZoomBy) return false;
    // The magnification is a relative change: 0.1 becomes a factor of 1.1, and -0.1 becomes 0.9.
    zul::ui::callOut(onZoomBy, 1 + magnification, Point{at.x(), at.y()});
    return true;
}

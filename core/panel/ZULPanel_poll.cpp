// The refresh timer, running while the view is shown, and its poll of the host.
//
// The timer is the object's own (QObject::startTimer), not a QTimer: in an
// exported plug-in's UI inside a Qt 5 host, the host's code carries Qt 5's
// inline QTimer::isActive and setTimerType under the names Qt 6 exports them
// by, and the dynamic linker hands our calls to those, which read and write a
// Qt 6 timer as a Qt 5 one.
#include <QEvent>
#include <QTimerEvent>
#include <cmath>

#include "core/document/qt/strings.h"
#include "core/panel/ZULPanel.h"

using View = ZULPanel;

void View::startPolling() {
    if (_timerId == 0) _timerId = startTimer(33, Qt::PreciseTimer);  // 1/30 s, to the timer's whole milliseconds
}

void View::stopPolling() {
    if (_timerId != 0) killTimer(_timerId);
    _timerId = 0;
}

void View::timerEvent(QTimerEvent* event) {
    if (event->timerId() == _timerId && _timerId != 0)
        tick();
    else
        QWidget::timerEvent(event);
}

void View::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    startPolling();
}

void View::hideEvent(QHideEvent* event) {
    stopPolling();
    QWidget::hideEvent(event);
}

void View::changeEvent(QEvent* event) {
    // Taken out of its window (or moved to another one hidden) without a hide event.
    if (event->type() == QEvent::ParentChange && !isVisible()) stopPolling();
    QWidget::changeEvent(event);
}

bool View::polling() const {
    return _timerId != 0;
}

bool View::tick() {
    if (!_host) return false;
    bool dirty = false;
    if (_shown.size() != _table.size()) {
        _shown.assign(_table.size(), NAN);
        dirty = true;
    }
    const int n = static_cast<int>(_shown.size());
    for (int i = 0; i < n; ++i) {
        const float v = _host->get(i);
        float& seen = _shown[static_cast<std::size_t>(i)];
        if (!(v == seen)) {  // a NaN on either side counts as a change
            seen = v;
            dirty = true;
        }
    }
    QString name = zul::ns(_host->currentPresetName());  // "" when not UTF-8
    if (_presetShown.isNull() || name != _presetShown) {
        _presetShown = std::move(name);
        dirty = true;
    }
    if (_L.device != 0 && _dev.settling) dirty = true;
    // A visualiser whose pixels still change is drawn again for a while.
    if (dirty)
        _settling = kSettlePolls;
    else if (_settling > 0 && _live.anyMoving())
        --_settling, dirty = true;
    if (dirty) repaintChanges();
    return dirty;
}

void View::setClock(zul::ui::UptimeClock clock) {
    _clock = std::move(clock);
}

// The refresh timer, running while the view is shown, and its poll of the host.
#include <QEvent>
#include <QTimer>
#include <cmath>

#include "core/document/strings.h"
#include "core/panel/ZULPanel.h"

void View::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    _timer->start();
}

void View::hideEvent(QHideEvent* event) {
    _timer->stop();
    QWidget::hideEvent(event);
}

void View::changeEvent(QEvent* event) {
    // Taken out of its window (or moved to another one hidden) without a hide event.
    if (event->type() == QEvent::ParentChange && !isVisible()) _timer->stop();
    QWidget::changeEvent(event);
}

bool View::polling() const {
    return _timer->isActive();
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
    if (dirty) repaintChanges();
    return dirty;
}

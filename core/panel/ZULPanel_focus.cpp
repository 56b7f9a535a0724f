// Keyboard focus on the panel's controls: which controls take it and in which
// order, Tab and Shift-Tab walking them before the focus leaves the view, the
// key events, and the ring that shows the focused control.
#include <QFocusEvent>
#include <QKeyEvent>
#include <QScrollArea>
#include <algorithm>
#include <cmath>

#include "core/draw/controls/primitives.h"
#include "core/panel/ZULPanel.h"

using View = ZULPanel;
using zul::ui::kit::rgb;
using zul::gfx::Path;
using zul::ui::Brick;
using zul::ui::Ctl;

namespace {

constexpr int kRing = 0x4FD1FF;  // the highlight colour of edit mode

}  // namespace

std::vector<const Ctl*> View::focusChain() const {
    std::vector<const Ctl*> chain;
    const auto take = [&](const Ctl& c) {
        if (param(c.pid) && !c.hit.empty()) chain.push_back(&c);
    };
    for (const Ctl& k : _L.devKnobs) take(k);
    for (const Brick& b : _L.bricks)
        for (const Ctl& c : b.ctls) take(c);
    return chain;
}

const Ctl* View::focusedCtl() const {
    if (_focusPid < 0) return nullptr;
    for (const Ctl* c : focusChain())
        if (c->pid == _focusPid) return c;
    return nullptr;
}

void View::setFocusedPid(int pid) {
    if (pid == _focusPid) return;
    _focusPid = pid;
    repaintChanges();
}

bool View::focusRingShown() const {
    return hasFocus() && !_arrangeMode && !_ringHidden && focusedCtl();
}

void View::drawFocusRing(zul::gfx::Context& ctx, const Ctl& c) const {
    // Round the knob just outside its scale ticks (about a sixth of the radius
    // and 3 points out), clear of the label below; a switch alike.
    zul::ui::kit::strokePath(ctx, Path::ellipse(zul::gfx::Rect::around(c.c, 1.16 * c.r + 5)), 2, rgb(kRing, 0.95));
}

void View::revealFocused() {
    const Ctl* c = focusedCtl();
    if (!c) return;
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(w);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(this)) continue;
        const QPoint at = mapTo(area->widget(), QPointF(c->c.x * _uiScale, c->c.y * _uiScale).toPoint());
        const int margin = static_cast<int>(std::ceil((c->r + 40) * _uiScale));
        area->ensureVisible(at.x(), at.y(), margin, margin);
        return;
    }
}

// --- Qt events ---------------------------------------------------------------------

void View::keyPressEvent(QKeyEvent* event) {
    if (controlKey(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void View::focusInEvent(QFocusEvent* event) {
    // Tab starts at the first control, Shift-Tab at the last; a click chooses
    // its own (the press follows); anything else keeps the control there was.
    const Qt::FocusReason why = event->reason();
    if (!_arrangeMode && (why == Qt::TabFocusReason || why == Qt::BacktabFocusReason)) {
        const std::vector<const Ctl*> chain = focusChain();
        if (!chain.empty()) {
            _focusPid = (why == Qt::TabFocusReason ? chain.front() : chain.back())->pid;
            revealFocused();
        }
    }
    QWidget::focusInEvent(event);
    repaintChanges();
}

void View::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    repaintChanges();
}

bool View::focusNextPrevChild(bool next) {
    // Tab walks the controls; past the last (or before the first) the focus
    // moves on to the window's next widget.
    if (hasFocus() && !_arrangeMode) {
        const std::vector<const Ctl*> chain = focusChain();
        const auto at = std::ranges::find(chain, focusedCtl());
        const std::ptrdiff_t i = at == chain.end() ? (next ? 0 : std::ssize(chain) - 1)
                                                   : (at - chain.begin()) + (next ? 1 : -1);
        if (i >= 0 && i < std::ssize(chain)) {
            setFocusedPid(chain[static_cast<std::size_t>(i)]->pid);
            revealFocused();
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

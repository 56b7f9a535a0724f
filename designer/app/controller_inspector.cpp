// The controller's inspector column: teardown of the old rows, the page
// (designer/inspector builds it) and the document's height.
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QWidget>
#include <algorithm>

#include "core/engine/engine.h"
#include "core/panel/ZULPanel.h"
#include "designer/app/ZULController.h"
#include "designer/app/main_views.h"
#include "designer/inspector/pages.h"
#include "designer/inspector/row_kit.h"
#include "designer/kit/view_kit.h"

void ZULController::buildInspector() {
    if (!views().inspectorDoc()) return;

    // 1. The old rows leave the document at once, so whoever walks its children
    // sees only the new ones. A row's own handler may be running this rebuild,
    // so the widgets are deleted later, never here; with their signals blocked
    // a field that loses its focus now does not commit a second time.
    const QList<QWidget*> old = views().inspectorDoc()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* w : old) w->blockSignals(true);
    if (QWidget* focus = QApplication::focusWidget(); focus && views().inspectorDoc()->isAncestorOf(focus)) {
        if (views().rootView())
            views().rootView()->setFocus(Qt::OtherFocusReason);
        else
            focus->clearFocus();
    }
    for (QWidget* w : old) {
        w->hide();
        w->setParent(nullptr);
        w->deleteLater();
    }

    // 2. The old page's actions go; a running one is kept alive by its caller.
    _actions.clear();
    views().setZoomLabel(nullptr);  // the ARRANGE header makes a new one

    // 3.-5. The page.
    zul::designer::RowKit k(*this, views().inspectorDoc());
    const bool arrange = panel() && panel()->arrangeMode();
    const std::size_t engineSlots = _engine ? _engine->slots().size() : 0;
    const zul::designer::InspectorPage page = zul::designer::choosePage(arrange, _inspectorTab, _selected, design(), engineSlots);
    zul::designer::buildPage(k, page, _selected);

    // 6. Never shorter than the scroll view, so a short page still fills it.
    const double viewHeight = views().inspectorScroll() ? views().inspectorScroll()->height() : 0;
    views().inspectorDoc()->resize(360, static_cast<int>(std::max(viewHeight, k.y + 30)));
}

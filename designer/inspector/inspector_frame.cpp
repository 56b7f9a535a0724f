// The inspector column's frame: teardown of the old rows, the choice of page
// and the document's height.
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QWidget>
#include <algorithm>

#include "core/engine/engine.h"
#include "designer/panel_editor/panel_editor.h"
#include "designer/app/ZULController.h"
#include "designer/app/main_views.h"
#include "designer/app/slot_numbers.h"
#include "designer/app/view_kit.h"
#include "designer/inspector/arrange_pages.h"
#include "designer/inspector/pages.h"
#include "designer/inspector/row_kit.h"

namespace app {

InspectorPage choosePage(bool arrange, InspectorTab tab, int selected, const zul::Json& design,
                         std::size_t engineSlots) {
    if (arrange) return InspectorPage::Arrange;
    switch (tab) {
        case InspectorTab::Edit:
            break;
        case InspectorTab::Presets:
            return InspectorPage::Presets;
        case InspectorTab::Export:
            return InspectorPage::Export;
        default:
            return InspectorPage::Nothing;
    }
    if (selected == -1) return InspectorPage::Input;
    if (selected == -2) return InspectorPage::Output;
    // `selected` counts positions in "slots"; the engine counts usable slots only.
    const int usable = selected >= 0 ? usableFromRaw(design, selected) : -1;
    if (usable >= 0 && static_cast<std::size_t>(usable) < engineSlots) return InspectorPage::Module;
    return InspectorPage::NoModule;
}

void noModulePage(RowKit& k) {
    k.noteRow("Click a module in the chain or on the panel to edit it.", 11.5, kMuted, 20);
    pluginSettingsRows(k);
}

}  // namespace app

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
    app::RowKit k(*this, views().inspectorDoc());
    const bool arrange = panel() && panel()->arrangeMode();
    const std::size_t engineSlots = _engine ? _engine->slots().size() : 0;
    switch (app::choosePage(arrange, _inspectorTab, _selected, design(), engineSlots)) {
        case app::InspectorPage::Input:
            app::ioPage(k, true);
            break;
        case app::InspectorPage::Output:
            app::ioPage(k, false);
            break;
        case app::InspectorPage::Module:
            app::modulePage(k, _selected, app::usableFromRaw(design(), _selected));
            break;
        case app::InspectorPage::NoModule:
            app::noModulePage(k);
            break;
        case app::InspectorPage::Presets:
            app::presetsPage(k);
            break;
        case app::InspectorPage::Export:
            app::exportPage(k);
            break;
        case app::InspectorPage::Arrange:
            app::arrangeColumn(k);
            break;
        case app::InspectorPage::Nothing:
            break;
    }

    // 6. Never shorter than the scroll view, so a short page still fills it.
    const double viewHeight = views().inspectorScroll() ? views().inspectorScroll()->height() : 0;
    views().inspectorDoc()->resize(360, static_cast<int>(std::max(viewHeight, k.y + 30)));
}

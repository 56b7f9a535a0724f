// The inspector column's choice of page, and the page built into the column.
#include "designer/inspector/arrange_pages.h"
#include "designer/inspector/pages.h"
#include "designer/inspector/row_kit.h"
#include "designer/kit/slot_numbers.h"

namespace zul::designer {

// Arrange mode wins over the tab, and the selection counts under the Edit tab alone. A tab number
// with no enumerator, such as tabOfSegment(4) gives, leads to Nothing.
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
    // The sign is tested before the cast, since -1 as a size_t would be huge. With two engine
    // slots, usable numbers 0 and 1 open the module page and 2 gives NoModule.
    if (usable >= 0 && static_cast<std::size_t>(usable) < engineSlots) return InspectorPage::Module;
    return InspectorPage::NoModule;
}

void noModulePage(RowKit& k) {
    k.noteRow("Click a module in the chain or on the panel to edit it.", 11.5, kMuted, 20);
    pluginSettingsRows(k);
}

// Expects a page from choosePage with the same `selected`, which matters for the Module page
// alone.
void buildPage(RowKit& k, InspectorPage page, int selected) {
    switch (page) {
        case InspectorPage::Input:
            ioPage(k, true);
            break;
        case InspectorPage::Output:
            ioPage(k, false);
            break;
        case InspectorPage::Module:
            // The page needs both numbers: the position in "slots" and the number among usable
            // slots, which differ once an unusable slot comes earlier.
            modulePage(k, selected, usableFromRaw(k.ctrl.design(), selected));
            break;
        case InspectorPage::NoModule:
            noModulePage(k);
            break;
        case InspectorPage::Presets:
            presetsPage(k);
            break;
        case InspectorPage::Export:
            exportPage(k);
            break;
        case InspectorPage::Arrange:
            arrangeColumn(k);
            break;
        case InspectorPage::Nothing:
            break;
    }
}

}  // namespace zul::designer

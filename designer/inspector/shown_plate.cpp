/*
 * Finds the colours a module is shown with, looking first among the bricks the panel has laid out
 * and then in the design's own slot entry.
 */
#include "designer/inspector/shown_plate.h"

#include "core/document/catalogue.h"
#include "designer/panel_editor/panel_editor.h"
#include "designer/inspector/inspector_edits.h"
#include "designer/kit/slot_numbers.h"

namespace zul::designer {

ShownPlate shownPlate(const InspectorEdits& c, int raw) {
    const zul::Json& slots = zul::darr(c.design(), "slots");
    if (raw < 0 || static_cast<std::size_t>(raw) >= slots.size()) return {};
    const zul::Json& slot = slots[static_cast<std::size_t>(raw)];
    // Bricks are matched by usable slot number, not by raw position; a negative number skips the
    // panel.
    const int usable = usableFromRaw(c.design(), raw);
    if (usable >= 0 && c.panel())
        for (const zul::ui::Brick& b : c.panel()->layout().bricks)
            if (b.slot == usable) return {b.color & 0xFFFFFF, b.ink & 0xFFFFFF};
    const zul::ModuleType* type = zul::findModuleType(zul::dstr(slot, "key"));
    return {zul::dcolor(slot, "color", type ? type->color : 0x555555), -1};
}

}  // namespace zul::designer

// Applying a library element to the design (a tile's click, a tile dropped on
// the panel, the automation run) and the plate colour rows' setter. Both
// change the design in one edit, without an engine rebuild.
#include <QMetaObject>
#include <QPointer>

#include "designer/app/ZULController.h"
#include "designer/arrange/apply_element_rules.h"

void ZULController::applyElement(const std::string& category, const std::string& name, const Json& target) {
    const Json targets = app::element::targetList(target, selection(), picked());
    if (category == "PICTURE") {
        if (target.is_null()) {
            applyPicture(name, targets);
            return;
        }
        // Only a drop names a target: the picture actions open dialogs, which
        // must not run inside the drop event, so they run once it has ended.
        const QPointer<ZULController> self(this);
        QMetaObject::invokeMethod(
            this,
            [self, name, targets] {
                if (self) self->applyPicture(name, targets);
            },
            Qt::QueuedConnection);
        return;
    }
    const app::element::Fit fit = app::element::fitTargets(design(), category, name, targets);
    if (fit.beep) dialogs().beep();
    // Nothing the modules offer: the design, its undo history and its saved state stay as they are.
    if (fit.refused) return;
    change([&](Json& design) { app::element::writeElement(design, category, name, fit.targets); }, Refresh::Inspector);
}

void ZULController::setPlateColor(int color, int slot, bool all) {
    change([&](Json& design) { app::element::writePlateColor(design, color, slot, all); }, Refresh::Inspector);
}

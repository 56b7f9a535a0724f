// Applying a library element to the design (a tile's click, a tile dropped on
// the panel, the automation run) and the plate colour rows' setter. Both
// change the design in one edit, without an engine rebuild.
#include <QMetaObject>
#include <QPointer>

#include "designer/arrange/apply_element_rules.h"
#include "designer/arrange/arrange_host.h"
#include "designer/arrange/element_library.h"
#include "designer/kit/dialogs.h"

void app::ElementLibrary::apply(const std::string& category, const std::string& name, const Json& target) {
    Json targets = app::element::targetList(target, _c.selection(), _c.picked());
    // A tile that would change nothing says why instead.
    if (const std::string why = app::element::tileRefusal(_c.design(), category, name, targets); !why.empty()) {
        _c.dialogs().beep();
        const app::element::Fit fit = app::element::fitTargets(_c.design(), category, name, targets);
        const std::string text = app::element::refusalText(_c.design(), category, name, fit);
        _c.showNotice(text.empty() ? name + ": " + why + "." : text);
        return;
    }
    if (category == "PICTURE") {
        if (name == "KEY OUT BACKGROUND") targets = app::element::keyOutTargets(_c.design(), targets);
        if (target.is_null()) {
            _c.applyPicture(name, targets);
            return;
        }
        // Only a drop names a target: the picture actions open dialogs, which
        // must not run inside the drop event, so they run once it has ended.
        const QPointer<ArrangeHost> self(&_c);
        QMetaObject::invokeMethod(
            &_c,
            [self, name, targets] {
                if (self) self->applyPicture(name, targets);
            },
            Qt::QueuedConnection);
        return;
    }
    const app::element::Fit fit = app::element::fitTargets(_c.design(), category, name, targets);
    if (fit.beep) {
        _c.dialogs().beep();
        _c.showNotice(app::element::refusalText(_c.design(), category, name, fit));
    }
    // Nothing the modules offer: the design, its undo history and its saved state stay as they are.
    if (fit.refused) return;
    _c.change([&](Json& design) { app::element::writeElement(design, category, name, fit.targets); },
              app::Refresh::Inspector);
}

void app::ElementLibrary::setPlateColor(int color, int slot, bool all) {
    _c.change([&](Json& design) { app::element::writePlateColor(design, color, slot, all); }, app::Refresh::Inspector);
}

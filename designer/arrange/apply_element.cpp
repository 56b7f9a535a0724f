// Applying a library element to the design (a tile's click, a tile dropped on
// the panel, the automation run) and the plate colour rows' setter. Both
// change the design in one edit, without an engine rebuild.
#include <QMetaObject>
#include <QPointer>

#include "designer/arrange/apply_element_rules.h"
#include "designer/arrange/arrange_host.h"
#include "designer/arrange/element_library.h"
#include "designer/kit/dialogs.h"

void zul::designer::ElementLibrary::apply(const std::string& category, const std::string& name, const Json& target) {
    Json targets = zul::designer::element::targetList(target, _c.selection(), _c.picked());
    // A tile that would change nothing says why instead.
    if (const std::string why = zul::designer::element::tileRefusal(_c.design(), category, name, targets); !why.empty()) {
        _c.dialogs().beep();
        const zul::designer::element::Fit fit = zul::designer::element::fitTargets(_c.design(), category, name, targets);
        const std::string text = zul::designer::element::refusalText(_c.design(), category, name, fit);
        _c.showNotice(text.empty() ? name + ": " + why + "." : text);
        return;
    }
    if (category == "PICTURE") {
        if (name == "KEY OUT BACKGROUND") targets = zul::designer::element::keyOutTargets(_c.design(), targets);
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
    const zul::designer::element::Fit fit = zul::designer::element::fitTargets(_c.design(), category, name, targets);
    if (fit.beep) {
        _c.dialogs().beep();
        _c.showNotice(zul::designer::element::refusalText(_c.design(), category, name, fit));
    }
    // Nothing the modules offer: the design, its undo history and its saved state stay as they are.
    if (fit.refused) return;
    _c.change([&](Json& design) { zul::designer::element::writeElement(design, category, name, fit.targets); },
              zul::designer::Refresh::Inspector);
}

void zul::designer::ElementLibrary::setPlateColor(int color, int slot, bool all) {
    _c.change([&](Json& design) { zul::designer::element::writePlateColor(design, color, slot, all); }, zul::designer::Refresh::Inspector);
}

// The controller's views held weakly, and the arrange selection, which the
// panel holds for itself and the inspector.

#include "designer/panel_editor/panel_editor.h"
#include "designer/app/ZULController.h"
#include "designer/app/main_views.h"
#include "designer/app/view_kit.h"

namespace {

const zul::Json& noPicks() {
    static const zul::Json none = zul::Json::array();
    return none;
}

const zul::Json& noPick() {
    static const zul::Json none;
    return none;
}

}  // namespace

app::MainViews& ZULController::views() const { return *_views; }
ZULPanel* ZULController::panel() const { return _views->panel(); }
zul::arrange::PanelEditor* ZULController::editor() const { return _views->editor(); }

const zul::Json& ZULController::picked() const { return panel() ? editor()->picked() : noPick(); }

const zul::Json& ZULController::selection() const {
    if (!panel() || !editor()->selection().is_array()) return noPicks();
    return editor()->selection();
}

void ZULController::setPicked(Json pick) {
    if (panel()) editor()->setPicked(std::move(pick));
}

void ZULController::setSelection(Json picks) {
    if (panel()) editor()->setSelection(picks.is_array() ? std::move(picks) : Json::array());
}

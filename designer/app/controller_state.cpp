// The controller's views held weakly, and the arrange selection, which the
// panel holds for itself and the inspector.
#include <QLabel>

#include "designer/panel_editor/panel_editor.h"
#include "designer/app/ZULController.h"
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

QLabel* ZULController::paletteTitle() const { return _palTitle; }
ZULDrawView* ZULController::overlay() const { return _overlay; }
ZULPassView* ZULController::hintView() const { return _hint; }
ZULPassView* ZULController::guideView() const { return _guide; }
ZULDrawView* ZULController::liftView() const { return _lift; }
QWidget* ZULController::pluginPreviewWindow() const { return _pvWin; }
ZULPanel* ZULController::pluginPreviewPanel() const { return _pvPanel; }
QWidget* ZULController::modulePreviewWindow() const { return _modPreviewWin; }
QLabel* ZULController::zoomLabel() const { return _zoomLabel; }
void ZULController::setZoomLabel(QLabel* label) { _zoomLabel = label; }

const zul::Json& ZULController::picked() const { return _panel ? _editor->picked() : noPick(); }

const zul::Json& ZULController::selection() const {
    if (!_panel || !_editor->selection().is_array()) return noPicks();
    return _editor->selection();
}

void ZULController::setPicked(Json pick) {
    if (_panel) _editor->setPicked(std::move(pick));
}

void ZULController::setSelection(Json picks) {
    if (_panel) _editor->setSelection(picks.is_array() ? std::move(picks) : Json::array());
}

// The controller's collaborators, and the arrange selection, which the panel
// holds for itself and the inspector.
#include "designer/app/controller_parts.h"
#include "designer/kit/view_kit.h"
#include "designer/panel_editor/panel_editor.h"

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

void ZULController::doExport(bool install, const std::optional<std::filesystem::path>& overwrite) {
    exportFront().start(install, overwrite);
}

app::MainViews& ZULController::views() const { return _parts->views; }
app::DocumentCommands& ZULController::document() const { return _parts->document; }
app::AutosaveFiles& ZULController::autosave() const { return _parts->autosave; }
app::AutomationRun& ZULController::automation() const { return _parts->automation; }
app::MainMenu& ZULController::menu() const { return _parts->menu; }
app::TopBar& ZULController::topBar() const { return _parts->topBar; }
app::Overlays& ZULController::overlays() const { return _parts->overlays; }
app::Transport& ZULController::transport() const { return _parts->transport; }
app::StartScreens& ZULController::startScreens() const { return _parts->startScreens; }
app::PreviewWindows& ZULController::previews() const { return _parts->previews; }
app::CloseUp& ZULController::closeUp() const { return _parts->closeUp; }
app::ChainCommands& ZULController::chain() const { return _parts->chain; }
app::PictureCommands& ZULController::pictures() const { return _parts->pictures; }
app::PresetCommands& ZULController::presets() const { return _parts->presets; }
app::ExportFront& ZULController::exportFront() const { return _parts->exportFront; }
app::ArrangeCommands& ZULController::arrangeCommands() const { return _parts->arrangeCommands; }
app::ArrangeTools& ZULController::arrangeTools() const { return _parts->arrangeTools; }
app::ElementLibrary& ZULController::elementLibrary() const { return _parts->elementLibrary; }
ZULPanel* ZULController::panel() const { return views().panel(); }
zul::arrange::PanelEditor* ZULController::editor() const { return views().editor(); }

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

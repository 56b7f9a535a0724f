// The controller's collaborators, and the arrange selection, which the panel
// holds for itself and the inspector.
#include "designer/app/controller_parts.h"
#include "designer/kit/view_kit.h"
#include "designer/panel_editor/panel_editor.h"

namespace {

// Gives the controller's methods access to the collaborators in _parts, and reads and writes the
// arrange selection through the panel editor. The controller keeps no copy of the selection: while
// there is no panel, reads return a shared empty value and writes are dropped. The accessors need
// _parts to be set, and panel() and editor() go through views() in turn.
const zul::Json& noPicks() {
    static const zul::Json none = zul::Json::array();
    return none;
}

// A default-constructed value, unlike the empty array of noPicks, since a single pick is not a
// list. Being static, it stays valid behind the reference that picked() returns.
const zul::Json& noPick() {
    static const zul::Json none;
    return none;
}

}  // namespace

void ZULController::doExport(bool install, const std::optional<std::filesystem::path>& overwrite) {
    exportFront().start(install, overwrite);
}

// These methods are const yet return references that can be changed, because a const unique_ptr
// does not make what it points to const.
zul::designer::MainViews& ZULController::views() const { return _parts->views; }
zul::designer::DocumentCommands& ZULController::document() const { return _parts->document; }
zul::designer::AutosaveFiles& ZULController::autosave() const { return _parts->autosave; }
zul::designer::AutomationRun& ZULController::automation() const { return _parts->automation; }
zul::designer::MainMenu& ZULController::menu() const { return _parts->menu; }
zul::designer::TopBar& ZULController::topBar() const { return _parts->topBar; }
zul::designer::Overlays& ZULController::overlays() const { return _parts->overlays; }
zul::designer::Transport& ZULController::transport() const { return _parts->transport; }
zul::designer::StartScreens& ZULController::startScreens() const { return _parts->startScreens; }
zul::designer::PreviewWindows& ZULController::previews() const { return _parts->previews; }
zul::designer::CloseUp& ZULController::closeUp() const { return _parts->closeUp; }
zul::designer::ChainCommands& ZULController::chain() const { return _parts->chain; }
zul::designer::PictureCommands& ZULController::pictures() const { return _parts->pictures; }
zul::designer::PresetCommands& ZULController::presets() const { return _parts->presets; }
zul::designer::ExportFront& ZULController::exportFront() const { return _parts->exportFront; }
zul::designer::ArrangeCommands& ZULController::arrangeCommands() const { return _parts->arrangeCommands; }
zul::designer::ArrangeTools& ZULController::arrangeTools() const { return _parts->arrangeTools; }
zul::designer::ElementLibrary& ZULController::elementLibrary() const { return _parts->elementLibrary; }
ZULPanel* ZULController::panel() const { return views().panel(); }
zul::designer::PanelEditor* ZULController::editor() const { return views().editor(); }

// Only the panel is tested before the editor is used, so the two must exist together.
const zul::Json& ZULController::picked() const { return panel() ? editor()->picked() : noPick(); }

const zul::Json& ZULController::selection() const {
    // Callers can loop over the result without checking it: with no panel, or a selection that is
    // not an array, they get an empty array.
    if (!panel() || !editor()->selection().is_array()) return noPicks();
    return editor()->selection();
}

void ZULController::setPicked(Json pick) {
    if (panel()) editor()->setPicked(std::move(pick));
}

void ZULController::setSelection(Json picks) {
    // Anything but an array clears the selection: a single object passed here is stored as an
    // empty list, not as a list of one.
    if (panel()) editor()->setSelection(picks.is_array() ? std::move(picks) : Json::array());
}

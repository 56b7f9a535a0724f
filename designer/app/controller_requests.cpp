// What the inspector, the arrange collaborators, the chain strip and the
// palette ask of the controller, handed on to the collaborator that does it.
#include "designer/app/ZULController.h"
#include "designer/app/chain_commands.h"
#include "designer/app/closeup.h"
#include "designer/app/controller_parts.h"
#include "designer/app/export_front.h"
#include "designer/app/main_views.h"
#include "designer/app/overlays.h"
#include "designer/app/picture_commands.h"
#include "designer/app/preset_commands.h"
#include "designer/app/preview_windows.h"
#include "designer/inspector/shown_plate.h"
#include "designer/kit/view_kit.h"

// Passes requests to the collaborator that carries them out, reached through accessors such as
// views(), chain() and pictures(), and hands its answer back unchanged. No state is kept and no
// argument is checked here, so range checks and refusals belong to the collaborator. The accessors
// read _parts, which is set only once every collaborator is constructed, so a collaborator's
// constructor must not call these methods.
QWidget* ZULController::inspectorDocument() const {
    return views().inspectorDoc();
}

void ZULController::resetParam(int raw, const std::string& key) {
    presets().resetParamSlot(raw, key);
}

void ZULController::applyPicture(const std::string& name, const Json& targets) {
    pictures().applyPicture(name, targets);
}

void ZULController::showNotice(const std::string& text) {
    overlays().showNotice(text);
}

void ZULController::setImagePos(int code, const std::string& field, const Json& value, double dx, double dy) {
    pictures().setImagePos(code, field, value, dx, dy);
}

void ZULController::keyOutPicture(int slot, const std::string& imageKey, bool on, double tolerance) {
    pictures().keyOutPicture(slot, imageKey, on, tolerance);
}

void ZULController::keyOutColour(int slot, const std::string& imageKey, std::optional<int> colour) {
    pictures().keyOutColour(slot, imageKey, colour);
}

// The picture goes into the design the caller passes by reference, which need not be the one the
// session holds.
std::optional<std::string> ZULController::importPicture(Json& design, const std::filesystem::path& file) {
    return pictures().importPicture(design, file);
}

void ZULController::recallPreset(int row) {
    presets().recallPreset(row);
}

bool ZULController::savePreset(const std::string& name) {
    return presets().savePreset(name);
}

// handleKey reaches the same chain().removeSlot for Delete and Backspace, passing the selected
// slot.
void ZULController::removeSlot(int raw) {
    chain().removeSlot(raw);
}

void ZULController::applyGridPrefs() {
    views().applyGridPrefs();
}

void ZULController::zoomStep(double factor) {
    views().zoomStep(factor);
}

void ZULController::zoomFit() {
    views().zoomFit();
}

void ZULController::setZoomLabel(QLabel* label) {
    views().setZoomLabel(label);
}

bool ZULController::exporting() const {
    return exportFront().exporting();
}

// A reference, not a copy: it must not outlive the controller, and a caller that wants to keep the
// text as it is now has to copy it.
const std::string& ZULController::exportLog() const {
    return exportFront().log();
}

// No collaborator is asked here: the free function shownPlate gets the controller itself and reads
// what it needs from it.
zul::designer::ShownPlate ZULController::plate(int raw) const {
    return zul::designer::shownPlate(*this, raw);
}

std::string ZULController::previewedModule() const {
    return previews().openModuleKey();
}

bool ZULController::addModule(const std::string& key, int index) {
    return chain().addModule(key, index);
}

void ZULController::moveSlot(int from, int to) {
    chain().moveSlot(from, to);
}

// The number is called usable here but raw in removeSlot and openCloseUp. Nothing converts between
// them, so the caller must pass the one each method names.
void ZULController::toggleSlot(int usable) {
    chain().toggleSlot(usable);
}

void ZULController::openCloseUp(int raw) {
    closeUp().open(raw);
}

void ZULController::closeCloseUp() {
    closeUp().close();
}

void ZULController::previewModule(const std::string& key) {
    previews().showModule(key);
}

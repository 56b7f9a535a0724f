// Controller members whose features are not built yet: each does nothing
// (or reports nothing), so every caller can already be wired. A feature's
// own file replaces its entries here.
#include "designer/app/ZULController.h"


// Stands in for controller requests about templates, previews, arranging and the inspector with
// bodies that read and change no controller state. Parameters stay unnamed because they are
// ignored. Requests that return something answer with a fixed value, such as an empty string, an
// empty object or zero, so a caller gets a usable result. A setter and its getter are therefore
// not linked here: what is set is not kept.
void ZULController::showRecipes(bool) {}
void ZULController::surprise() {}
void ZULController::showFormats() {}
void ZULController::newStrip(int) {}
void ZULController::setImagePos(int, const std::string&, const Json&, double, double) {}
void ZULController::keyOutPicture(int, const std::string&, bool, double) {}
void ZULController::applyPicture(const std::string&, const Json&) {}
void ZULController::showModulePreview(const std::string&) {}
std::string ZULController::openModulePreviewKey() const { return {}; }
void ZULController::closeModulePreview() {}
void ZULController::showPluginPreview() {}
void ZULController::fitPluginPreview() {}
bool ZULController::pluginPreviewVisible() const { return false; }

void ZULController::doExport(bool, const std::optional<std::filesystem::path>&) {}
void ZULController::automation() {}
void ZULController::pressInspectorButton(const std::string&, int, int) {}
void ZULController::fireInspectorControl(int) {}

void ZULController::setArrange(bool) {}
void ZULController::pickElement(const Json&) {}
std::string ZULController::pickName(const Json&) const { return {}; }
// True whatever is asked, so a caller that skips hidden elements skips none. The answer stays true
// even after setVisible was called with false for the same element.
bool ZULController::isVisible(const Json&) const { return true; }
void ZULController::setVisible(const Json&, bool) {}
void ZULController::rename(const std::string&, const std::string&) {}
void ZULController::setBrand(const std::string&) {}
// An empty object, not a null value, so a search for a key simply finds nothing.
ZULController::Json ZULController::arrFor(int, const std::string&) const { return Json::object(); }
void ZULController::setArr(int, const std::string&, const std::string&, const std::string&, double) {}
void ZULController::arrange(int, const std::string&, const Json&) {}
void ZULController::applyDeltas(const Json&) {}
void ZULController::presetSize(double, const Json&) {}
// -1 cannot be mistaken for a position counted from 0.
int ZULController::sizePresetOf(const Json&) const { return -1; }
void ZULController::alignSelection(const std::string&) {}
void ZULController::makeRoomFor(const Json&) {}
int ZULController::fixOverlaps(bool) { return 0; }
void ZULController::centerInContainer(bool) {}
void ZULController::autoLayout(const std::string&, Json&) {}
// The caller has to test for a picture before using one; nullopt is not an empty image.
std::optional<zul::gfx::Image> ZULController::previewOf(const Json&, zul::gfx::Size) { return std::nullopt; }

void ZULController::buildInspector() {}

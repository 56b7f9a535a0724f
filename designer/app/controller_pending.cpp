// Controller members whose features are not built yet: each does nothing
// (or reports nothing), so every caller can already be wired. A feature's
// own file replaces its entries here.
#include "designer/app/ZULController.h"

void ZULController::applyElement(const std::string&, const std::string&, const Json&) {}
void ZULController::setPlateColor(int, int, bool) {}
void ZULController::setArrTab(int tab) { _arrTab = tab; }
std::string ZULController::elementTargetText() const { return {}; }
double ZULController::buildElementLibraryAt(double y, double, double) { return y; }


// What the user sets on the main views: the palette's filter and the panel's grid.
#include <algorithm>

#include "designer/app/main_views.h"
#include "designer/app/palette_view.h"
#include "designer/app/services.h"
#include "designer/panel_editor/panel_editor.h"
#include "platform/settings/settings.h"

namespace zul::designer {

void MainViews::filterPalette(const std::string& text) {
    _palette->filter = text;
    layout();
    _palette->update();
}

void MainViews::applyGridPrefs() {
    zul::Settings& s = *_services.settings;
    double size = s.has("gridSize") ? s.number("gridSize") : 8.0;
    size = std::clamp(size, 2.0, 200.0);
    editor()->setGridShow(s.flag("gridShow", true));
    editor()->setGridSnap(s.flag("gridSnap", true));
    editor()->setGridSize(size);
    _panel->update();
}

}  // namespace zul::designer

// Guides dragged out of the rulers, and the rulers' redraw.
#include "core/panel/arrange/panel_editor.h"
#include "designer/app/ZULController.h"
#include "designer/app/ruler.h"

void ZULController::rulerGuide(int type, double pos, bool done) {
    if (!done) {
        _panel->setPendingGuide(type, pos);
        return;
    }
    _panel->setPendingGuide(0, 0);
    const zul::gfx::Size base = _panel->baseSize();
    if (!(pos >= 0) || (type == 1 && pos > base.w) || (type == 2 && pos > base.h) || (type != 1 && type != 2)) return;
    change(
        [&](Json& d) {
            Json guides = d.contains("guides") && d["guides"].is_object() ? d["guides"] : Json::object();
            const char* key = type == 1 ? "v" : "h";
            Json list = guides.contains(key) && guides[key].is_array() ? guides[key] : Json::array();
            list.push_back(pos);
            guides[key] = std::move(list);
            d["guides"] = std::move(guides);
        },
        Refresh::Inspector);
}

void ZULController::updateRulers() {
    if (!_rulerH || _rulerH->isHidden()) return;
    _rulerH->update();
    _rulerV->update();
}

// Guides dragged out of the rulers.
#include "designer/panel_editor/panel_editor.h"
#include "designer/app/ZULController.h"
#include "designer/app/ruler.h"

// Follows a guide while it is dragged and adds it to the design on release. Until done, only the
// editor's pending guide moves; on release that is cleared first, so a guide dropped off the panel
// leaves nothing behind.
void ZULController::rulerGuide(zul::GuideKind kind, double pos, bool done) {
    if (!done) {
        editor()->setPendingGuide(kind, pos);
        return;
    }
    editor()->setPendingGuide(zul::GuideKind::None, 0);
    const zul::gfx::Size base = panel()->baseSize();
    const bool vertical = kind == zul::GuideKind::Vertical;
    // Written as a negation so that NaN is refused too. With a base width of 600, a vertical guide
    // at 600 is kept and one at 601 is dropped.
    if (!(pos >= 0) || kind == zul::GuideKind::None || pos > (vertical ? base.w : base.h)) return;
    change(
        [&](Json& d) {
            Json guides = d.contains("guides") && d["guides"].is_object() ? d["guides"] : Json::object();
            const char* key = zul::guidesKey(kind);
            Json list = guides.contains(key) && guides[key].is_array() ? guides[key] : Json::array();
            list.push_back(pos);
            guides[key] = std::move(list);
            d["guides"] = std::move(guides);
        },
        Refresh::Inspector);
}


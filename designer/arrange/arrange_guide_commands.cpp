// Guides dragged out of the rulers.
#include "designer/arrange/arrange_host.h"
#include "designer/arrange/arrange_commands.h"
#include "designer/panel_editor/panel_editor.h"

namespace zul::designer {

// Previews a guide while it is dragged, and on release stores its position in the design's list
// for that kind. Each drag step only updates the editor's pending guide; the design is edited
// once, at the end.
void ArrangeCommands::rulerGuide(zul::GuideKind kind, double pos, bool done) {
    if (!done) {
        _c.editor()->setPendingGuide(kind, pos);
        return;
    }
    _c.editor()->setPendingGuide(zul::GuideKind::None, 0);
    const zul::gfx::Size base = _c.panel()->baseSize();
    const bool vertical = kind == zul::GuideKind::Vertical;
    // Written as a negation so that NaN is refused too; both panel edges still count as inside.
    if (!(pos >= 0) || kind == zul::GuideKind::None || pos > (vertical ? base.w : base.h)) return;
    _c.change(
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

}  // namespace zul::designer

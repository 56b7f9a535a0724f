// Pick labels, showing and hiding elements, and renaming the words on the panel.
#include <algorithm>

#include "core/face/slot_codes.h"
#include "core/panel/arrange_rules.h"
#include "designer/arrange/arrange_commands.h"
#include "designer/arrange/arrange_host.h"
#include "designer/arrange/arrange_picks.h"
#include "designer/kit/slot_numbers.h"

using zul::designer::Refresh;

std::string zul::designer::ArrangeCommands::pickName(const Json& pick) const {
    return zul::designer::pickLabel(_c.design(), pick);
}

bool zul::designer::ArrangeCommands::isVisible(const Json& pick) const {
    return zul::designer::pickShown(_c.design(), pick);
}

void zul::designer::ArrangeCommands::setVisible(const Json& pick, bool on) {
    const zul::designer::PickRef p = zul::designer::readPick(pick);
    if (!on && p.type == "control") {
        // The control leaves the panel at its default; the edit harvests that value.
        const int raw = zul::designer::rawFromUsable(_c.design(), p.slot);
        if (raw >= 0) _c.resetParam(raw, p.key);
    }
    _c.change([&](Json& d) { zul::designer::showPick(d, pick, on); }, Refresh::None);
    if (!on) {
        if (_c.picked() == pick)
            _c.setPicked(p.slot < 0 || p.type == "text" ? zul::ui::pickOf("panel") : zul::ui::slotPick("module", p.slot));
        // What is no longer shown leaves the selection, so that nudges and the
        // alignment tools stop moving it.
        Json kept = _c.selection();
        kept.erase(std::remove(kept.begin(), kept.end(), pick), kept.end());
        _c.setSelection(std::move(kept));
    }
    _c.buildInspector();
}

void zul::designer::ArrangeCommands::rename(const std::string& path, const std::string& text) {
    if (path == "brand") return setBrand(text);
    _c.change([&](Json& d) { zul::designer::renameAt(d, path, text); },
              refreshIf(zul::designer::renameNeedsEngine(path), Refresh::Rebuild) | Refresh::Inspector);
}

void zul::designer::ArrangeCommands::setBrand(const std::string& text) {
    // Stored as typed: its readers (top bar, maker code, name-clash check) take it as it is.
    _c.change([&](Json& d) { d["brand"] = text; }, Refresh::Inspector);
}

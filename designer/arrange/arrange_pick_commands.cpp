// Arrange mode on and off, the current pick and selection, pick labels,
// showing and hiding elements, and renaming the words on the panel.
#include <algorithm>

#include "core/face/slot_codes.h"
#include "designer/app/preset_commands.h"
#include "designer/panel_editor/panel_editor.h"
#include "core/panel/arrange_rules.h"
#include "designer/app/ZULController.h"
#include "designer/app/overlays.h"
#include "designer/app/closeup.h"
#include "designer/app/arrange_commands.h"
#include "designer/app/main_views.h"
#include "designer/app/chain_view.h"
#include "designer/app/segmented.h"
#include "designer/app/slot_numbers.h"
#include "designer/app/view_kit.h"
#include "designer/arrange/arrange_picks.h"

using app::Refresh;

void ZULController::setArrange(bool on) {
    closeUp().close();
    views().applyGridPrefs();
    panel()->setArrangeMode(on);
    editor()->setImageEditSlot(zul::kNoSlot);  // any picture placing stops
    views().layout();
    setPicked(nullptr);
    setSelection(Json::array());
    if (views().tabs()) views().tabs()->setVisible(true);
    if (views().topBar()) views().topBar()->update();
    overlays().updateGuide();  // the onboarding guide stays away in arrange mode
    buildInspector();
}

void ZULController::pickElement(const Json& pick) {
    const app::PickRef p = app::readPick(pick);
    if (editor()->imageEditSlot() != p.slot) editor()->setImageEditSlot(zul::kNoSlot);
    setPicked(pick.is_object() ? pick : Json());
    const bool alone = p.type == "module" || p.type == "panel" || p.type == "headerbar" || p.type == "io";
    setSelection(pick.is_object() && !alone ? Json::array({pick}) : Json::array());
    if (p.slot >= zul::kOutputSlot) {
        // Picks count usable slots; the selection is a position in "slots".
        if (p.slot >= 0) {
            const int raw = app::rawFromUsable(design(), p.slot);
            _selected = raw >= 0 ? raw : zul::kNoSlot;
        } else {
            _selected = p.slot;
        }
        if (views().chainView()) views().chainView()->update();
    }
    buildInspector();
}

std::string app::ArrangeCommands::pickName(const Json& pick) const {
    return app::pickLabel(_c.design(), pick);
}

bool app::ArrangeCommands::isVisible(const Json& pick) const {
    return app::pickShown(_c.design(), pick);
}

void app::ArrangeCommands::setVisible(const Json& pick, bool on) {
    const app::PickRef p = app::readPick(pick);
    if (!on && p.type == "control") {
        // The control leaves the panel at its default; the edit harvests that value.
        const int raw = app::rawFromUsable(_c.design(), p.slot);
        if (raw >= 0) _c.presets().resetParamSlot(raw, p.key);
    }
    _c.change([&](Json& d) { app::showPick(d, pick, on); }, Refresh::None);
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

void app::ArrangeCommands::rename(const std::string& path, const std::string& text) {
    if (path == "brand") return setBrand(text);
    _c.change([&](Json& d) { app::renameAt(d, path, text); },
              refreshIf(app::renameNeedsEngine(path), Refresh::Rebuild) | Refresh::Inspector);
}

void app::ArrangeCommands::setBrand(const std::string& text) {
    // Stored as typed: its readers (top bar, maker code, name-clash check) take it as it is.
    _c.change([&](Json& d) { d["brand"] = text; }, Refresh::Inspector);
}

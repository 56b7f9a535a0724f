// The controller's arrange mode: turning it on and off, and picking an
// element (which also selects the element's module).
#include "core/face/slot_codes.h"
#include "core/panel/arrange_rules.h"
#include "designer/app/ZULController.h"
#include "designer/app/chain_view.h"
#include "designer/app/closeup.h"
#include "designer/app/main_views.h"
#include "designer/app/overlays.h"
#include "designer/arrange/arrange_picks.h"
#include "designer/kit/segmented.h"
#include "designer/kit/slot_numbers.h"
#include "designer/kit/view_kit.h"
#include "designer/panel_editor/panel_editor.h"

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
    const zul::designer::PickRef p = zul::designer::readPick(pick);
    if (editor()->imageEditSlot() != p.slot) editor()->setImageEditSlot(zul::kNoSlot);
    setPicked(pick.is_object() ? pick : Json());
    const bool alone = p.type == "module" || p.type == "panel" || p.type == "headerbar" || p.type == "io";
    setSelection(pick.is_object() && !alone ? Json::array({pick}) : Json::array());
    if (p.slot >= zul::kOutputSlot) {
        // Picks count usable slots; the selection is a position in "slots".
        if (p.slot >= 0) {
            const int raw = zul::designer::rawFromUsable(design(), p.slot);
            _selected = raw >= 0 ? raw : zul::kNoSlot;
        } else {
            _selected = p.slot;
        }
        if (views().chainView()) views().chainView()->update();
    }
    buildInspector();
}

/*
 * Changes the chain in two ways. Adding, moving and removing go through the owner's change(),
 * which gets a function that edits the design's "slots" array and sets the selection inside the
 * same edit. Powering a module writes a parameter of the live engine instead, then tells the
 * session and repaints the views. The two ways count differently: the edits take positions in
 * "slots", the power switch a position in the engine's own slot list.
 */
#include "designer/app/chain_commands.h"

#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <optional>

#include "core/document/qt/design_new.h"
#include "core/document/design_limits.h"
#include "core/document/usable_slots.h"
#include "core/engine/engine.h"
#include "core/face/slot_codes.h"
#include "designer/app/chain_view.h"
#include "designer/app/closeup.h"
#include "designer/app/main_views.h"
#include "designer/app/overlays.h"
#include "designer/app/palette_view.h"
#include "designer/app/top_bar.h"
#include "designer/kit/view_kit.h"
#include "designer/app/services.h"
#include "designer/session/design_session.h"

namespace zul::designer {

bool ChainCommands::addModule(const std::string& key, int index) {
    // Refused before any edit: a key the catalogue does not know, or a full chain.
    if (!zul::findModuleType(key)) return false;
    if (static_cast<int>(zul::designSlots(_session.design()).size()) >= static_cast<int>(zul::kMaxSlots)) {
        _services.dialogs->beep();
        _overlays.showNotice(ZULPaletteView::kChainFull);
        return false;
    }
    _r.change(
        [&](zul::Json& d) {
            std::optional<zul::Json> slot = makeSlot(d, key);
            if (!slot) return;
            if (!d["slots"].is_array()) d["slots"] = zul::Json::array();
            zul::Json& slots = d["slots"];
            const int n = static_cast<int>(slots.size());
            // Past-the-end and negative positions both append: with 3 modules, -1 and 7 become 3,
            // while 1 inserts between the first and the second.
            const int i = index < 0 || index > n ? n : index;
            slots.insert(slots.begin() + i, std::move(*slot));
            _r.setSelectedOnly(i);
        },
        Refresh::Rebuild);
    _r.showInspectorPage(InspectorTab::Edit);
    _views.chainScroll()->horizontalScrollBar()->setValue(
        _views.chainScroll()->horizontalScrollBar()->maximum());
    return true;
}

void ChainCommands::moveSlot(int from, int to) {
    // A close-up showing during the move shows the moved module after it.
    const bool lifted = _closeUp.view();
    _r.change(
        [&](zul::Json& d) {
            zul::Json& slots = d["slots"];
            if (!slots.is_array() || from < 0 || from >= static_cast<int>(slots.size())) return;
            zul::Json moved = std::move(slots[static_cast<std::size_t>(from)]);
            slots.erase(slots.begin() + from);
            // `to` counts positions with the moved module already taken out. From A B C D, moving
            // 0 to 2 leaves B C D and gives B C A D; the upper bound is the shortened size, which
            // appends.
            const int at = std::clamp(to, 0, static_cast<int>(slots.size()));
            slots.insert(slots.begin() + at, std::move(moved));
            _r.setSelectedOnly(at);
        },
        Refresh::Rebuild | Refresh::Inspector);
    if (lifted) _closeUp.open(_r.selected());
}

void ChainCommands::removeSlot(int index) {
    _r.change(
        [&](zul::Json& d) {
            zul::Json& slots = d["slots"];
            if (slots.is_array() && index >= 0 && index < static_cast<int>(slots.size()))
                slots.erase(slots.begin() + index);
            // The selection is cleared even when the index matched no slot; after a removal the
            // later modules stand one position lower, so a kept number could mean another module.
            _r.setSelectedOnly(zul::kNoSlot);
        },
        Refresh::Rebuild | Refresh::Inspector);
}

void ChainCommands::toggleSlot(int usableSlot) {
    zul::Engine* const engine = _r.engine().get();
    if (!engine || usableSlot < 0 || static_cast<std::size_t>(usableSlot) >= engine->slots().size()) return;
    const int on = engine->slots()[static_cast<std::size_t>(usableSlot)].onIndex;
    // A slot whose switch index lies outside the engine's parameters cannot be powered, so nothing
    // changes.
    if (on < 0 || on >= engine->paramCount()) return;
    // The switch is a float that counts as on from 0.5 upwards: 0.5 becomes 0, 0.49 becomes 1.
    engine->setValue(on, engine->value(on) >= 0.5f ? 0.0f : 1.0f);
    // Not an edit; the design and the autosave follow.
    _session.valuesChanged();
    if (_views.topBar()) _views.topBar()->update();
    if (_views.chainView()) _views.chainView()->update();
}

}  // namespace zul::designer

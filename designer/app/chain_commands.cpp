#include "designer/app/chain_commands.h"

#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <optional>

#include "core/document/qt/design_new.h"
#include "core/document/usable_slots.h"
#include "core/engine/engine.h"
#include "core/face/slot_codes.h"
#include "designer/app/ZULController.h"
#include "designer/app/chain_view.h"
#include "designer/app/closeup.h"
#include "designer/app/main_views.h"
#include "designer/app/overlays.h"
#include "designer/app/palette_view.h"
#include "designer/app/top_bar.h"
#include "designer/kit/view_kit.h"

namespace app {

bool ChainCommands::addModule(const std::string& key, int index) {
    // Refused before any edit: a key the catalogue does not know, or a full chain.
    if (!zul::findModuleType(key)) return false;
    if (static_cast<int>(zul::designSlots(_c.design()).size()) >= ZULController::kMaxSlots) {
        _c.dialogs().beep();
        _c.overlays().showNotice(ZULPaletteView::kChainFull);
        return false;
    }
    _c.change(
        [&](zul::Json& d) {
            std::optional<zul::Json> slot = makeSlot(d, key);
            if (!slot) return;
            if (!d["slots"].is_array()) d["slots"] = zul::Json::array();
            zul::Json& slots = d["slots"];
            const int n = static_cast<int>(slots.size());
            const int i = index < 0 || index > n ? n : index;
            slots.insert(slots.begin() + i, std::move(*slot));
            _c.setSelectedOnly(i);
        },
        Refresh::Rebuild);
    _c.showInspectorPage(InspectorTab::Edit);
    _c.views().chainScroll()->horizontalScrollBar()->setValue(
        _c.views().chainScroll()->horizontalScrollBar()->maximum());
    return true;
}

void ChainCommands::moveSlot(int from, int to) {
    // A close-up showing during the move shows the moved module after it.
    const bool lifted = _c.closeUp().view();
    _c.change(
        [&](zul::Json& d) {
            zul::Json& slots = d["slots"];
            if (!slots.is_array() || from < 0 || from >= static_cast<int>(slots.size())) return;
            zul::Json moved = std::move(slots[static_cast<std::size_t>(from)]);
            slots.erase(slots.begin() + from);
            const int at = std::clamp(to, 0, static_cast<int>(slots.size()));
            slots.insert(slots.begin() + at, std::move(moved));
            _c.setSelectedOnly(at);
        },
        Refresh::Rebuild | Refresh::Inspector);
    if (lifted) _c.closeUp().open(_c.selected());
}

void ChainCommands::removeSlot(int index) {
    _c.change(
        [&](zul::Json& d) {
            zul::Json& slots = d["slots"];
            if (slots.is_array() && index >= 0 && index < static_cast<int>(slots.size()))
                slots.erase(slots.begin() + index);
            _c.setSelectedOnly(zul::kNoSlot);
        },
        Refresh::Rebuild | Refresh::Inspector);
}

void ChainCommands::toggleSlot(int usableSlot) {
    zul::Engine* const engine = _c.engine().get();
    if (!engine || usableSlot < 0 || static_cast<std::size_t>(usableSlot) >= engine->slots().size()) return;
    const int on = engine->slots()[static_cast<std::size_t>(usableSlot)].onIndex;
    if (on < 0 || on >= engine->paramCount()) return;
    engine->setValue(on, engine->value(on) >= 0.5f ? 0.0f : 1.0f);
    // Not an edit; the design and the autosave follow.
    _c.session().valuesChanged();
    if (_c.views().topBar()) _c.views().topBar()->update();
    if (_c.views().chainView()) _c.views().chainView()->update();
}

}  // namespace app

// The selection, the inspector's tabs and its action objects.
#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/document/design_file.h"
#include "core/document/design_io.h"
#include "core/document/qt/design_new.h"
#include "core/document/usable_slots.h"
#include "core/engine/engine.h"
#include "core/face/slot_codes.h"
#include "designer/panel_editor/panel_editor.h"
#include "designer/app/ZULController.h"
#include "designer/app/overlays.h"
#include "designer/app/closeup.h"
#include "designer/app/main_views.h"
#include "designer/app/chain_view.h"
#include "designer/app/palette_view.h"
#include "designer/kit/segmented.h"
#include "designer/kit/slot_numbers.h"
#include "designer/kit/view_kit.h"
#include "platform/settings/settings.h"

namespace fs = std::filesystem;

void ZULController::select(int index) {
    // The selection stays a position in "slots", even when the panel has no usable slot for it.
    _selected = index;
    int shown = index;
    // The panel counts usable slots only: if entry 1 of "slots" is unusable, position 2 is usable
    // slot 1. Negative slot codes stand for no position, so they pass through unconverted.
    if (index >= 0) {
        const int usable = zul::designer::usableFromRaw(design(), index);
        shown = usable >= 0 ? usable : zul::kNoSlot;
    }
    panel()->setSelectedSlot(shown);
    if (views().chainView()) views().chainView()->update();
    // The inspector keeps the page the user chose; it shows the new selection there.
    buildInspector();
}

void ZULController::tabChanged(int segment) {
    _inspectorTab = zul::designer::tabOfSegment(segment);
    buildInspector();
    overlays().updateGuide();
}

void ZULController::showInspectorPage(zul::designer::InspectorTab tab) {
    _inspectorTab = tab;
    // Here the page is chosen by code, so the tab control has to be moved to match; in tabChanged
    // the segment comes in as the argument.
    views().tabs()->setSelected(zul::designer::segmentOfTab(tab));
    buildInspector();
}

ZULAction* ZULController::act(std::function<void(QObject* sender)> block) {
    // The list owns the action, and buildInspector clears it, so the returned pointer is good only
    // until the next rebuild of the inspector.
    _actions.push_back(std::make_shared<ZULAction>(std::move(block)));
    return _actions.back().get();
}

// The edit mode's own presses and their drags: placing a picture by
// dragging it, dragging the design's guides, moving and scaling the strip's
// master lamp, starting an inline rename with a double-click and selecting a
// module. Every change leaves through a callback; the design is not touched.
#include <algorithm>
#include <cstdio>

#include "core/document/design_limits.h"
#include "core/draw/controls/power.h"
#include "designer/panel_editor/panel_editor.h"
#include "core/panel/arrange_rules.h"
#include "core/face/wear.h"
#include "core/face/slot_codes.h"

using Editor = zul::designer::PanelEditor;
using zul::GuideKind;
using zul::gfx::Point;
using zul::gfx::Rect;
using zul::ui::Brick;
using zul::ui::Ctl;

namespace {


}  // namespace

// --- pictures ----------------------------------------------------------------------

bool Editor::rackPictureGrab(Point p) {
    // press() tries this before it looks at arrange mode, so the rack picture can be dragged
    // outside that mode too. The press must land on a brick with a slot of 0 or more; bricks with
    // negative slots do not count.
    if (_imageEditSlot != zul::kRackPictureSlot) return false;
    const bool onModule =
        std::ranges::any_of(layout().bricks, [p](const Brick& b) { return b.slot >= 0 && b.rect.contains(p); });
    if (!onModule) return false;
    beginPictureDrag(zul::kRackPictureSlot, p);
    return true;
}

bool Editor::pictureGrab(Point p) {
    if (_imageEditSlot == zul::kNoSlot) return false;
    // Each picture slot has its own grab area: the strip's rectangle, everything below the header,
    // or the brick that carries the slot. With kNoSlot nothing is being edited, and the early
    // return lets the press go on to guides and lamp.
    const bool grabbed =
        (_imageEditSlot == zul::kStripPictureSlot && layout().stripOn && layout().stripR.contains(p)) ||
        (_imageEditSlot == zul::kPanelPictureSlot && p.y > layout().strip + layout().headerH) ||
        std::ranges::any_of(layout().bricks, [&](const Brick& b) { return b.slot == _imageEditSlot && b.rect.contains(p); });
    if (grabbed) beginPictureDrag(_imageEditSlot, p);
    return grabbed;
}

// The slot and offset of the drag live in zul::ui globals, not in the editor, so only one picture
// drag can be described at a time.
void Editor::beginPictureDrag(int slot, Point p) {
    _imgDrag = true;
    _imgStart = p;
    zul::ui::gImgDragSlot = slot;
    zul::ui::gImgDragD = {};
}

void Editor::pictureDrag(Point p) {
    // The offset is taken from the press point and not from the previous move, so rounding errors
    // do not add up over a long drag.
    zul::ui::gImgDragD = zul::ui::roundPoint(p - _imgStart);
    invalidateCache();
}

void Editor::pictureUp() {
    _imgDrag = false;
    // Slot and offset are copied before the globals are reset, so the callback runs with the drag
    // already ended. A zero offset, as after a plain click, is not reported.
    const Point d = zul::ui::gImgDragD;
    const int slot = zul::ui::gImgDragSlot;
    zul::ui::gImgDragSlot = zul::kNoSlot;
    zul::ui::gImgDragD = {};
    if (d != Point{}) zul::ui::callOut(onImageMove, slot, d.x, d.y);
    invalidateCache();
}

// --- guides --------------------------------------------------------------------------

bool Editor::guideGrab(Point p) {
    GuideKind kind = GuideKind::None;
    int index = -1;
    if (!guideAt(p, kind, index)) return false;
    // Type and index together mark a guide drag, which drag() and release() test for. While they
    // are set, the overlay leaves out the stored guide and draws one at _pgPos.
    _pgType = kind;
    _gdIndex = index;
    _pgPos = kind == GuideKind::Vertical ? p.x : p.y;
    update();
    return true;
}

void Editor::guideDrag(Point p) {
    _pgPos = std::round(_pgType == GuideKind::Vertical ? p.x : p.y);
    update();
}

void Editor::guideUp() {
    // The edit is made on a copy, and the callback receives the complete guides object with both
    // directions, not just the moved guide.
    Json guides = zul::ddict(design(), "guides");
    const char* key = zul::guidesKey(_pgType);
    Json list = zul::darr(guides, key);
    // An index past the end of the list leaves the list as it was. On a panel 800 wide, a vertical
    // guide at 0 or 800 is kept, while one at -1 or 801 is erased.
    if (_gdIndex < static_cast<int>(list.size())) {
        const double limit = _pgType == GuideKind::Vertical ? layout().W : layout().H;
        if (_pgPos < 0 || _pgPos > limit)  // dragged off the panel: deleted
            list.erase(static_cast<std::size_t>(_gdIndex));
        else
            list[static_cast<std::size_t>(_gdIndex)] = _pgPos;
    }
    guides[key] = std::move(list);
    // The drag state is cleared before the callback, so code that it triggers no longer sees a
    // guide drag.
    _pgType = GuideKind::None;
    _gdIndex = -1;
    zul::ui::callOut(onGuidesChanged, std::move(guides));
    update();
}

// --- the strip's master lamp --------------------------------------------------------------

bool Editor::masterLampGrab(Point p, bool firstClick) {
    if (!_view->masterLampHit(p, 4)) return false;
    if (firstClick) _view->setFocus(Qt::MouseFocusReason);
    const Json pick = zul::ui::pickOf("masterlamp");
    // Pick and selection are set before the callback, so a handler that asks the editor for them
    // gets the lamp.
    setPicked(pick);
    setSelection(Json::array({pick}));
    invalidateCache();
    zul::ui::callOut(onPickElement, pick);
    _mlDrag = true;
    _mlStart = p;
    _mlD = {};
    _mlS = 1;
    const Rect lamp = zul::ui::hw::powerHit(layout().stripPower.c_str(), layout().stripLamp, layout().stripLampScale);
    // The corner tested is the one where the overlay centres its handle, on the lamp's box grown
    // by 2. A press within 8 units of it scales; elsewhere on the lamp, or when this is not a
    // first click, the drag moves it.
    _mlResize = firstClick && zul::ui::distance(p, zul::ui::farCorner(zul::ui::grown(lamp, 2))) <= 8;
    return true;
}

void Editor::masterLampDrag(Point p, bool free) {
    const double base = layout().stripLampScale;
    if (_mlResize) {
        // Travel to the right and down is added up, and 60 units add one whole base scale: with
        // base 1, 30 right and 15 down give 1 + 45 / 60 = 1.75. The clamp bounds the resulting
        // scale, while _mlS holds its ratio to the base, because the drawing code multiplies the
        // two.
        const double s = std::clamp(base * (1 + ((p.x - _mlStart.x) + (p.y - _mlStart.y)) / 60), 0.4, 4.0);
        _mlS = s / base;
    } else {
        // Leaves no arrange drag set while snapCenter runs for the lamp.
        _arrKind = zul::DragKind::None;
        _arrB = -1;
        // The wanted position is what gets snapped; only its distance from the laid-out lamp is
        // stored, which the overlay and rectForPick add.
        const Point c = layout().stripLamp + (p - _mlStart);
        _mlD = zul::ui::roundPoint(snapCenter(c, free) - layout().stripLamp);
    }
    update();
}

void Editor::masterLampUp() {
    _mlDrag = false;
    _guides.clear();
    if (_mlResize) {
        _mlResize = false;
        const double s = zul::ui::round2(layout().stripLampScale * _mlS);
        _mlS = 1;
        // The callback gets the absolute scale, not the ratio. A difference of 0.005 or less
        // counts as no change.
        if (std::abs(s - layout().stripLampScale) > 0.005) zul::ui::callOut(onMasterScale, s);
    } else {
        const Point d = _mlD;
        _mlD = {};
        if (d != Point{}) {
            // The drag is added to the stored offset, with a missing coordinate counting as 0: a
            // stored x of 10 and a drag of 5 report 15.
            const Json& pos = zul::ddict(design(), "stripLampPos");
            zul::ui::callOut(onMoveMaster, zul::dnum(pos, "x", 0) + d.x, zul::dnum(pos, "y", 0) + d.y);
        }
    }
    update();
}

// --- rename and module selection ----------------------------------------------------------

bool Editor::renameAt(Point p) {
    // The first hit wins, so where areas overlap, texts come before header items, and those before
    // brick titles and control labels.
    const Json& d = design();
    const Json& texts = zul::darr(d, "texts");
    for (std::size_t i = 0; i < zul::textCount(d); ++i) {
        const Rect r = _view->textRect(i);
        if (!zul::ui::grown(r, 3).contains(p)) continue;
        char path[32];
        std::snprintf(path, sizeof path, "text.%zu", i);
        beginEdit(path, r, zul::dstr(texts[i], "text"), 12);
        return true;
    }
    // Each key serves both as the edit path and as the design field that supplies the current
    // text. The brand takes part only while the strip is on, which is the default when the design
    // does not say.
    const struct {
        bool on;
        const Rect& r;
        const char* key;
        double size;
    } header[] = {{zul::dbool(d, "strip", true), layout().brandRect, "brand", 12},
                  {true, layout().nameRect, "name", 18},
                  {true, layout().subRect, "subtitle", 10}};
    for (const auto& item : header) {
        if (!item.on || !item.r.contains(p)) continue;
        beginEdit(item.key, item.r, zul::dstr(d, item.key), item.size);
        return true;
    }
    for (const Brick& b : layout().bricks) {
        if (b.titleRect.contains(p)) {
            beginEdit(b.titlePath, b.titleRect, b.title, 11);
            return true;
        }
        for (const Ctl& k : b.ctls) {
            if (!k.labelRect.inset(0, -2).contains(p)) continue;
            beginEdit(k.path, k.labelRect, k.label, 9);
            return true;
        }
    }
    return false;
}

void Editor::selectSlotAt(Point p) {
    const int slot = _view->slotAt(p);
    // Without a listener the view's own selected slot is left alone too, so the two cannot drift
    // apart here.
    if (slot == zul::kNoBrickSlot || !onSelectSlot) return;
    _view->setSelectedSlot(slot);
    zul::ui::callOut(onSelectSlot, slot);
    invalidateCache();
}

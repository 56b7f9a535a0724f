// Picks: the list of pickable elements, the pick of the element being
// dragged, picking by press, and a pick's rectangle, container, spacing box
// and the arrangement offsets that put it at a wanted rectangle.
#include <algorithm>

#include "core/document/design_limits.h"
#include "core/draw/controls/power.h"
#include "core/face/drag_kind.h"
#include "core/face/slot_codes.h"
#include "designer/panel_editor/panel_editor.h"
#include "core/panel/arrange_rules.h"
#include "core/panel/layout_pass.h"

using Editor = zul::designer::PanelEditor;
using zul::gfx::Point;
using zul::gfx::Rect;
using zul::ui::Brick;
using zul::ui::Ctl;

namespace {

// The pointer leads into the layout's own brick list, so it must not be kept across a new layout.
// If several bricks share the slot, the first one is returned.
const Brick* brickWithSlot(const zul::ui::Layout& L, int slot) {
    const auto b = std::ranges::find_if(L.bricks, [slot](const Brick& x) { return x.slot == slot; });
    return b == L.bricks.end() ? nullptr : &*b;
}

// Compares akey, the same key that controlPick stores, so a pick finds its control by key and not
// by position. Returns null when the brick has no such control.
const Ctl* ctlWithKey(const Brick& b, std::string_view key) {
    const auto c = std::ranges::find_if(b.ctls, [key](const Ctl& x) { return x.akey == key; });
    return c == b.ctls.end() ? nullptr : &*c;
}

// The same powerHit call as in the overlay, so a picked lamp's rectangle agrees with the frame
// drawn round it, apart from the overlay's margin of 2.
Rect lampRect(const Brick& b) {
    return zul::ui::hw::powerHit(b.powerStyle.c_str(), b.powerPt, b.powerScale);
}

}  // namespace

// The parts are collected under the conditions by which the overlay frames them, except that
// hidden texts are left out and titles need a slot of 0 or more. Modules, the bars, the panel and
// the master lamp are not listed.
zul::Json Editor::allPicks() const {
    using namespace zul::ui;
    Json picks = Json::array();
    for (const auto& item : _view->headerItems()) picks.push_back(keyPick("header", item.first));
    for (int i = 0; i < _view->devGroupCount(); ++i) picks.push_back(keyPick("devgroup", _view->devGroupKey(i)));
    const Json& texts = zul::darr(design(), "texts");
    // A text's pick holds its index in the design's list, so skipping a hidden one does not
    // renumber the rest: with the second of three hidden, the picks are 0 and 2.
    for (std::size_t i = 0; i < zul::textCount(design()); ++i)
        if (!zul::dbool(texts[i], "hidden", false)) picks.push_back(textPick(i));
    for (const Brick& b : layout().bricks) {
        for (const Ctl& k : b.ctls) picks.push_back(controlPick(b.slot, k.akey));
        if (b.meterPid >= 0) picks.push_back(slotPick("meter", b.slot));
        if (b.powerPid >= 0 && !b.powerHidden) picks.push_back(slotPick("lamp", b.slot));
        // The logo stands in for the title, so a brick yields at most one of the two.
        if (_view->logoOn(b))
            picks.push_back(slotPick("logo", b.slot));
        else if (!b.titleHidden && b.slot >= 0)
            picks.push_back(slotPick("title", b.slot));
    }
    return picks;
}

zul::Json Editor::currentPick() const {
    using namespace zul::ui;
    // Translates the state of the arrange drag into a pick. Texts, header items and device groups
    // come first because they belong to no brick and leave _arrB unused.
    switch (_arrKind) {
        case zul::DragKind::TextMove:
            return textPick(static_cast<std::size_t>(std::max(_arrC, 0)));
        case zul::DragKind::HeaderMove:
        case zul::DragKind::HeaderScale:
            return keyPick("header", _arrKey);
        case zul::DragKind::DeviceGroupMove:
            return keyPick("devgroup", _view->devGroupKey(_arrC));
        default:
            break;
    }
    // Null means that nothing pickable is being dragged, or that the brick index no longer fits
    // the layout. reportPick() and pickAtPoint() both check for it.
    if (!zul::isBrickPart(_arrKind) || _arrB < 0 || _arrB >= static_cast<int>(layout().bricks.size())) return nullptr;
    const Brick& b = layout().bricks[static_cast<std::size_t>(_arrB)];
    switch (_arrKind) {
        case zul::DragKind::ControlMove:
        case zul::DragKind::ControlResize: {
            // A control index outside the brick gives a pick with an empty key instead of reading
            // past the list.
            const bool known = _arrC >= 0 && _arrC < static_cast<int>(b.ctls.size());
            return controlPick(b.slot, known ? b.ctls[static_cast<std::size_t>(_arrC)].akey : std::string());
        }
        case zul::DragKind::MeterMove:
        case zul::DragKind::MeterScale:
            return slotPick("meter", b.slot);
        case zul::DragKind::BrickGrow:
            return slotPick("module", b.slot);
        case zul::DragKind::LampMove:
        case zul::DragKind::LampScale:
            return slotPick("lamp", b.slot);
        case zul::DragKind::TitleMove:
        case zul::DragKind::TitleScale:
            return slotPick("title", b.slot);
        // Only brick parts get this far, and those not named above count as the logo. A new kind
        // accepted by isBrickPart therefore needs its own case here.
        default:
            return slotPick("logo", b.slot);
    }
}

void Editor::reportPick() {
    const Json pick = currentPick();
    // With no drag target the earlier pick and selection stay as they were and nothing is
    // reported.
    if (pick.is_null()) return;
    setPicked(pick);
    setSelection(Json::array({pick}));
    zul::ui::callOut(onPickElement, pick);
}

void Editor::pickEmptyAt(Point p) {
    using namespace zul::ui;
    // Slots from 0 up are modules, -1 and -2 are "io", and for other values the height decides
    // between header bar and panel.
    const int g = _view->slotAt(p);
    const Json pick = g >= 0                        ? slotPick("module", g)
                      : g == -1 || g == -2          ? slotPick("io", g)
                      : p.y < layout().strip + layout().headerH ? pickOf("headerbar")
                                                    : pickOf("panel");
    setPicked(pick);
    // An empty selection makes pickedList() fall back to _picked, so the module or bar just picked
    // is still what it returns.
    setSelection(Json::array());
    invalidateCache();
    zul::ui::callOut(onPickElement, pick);
    if (g != zul::kNoBrickSlot && onSelectSlot) {
        _view->setSelectedSlot(g);
        zul::ui::callOut(onSelectSlot, g);
        invalidateCache();
    }
}

zul::Json Editor::pickedList() const {
    // A selection with entries takes precedence over the single pick. The result is an array in
    // either case, empty when nothing is picked, so callers can loop over it without a check.
    if (_selection.is_array() && !_selection.empty()) return _selection;
    return _picked.is_object() ? Json::array({_picked}) : Json::array();
}

Rect Editor::pickedRect() const {
    return rectForPick(_picked);
}

// Picks that need no brick are answered first; the rest are looked up by slot. An element that no
// longer exists gives an empty rectangle, and a type not named here, such as "module", gives its
// brick's rectangle.
Rect Editor::rectForPick(const Json& pick) const {
    if (pick.is_null()) return {};
    const std::string type = zul::ui::pickType(pick);
    if (type == "text") return _view->textRect(zul::ui::pickIndex(pick));
    if (type == "header") {
        const std::string key = zul::ui::pickKey(pick);
        for (const auto& [k, r] : _view->headerItems())
            if (k == key) return r;
        return {};
    }
    if (type == "headerbar") return {0, layout().strip, layout().W, layout().headerH};
    if (type == "devgroup") {
        const std::string key = zul::ui::pickKey(pick);
        for (int i = 0; i < _view->devGroupCount(); ++i)
            if (_view->devGroupKey(i) == key) return _view->devGroupRect(i);
        return {};
    }
    if (type == "masterlamp") {
        if (!layout().stripOn) return {};
        // Scale and offset of a lamp drag in progress are included, so the rectangle follows the
        // lamp before the design changes.
        return zul::ui::hw::powerHit(layout().stripPower.c_str(), layout().stripLamp, layout().stripLampScale * _mlS).offset(_mlD.x, _mlD.y);
    }
    const int slot = zul::ui::pickSlot(pick);
    const Brick* b = brickWithSlot(layout(), slot);
    if (!b) return {};
    if (type == "control") {
        const std::string key = zul::ui::pickKey(pick);
        // The search covers each brick with this slot, since the control may sit in a later one
        // than the brick found above. The other types use the first brick only.
        for (const Brick& x : layout().bricks) {
            if (x.slot != slot) continue;
            if (const Ctl* k = ctlWithKey(x, key)) return Rect::around(k->c, k->r);
        }
        return {};
    }
    if (type == "meter") return b->meterRect;
    if (type == "lamp") return lampRect(*b);
    if (type == "title") return _view->titleBox(*b);
    if (type == "logo") return _view->logoBox(*b);
    return b->rect;
}

// This is not the area targetFor() clamps to. On a strip, a meter's container is the whole strip,
// yet targetFor() keeps the meter inside its own brick.
Rect Editor::containerRectForPick(const Json& pick) const {
    const std::string type = zul::ui::pickType(pick);
    if (type == "header") return rectForPick(zul::ui::pickOf("headerbar"));
    if (type == "devgroup") return _view->devFaceRect();
    const double top = layout().strip + layout().headerH;
    const Rect body = layout().stripOn ? layout().stripR : Rect{0, top, layout().W, layout().H - top};
    const Brick* b = brickWithSlot(layout(), zul::ui::pickSlot(pick));
    // A title keeps its brick as container even on a strip, where controls, meters and lamps get
    // the strip.
    if (type == "title") return b ? b->rect : body;
    if (type == "control" || type == "meter" || type == "lamp") {
        if (layout().stripOn) return layout().stripR;
        return b ? b->rect : body;
    }
    return body;
}

// Widens a control's rectangle by its caption, so that spacing worked out from it leaves room for
// the text. Other picks, and controls without a visible label, keep their plain rectangle.
Rect Editor::spacingRectForPick(const Json& pick) const {
    const Rect r = rectForPick(pick);
    if (zul::ui::pickType(pick) != "control") return r;
    const Brick* b = brickWithSlot(layout(), zul::ui::pickSlot(pick));
    if (!b) return r;
    const std::string key = zul::ui::pickKey(pick);
    const auto k = std::ranges::find_if(b->ctls, [&](const Ctl& x) { return x.akey == key && x.labelRect.h > 0; });
    if (k == b->ctls.end()) return r;
    const Json& d = design();
    const double size = zul::ui::pass::num(d, "labelSize", 8.5);
    const zul::gfx::TextStyle style(
        zul::ui::panelFont(zul::dstr(d, "labelFont", _view->skin().boldFont ? _view->skin().boldFont : ""), size,
                           zul::gfx::Weight::Bold),
        zul::gfx::kBlack, 0);
    // The label is measured in upper case and bold, with 6 units added, because labelRect can be
    // narrower than the text.
    const double q = zul::ui::fontMeasurer().measure(zul::ui::pass::upper(k->label), style).w + 6;
    const Rect& l = k->labelRect;
    // A label that is too narrow grows about its centre: x = 100, w = 40 and q = 60 give x = 90, w
    // = 60. A wider one keeps its place, and both gain 13 units at the bottom.
    const Rect label{l.w < q ? l.x + l.w / 2 - q / 2 : l.x, l.y, std::max(l.w, q), l.h + 13};
    return r.united(label);
}

// Works back from a wanted rectangle to the rounded x and y that would put the element there. The
// rectangle is clamped first, so the result may fall short of the request, and null means the pick
// cannot be placed this way.
zul::Json Editor::targetFor(const Json& pick, Rect final) const {
    using zul::ui::clampOrigin;
    const std::string type = zul::ui::pickType(pick);
    const auto result = [](double x, double y) { return Json{{"x", std::round(x)}, {"y", std::round(y)}}; };
    const Rect panel{0, 0, layout().W, layout().H};
    if (type == "text") {
        const Rect f = clampOrigin(final, panel);
        // Texts get their position on the panel itself, while the other types get an offset from
        // where the layout would put them.
        return result(f.x, f.y);
    }
    if (type == "header") {
        const std::string key = zul::ui::pickKey(pick);
        // A key other than the four named here is measured against sizeBase.
        const Rect& base = key == "brand"      ? layout().brandBase
                           : key == "name"     ? layout().nameBase
                           : key == "subtitle" ? layout().subBase
                           : key == "preset"   ? layout().presetBase
                                               : layout().sizeBase;
        const Rect f = clampOrigin(final, panel);
        return result(f.x - base.x, f.y - base.y);
    }
    if (type == "devgroup") {
        const std::string key = zul::ui::pickKey(pick);
        for (int i = 0; i < _view->devGroupCount(); ++i) {
            if (_view->devGroupKey(i) != key) continue;
            const Rect f = clampOrigin(final, _view->devFaceRect());
            const Rect g = _view->devGroupRect0(i);
            // The group's base rectangle is relative to devO, so both are subtracted: a wanted x
            // of 150 with devO.x = 100 and g.x = 30 gives 20.
            return result(f.x - layout().devO.x - g.x, f.y - layout().devO.y - g.y);
        }
        return nullptr;
    }
    // Modules, the bars, the panel and the master lamp end here with null.
    if (type != "control" && type != "meter" && type != "lamp" && type != "title" && type != "logo") return nullptr;
    const Brick* b = brickWithSlot(layout(), zul::ui::pickSlot(pick));
    if (!b) return nullptr;
    // An element of a module stays in its module, on a strip too, whose
    // modules share one plate; only the big name may run across the strip.
    const bool acrossStrip = layout().stripOn && type == "logo";
    // The inset of 2 keeps elements off the edge: in a brick starting at x = 100, the leftmost
    // origin is 102.
    const Rect f = clampOrigin(final, (acrossStrip ? layout().stripR : b->rect).inset(2, 2));
    const double cx = f.x + f.w / 2, cy = f.y + f.h / 2;
    if (type == "control") {
        const Ctl* k = ctlWithKey(*b, zul::ui::pickKey(pick));
        if (!k) return nullptr;
        // A control's base is its centre, so centres are compared, and the size of the wanted
        // rectangle does not shift the result.
        return result(cx - k->base.x, cy - k->base.y);
    }
    // The meter is anchored at its middle across and at its top edge down, so the two axes use
    // different reference points.
    if (type == "meter") return result(cx - b->meterBase.midX(), f.y - b->meterBase.y);
    if (type == "lamp") return result(cx - b->powerBase.x, cy - b->powerBase.y);
    if (type == "title") {
        const Rect t = _view->titleBox(*b);
        // The title's box and its text rectangle can have different centres, so the box's move is
        // added to the offset already in force. With the box at 100, titleRect at 90, its base at
        // 80 and a wanted 120, the result is 20 + 10 = 30.
        return result(cx - t.midX() + b->titleRect.midX() - b->titleBase.midX(),
                      cy - t.midY() + b->titleRect.midY() - b->titleBase.midY());
    }
    // The logo is placed by its top left corner, unlike lamp and title, which go by their centres.
    const Point logo = _view->logoBase(*b);
    return result(f.x - logo.x, f.y - logo.y);
}

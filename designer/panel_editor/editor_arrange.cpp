// Arrange dragging: grabbing one element under the pointer, following the
// pointer (snapped unless option is held) in the panel's own layout copy or a
// preview, and reporting the result on release; and arrow-key nudges.
//
// The drag kinds are in core/face/drag_kind.h.
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/document/design_limits.h"
#include "core/document/usable_slots.h"
#include "core/face/drag_kind.h"
#include "core/draw/controls/power.h"
#include "designer/panel_editor/panel_editor.h"
#include "core/panel/arrange_rules.h"
#include "core/face/slot_codes.h"

using Editor = zul::designer::PanelEditor;
using zul::gfx::Point;
using zul::gfx::Rect;
using zul::ui::Brick;
using zul::ui::Ctl;
using zul::DragKind;
using zul::ui::distance;
using zul::ui::farCorner;
using zul::ui::grown;

namespace {

// The resize handle sits below and to the right of the control, just outside its circle: for a
// radius of 20 at (100, 100) it is at (120, 120), about 28 from the centre.
Point handleOf(const Ctl& k) {
    return {k.c.x + 0.8 * k.r + 4, k.c.y + 0.8 * k.r + 4};
}

// A move's report: whole numbers.
zul::Json moved(double x, double y) {
    return {{"x", std::round(x)}, {"y", std::round(y)}};
}
// A scale's report: whole offsets, the scale to two decimals.
zul::Json scaled(double x, double y, double s) {
    return {{"x", std::round(x)}, {"y", std::round(y)}, {"s", zul::ui::round2(s)}};
}

}  // namespace

// Finds what the press grabs and records the state the drag starts from. The first hit wins, in
// this order: device groups, header items, free texts, then brick by brick its controls, meter,
// lamp, logo, title and growth corner. False when nothing is hit; the kind then stays None, so
// arrangeDrag and arrangeUp change no element.
bool Editor::arrangeDown(Point p) {
    _arrKind = DragKind::None;
    _snapD = {};
    _guides.clear();
    // Call it after _arrRect0 is set, since the preview is copied from it. The stored values
    // default to no offset and scale 1; arrangeUp multiplies that scale or falls back on those
    // offsets.
    const auto grab = [&](DragKind kind, const zul::Json& stored) {
        _arrKind = kind;
        _arrStart = p;
        // Logos, texts and header items show their preview from the press on, not a former drag's.
        if (zul::showsPreviewFromPress(kind)) _growPreview = _arrRect0;
        _ax0 = zul::dnum(stored, "x", 0);
        _ay0 = zul::dnum(stored, "y", 0);
        _as0 = zul::dnum(stored, "s", 1);
        return true;
    };
    static const zul::Json none = zul::Json::object();

    // Groups may overlap, so the smallest one under the pointer is taken: a 40 by 20 group inside
    // one of 200 by 100 can still be grabbed. A miss falls through to the header items and the
    // rest.
    if (layout().device != 0 && _view->devGroupCount() > 0) {
        int best = -1;
        double area = std::numeric_limits<double>::infinity();
        for (int i = 0; i < _view->devGroupCount(); ++i) {
            const Rect r = _view->devGroupRect(i);
            if (r.contains(p) && r.w * r.h < area) {
                best = i;
                area = r.w * r.h;
            }
        }
        if (best >= 0) {
            _arrC = best;
            _arrKey = _view->devGroupKey(best);
            _arrRect0 = _view->devGroupRect(best);
            _arrB = -1;
            const Point off =
                best < static_cast<int>(layout().devOff.size()) ? layout().devOff[static_cast<std::size_t>(best)] : Point{};
            return grab(DragKind::DeviceGroupMove, zul::Json{{"x", off.x}, {"y", off.y}});
        }
    }

    const zul::Json& headerArrange = zul::ddict(design(), "headerArrange");
    for (const auto& [key, rect] : _view->headerItems()) {
        const Rect R = grown(rect, 2);
        // These two have no scale grip. For the others the corner is tested before the body,
        // because part of the grip lies inside the body as well.
        const bool scalable = key != "preset" && key != "size";
        const DragKind kind = scalable && distance(p, farCorner(R)) <= 7 ? DragKind::HeaderScale
                              : R.contains(p)                                ? DragKind::HeaderMove
                                                                             : DragKind::None;
        if (kind == DragKind::None) continue;
        _arrKey = key;
        _arrRect0 = R;
        _arrB = -1;
        return grab(kind, zul::ddict(headerArrange, key));
    }

    // Runs from the last text to the first, so of overlapping texts the one with the highest index
    // is grabbed. The index is unsigned, so it is compared before it is decremented: three texts
    // give 2, 1, 0.
    for (std::size_t i = zul::textCount(design()); i-- > 0;) {
        const Rect R = grown(_view->textRect(i), 3);
        if (!R.contains(p)) continue;
        _arrC = static_cast<int>(i);
        _arrRect0 = R;
        _arrB = 0;
        return grab(DragKind::TextMove, none);
    }

    for (std::size_t bi = 0; bi < layout().bricks.size(); ++bi) {
        const Brick& B = layout().bricks[bi];
        const zul::Json& arrange = B.arrange.is_object() ? B.arrange : none;
        // A grab of this brick's element, with its stored values from the arrange entry `key`.
        const auto grabHere = [&](DragKind kind, const std::string& key) {
            _arrB = static_cast<int>(bi);
            return grab(kind, zul::ddict(arrange, key));
        };
        for (std::size_t i = 0; i < B.ctls.size(); ++i) {
            const Ctl& k = B.ctls[i];
            // The handle goes first because the two areas overlap: at radius 20 the handle's
            // centre is 28.3 away with a reach of 8, while the body reaches 26.
            const DragKind kind = distance(p, handleOf(k)) <= 8    ? DragKind::ControlResize
                                  : distance(p, k.c) <= k.r + 6 ? DragKind::ControlMove
                                                                : DragKind::None;
            if (kind == DragKind::None) continue;
            _arrC = static_cast<int>(i);
            // A copy, since the drag changes the layout's control and must go on measuring from
            // the one at the press.
            _arrCtl0 = k;
            return grabHere(kind, k.akey);
        }
        if (B.meterPid >= 0) {
            const Rect R = grown(B.meterRect, 3);
            const DragKind kind = distance(p, farCorner(R)) <= 8 ? DragKind::MeterScale
                                  : R.contains(p)                   ? DragKind::MeterMove
                                                                    : DragKind::None;
            if (kind != DragKind::None) {
                // The plain rectangle, not the grown hit area, so that scale factors are taken
                // from the meter's real width.
                _arrRect0 = B.meterRect;
                return grabHere(kind, "meter");
            }
        }
        if (B.powerPid >= 0 && !B.powerHidden) {
            const Rect R = grown(zul::ui::hw::powerHit(B.powerStyle.c_str(), B.powerPt, B.powerScale), 2);
            const DragKind kind = distance(p, farCorner(R)) <= 7 ? DragKind::LampScale
                                  : R.contains(p)                   ? DragKind::LampMove
                                                                    : DragKind::None;
            if (kind != DragKind::None) {
                _arrPt0 = B.powerPt;
                _arrS0 = B.powerScale;
                return grabHere(kind, "lamp");
            }
        }
        if (_view->logoOn(B)) {
            const Rect R = _view->logoBox(B);
            const DragKind kind = distance(p, farCorner(R)) <= 8 ? DragKind::LogoScale
                                  : R.contains(p)                   ? DragKind::LogoMove
                                                                    : DragKind::None;
            if (kind != DragKind::None) {
                _arrRect0 = R;
                return grabHere(kind, "logo");
            }
        }
        if (!B.titleHidden) {
            const Rect R = _view->titleBox(B);
            const DragKind kind = distance(p, farCorner(R)) <= 7 ? DragKind::TitleScale
                                  : R.contains(p)                   ? DragKind::TitleMove
                                                                    : DragKind::None;
            if (kind != DragKind::None) {
                // The hit test uses the title's box, but a move shifts titleRect, so that is what
                // is kept.
                _arrRect0 = B.titleRect;
                _arrS0 = B.titleScale;
                _arrPt0 = farCorner(R);
                return grabHere(kind, "title");
            }
        }
        // The grip is centred 8 inside the brick's far corner: for a brick ending at (300, 200) it
        // is at (292, 192). It comes last, so the brick's own elements near the corner win, and it
        // needs a slot because the growth is stored there.
        if (B.slot >= 0 && distance(p, {B.rect.maxX() - 8, B.rect.maxY() - 8}) <= 10) {
            _arrRect0 = _growPreview = B.rect;
            _arrB = static_cast<int>(bi);
            return grab(DragKind::BrickGrow, none);
        }
    }
    return false;
}

// Works out the whole offset from the press on each call instead of adding up steps, so rounding
// errors do not pile up. free switches off snapping.
void Editor::arrangeDrag(Point p, bool free) {
    Point d = p - _arrStart;
    const Point c0 = _arrRect0.center();
    switch (_arrKind) {
        case DragKind::None:
            return;
        case DragKind::TextMove:  // free texts need no brick: they move on device layouts too
        case DragKind::HeaderMove: {
            _snapD = snapCenter(c0 + d, free) - c0;
            _growPreview = _arrRect0.offset(_snapD.x, _snapD.y);
            invalidateCache();
            return;
        }
        case DragKind::HeaderScale: {
            const double w0 = _arrRect0.w;
            // The factor follows the width only: 100 wide dragged 50 to the right gives 1.5. The
            // lower bound of 10 keeps a very narrow item from dividing by almost zero.
            const double k = std::clamp((d.x + w0) / std::max(w0, 10.0), 0.3, 5.0);
            // For this kind _snapD holds the factor in x and not an offset; arrangeUp reads it
            // that way.
            _snapD = {k, 0};
            _growPreview = {_arrRect0.x, _arrRect0.y, _arrRect0.w * k, _arrRect0.h * k};
            invalidateCache();
            return;
        }
        case DragKind::DeviceGroupMove:
            _snapD = zul::ui::roundPoint(snapCenter(c0 + d, free) - c0);
            invalidateCache();
            return;
        default:
            break;
    }
    // The remaining kinds reach their brick through indices taken at the press, so these are
    // checked against the present layout first.
    if (_arrB < 0 || _arrB >= static_cast<int>(layout().bricks.size())) return;
    const bool ctlKind = zul::isControlDrag(_arrKind);
    if (ctlKind && (_arrC < 0 || _arrC >= static_cast<int>(layout().bricks[static_cast<std::size_t>(_arrB)].ctls.size())))
        return;

    Point a = d;
    switch (_arrKind) {
        case DragKind::ControlMove:
            a = snapCenter(_arrCtl0.c + d, free) - _arrCtl0.c;
            break;
        case DragKind::MeterMove:
        case DragKind::TitleMove:
        case DragKind::LogoMove:
            a = snapCenter(c0 + d, free) - c0;
            break;
        case DragKind::LampMove:
            a = snapCenter(_arrPt0 + d, free) - _arrPt0;
            break;
        default:  // sizing kinds: no position snapping
            _guides.clear();
            break;
    }
    const double w0 = _arrRect0.w, h0 = _arrRect0.h;
    if (_arrKind == DragKind::MeterScale && !free) {  // widths in multiples of 4
        // Snaps the resulting width, not the distance: 50 wide dragged by 9 is 59, goes to 60, and
        // d.x becomes 10.
        const double m = 4 * std::round((d.x + w0) / 4);
        d.x = a.x = m - w0;
    }
    if (_arrKind == DragKind::ControlResize) {
        const Point c = _arrCtl0.c;
        // The radius grows with the pointer's distance from the centre: radius 20 grabbed 28 away
        // and dragged to 42 away gives 30. Dividing by the distance at the press avoids a jump
        // when the handle is grabbed off its centre, and the bound of 4 avoids a division by zero.
        double v = std::clamp(distance(p, c) * _arrCtl0.r / std::max(distance(_arrStart, c), 4.0), 8.0, 90.0);
        if (!free) {
            // Radii within 2.5 of another control's take that radius.
            for (std::size_t bi = 0; bi < layout().bricks.size(); ++bi) {
                const std::vector<Ctl>& ctls = layout().bricks[bi].ctls;
                for (std::size_t ci = 0; ci < ctls.size(); ++ci) {
                    // The control itself must be left out: its radius is already that of the
                    // previous step and would hold v back on every change under 2.5.
                    if (static_cast<int>(bi) == _arrB && static_cast<int>(ci) == _arrC) continue;
                    if (std::abs(ctls[ci].r - v) < 2.5) v = ctls[ci].r;
                }
            }
            v = std::round(v);
        }
        _view->adjustBrick(static_cast<std::size_t>(_arrB), [&](Brick& B) {
            Ctl& k = B.ctls[static_cast<std::size_t>(_arrC)];
            k.r = v;
            ZULPanel::placeCtl(k);
        });
        _snapD = a;
        return;
    }
    _snapD = a;
    switch (_arrKind) {
        case DragKind::BrickGrow:
            // The brick itself is not resized during the drag; only this outline is, down to 60 by
            // 60.
            _growPreview = {_arrRect0.x, _arrRect0.y, std::max(60.0, w0 + d.x), std::max(60.0, h0 + d.y)};
            break;
        case DragKind::LogoMove:
            _growPreview = _arrRect0.offset(a.x, a.y);
            break;
        case DragKind::LogoScale:
            _growPreview = {_arrRect0.x, _arrRect0.y, std::max(20.0, w0 + d.x), std::max(10.0, h0 + d.y)};
            break;
        default:
            break;
    }
    // What the view shows of the element follows the drag until the next layout pass.
    _view->adjustBrick(static_cast<std::size_t>(_arrB), [&](Brick& B) {
        switch (_arrKind) {
            case DragKind::ControlMove: {
                Ctl& k = B.ctls[static_cast<std::size_t>(_arrC)];
                k.c = _arrCtl0.c + a;
                ZULPanel::placeCtl(k);
                break;
            }
            case DragKind::MeterMove:
                B.meterRect = _arrRect0.offset(a.x, a.y);
                break;
            case DragKind::MeterScale: {
                const double k = std::clamp((d.x + w0) / std::max(w0, 10.0), 0.3, 4.0);
                // Analog and vertical meters keep their proportions, others only change width: 100
                // by 20 dragged 50 to the right becomes 150 by 30 or 150 by 20.
                B.meterRect = {_arrRect0.x, _arrRect0.y, w0 * k, B.analog || B.vertical ? h0 * k : h0};
                break;
            }
            case DragKind::LampMove:
                B.powerPt = _arrPt0 + a;
                break;
            case DragKind::LampScale:
                // Right and down both enlarge: a drag of (10, 10) from scale 1 gives 20 / 40 + 1 =
                // 1.5.
                B.powerScale = std::clamp(((d.x + d.y) / 40 + 1) * _arrS0, 0.4, 4.0);
                break;
            case DragKind::TitleMove:
                B.titleRect = _arrRect0.offset(a.x, a.y);
                break;
            case DragKind::TitleScale:
                // Half the lamp's rate: the same drag gives 1.25.
                B.titleScale = std::clamp(((d.x + d.y) / 80 + 1) * _arrS0, 0.4, 4.0);
                break;
            default:
                break;
        }
    });
}

// Ends the drag and turns it into one report: stored values for onArrange, new totals for onGrow
// or a position for onMoveText. Each path clears _arrKind before calling out, so a handler that
// re-enters the editor finds no drag running.
bool Editor::arrangeUp(Point p) {
    _guides.clear();
    const DragKind kind = _arrKind;
    if (kind == DragKind::None) return false;
    if (zul::isHeaderDrag(kind)) {
        _arrKind = DragKind::None;
        if (!onArrange) return false;
        if (kind == DragKind::HeaderScale) {
            zul::ui::callOut(onArrange, zul::kHeaderSlot, _arrKey, scaled(_ax0, _ay0, _as0 * _snapD.x));
            return true;
        }
        const zul::Json t = targetFor(zul::ui::keyPick("header", _arrKey), _origRect.offset(_snapD.x, _snapD.y));
        zul::ui::callOut(onArrange, zul::kHeaderSlot, _arrKey, moved(zul::dnum(t, "x", _ax0), zul::dnum(t, "y", _ay0)));
        return true;
    }
    if (kind == DragKind::DeviceGroupMove) {
        const std::string key = _view->devGroupKey(_arrC);
        // Needs _snapD, so it comes before the reset below.
        const zul::Json t = targetFor(zul::ui::keyPick("devgroup", key), _arrRect0.offset(_snapD.x, _snapD.y));
        _arrKind = DragKind::None;
        _snapD = {};
        if (!t.is_null()) zul::ui::callOut(onArrange, zul::kDeviceGroupSlot, key, t);
        invalidateCache();
        return !t.is_null();
    }
    if (kind == DragKind::TextMove) {
        _arrKind = DragKind::None;
        const zul::Json t = targetFor(zul::ui::pickOf("text"), _origRect.offset(_snapD.x, _snapD.y));
        if (!t.is_null()) zul::ui::callOut(onMoveText, _arrC, zul::dnum(t, "x", 0), zul::dnum(t, "y", 0));
        return !t.is_null();
    }
    _arrKind = DragKind::None;
    if (_arrB < 0 || _arrB >= static_cast<int>(layout().bricks.size())) return false;
    const Brick& B = layout().bricks[static_cast<std::size_t>(_arrB)];
    const int slot = B.slot;
    const bool byPointer = zul::followsPointer(kind);
    // Kinds that follow the pointer use its raw distance; the others use the snapped offset the
    // last arrangeDrag left.
    const Point D = byPointer ? p - _arrStart : _snapD;

    if (kind == DragKind::BrickGrow) {
        const zul::Json* S = slot >= 0 ? zul::usableSlot(design(), slot) : nullptr;
        // onGrow gets the new total, not the difference: a stored growW of 20 and a drag of 15
        // give 35.
        if (S) zul::ui::callOut(onGrow, slot, zul::dnum(*S, "growW", 0) + D.x, zul::dnum(*S, "growH", 0) + D.y);
        return S != nullptr;
    }
    // Less than 1.5 points counts as a click and reports nothing: 1 right and 1 down is 1.41.
    if (std::hypot(D.x, D.y) < 1.5) {
        invalidateCache();
        return false;
    }
    // Offsets of a move, from the rectangle at the press moved by D; the stored ones when there are none.
    const auto moveTo = [&](const zul::Json& pick) {
        const zul::Json t = targetFor(pick, _origRect.offset(D.x, D.y));
        return moved(zul::dnum(t, "x", _ax0), zul::dnum(t, "y", _ay0));
    };
    // The element's pick type; its arrangement key is the type, or a control's own key.
    const char* type = kind <= DragKind::ControlResize ? "control"
                       : kind <= DragKind::MeterScale  ? "meter"
                       : kind <= DragKind::LampScale   ? "lamp"
                       : kind <= DragKind::TitleScale  ? "title"
                                                       : "logo";
    const bool control = zul::isControlDrag(kind);
    // The type above is found by comparing kinds in order, so it relies on the enumeration listing
    // control, meter, lamp, title and logo kinds in that sequence.
    std::string key = control ? _arrCtl0.akey : type;
    zul::Json value;
    if (!zul::isScaling(kind)) {
        value = moveTo(control ? zul::ui::controlPick(slot, key) : zul::ui::slotPick(type, slot));
    } else {
        // The report multiplies the stored scale by this ratio, so the shown size need not be in
        // the same unit: radius 20 grown to 30 turns a stored 1.2 into 1.8.
        double factor = 1;  // the element's size now against at the press
        switch (kind) {
            case DragKind::ControlResize: {
                const bool known = _arrC >= 0 && _arrC < static_cast<int>(B.ctls.size());
                factor = (known ? B.ctls[static_cast<std::size_t>(_arrC)].r : _arrCtl0.r) / std::max(_arrCtl0.r, 1.0);
                break;
            }
            case DragKind::MeterScale:
                factor = B.meterRect.w / std::max(_arrRect0.w, 1.0);
                break;
            case DragKind::LampScale:
                factor = B.powerScale / std::max(_arrS0, 0.01);
                break;
            case DragKind::TitleScale:
                factor = B.titleScale / std::max(_arrS0, 0.01);
                break;
            default:  // logo scale
                // Same lower limit as the preview's width: 80 wide dragged 70 to the left gives 20
                // / 80 = 0.25. The vertical part of the drag does not enter.
                factor = std::max(_arrRect0.w + D.x, 20.0) / std::max(_arrRect0.w, 1.0);
                break;
        }
        value = scaled(_ax0, _ay0, _as0 * factor);
    }
    zul::ui::callOut(onArrange, slot, std::move(key), std::move(value));
    return true;
}

// Moves the picked elements by one arrow step. In arrange mode an arrow key returns true even if
// nothing could move, so the key counts as handled; other keys return false.
bool Editor::nudge(int qtKey, Qt::KeyboardModifiers mods) {
    if (!arrangeMode()) return false;
    static constexpr std::pair<int, zul::ui::Arrow> kArrows[] = {{Qt::Key_Left, zul::ui::Arrow::Left},
                                                                 {Qt::Key_Right, zul::ui::Arrow::Right},
                                                                 {Qt::Key_Down, zul::ui::Arrow::Down},
                                                                 {Qt::Key_Up, zul::ui::Arrow::Up}};
    const auto arrow = std::ranges::find(kArrows, qtKey, &std::pair<int, zul::ui::Arrow>::first);
    if (arrow == std::end(kArrows)) return false;
    const Point step = zul::ui::nudgeStep(arrow->second, mods & Qt::ShiftModifier, _gridSize);
    zul::Json deltas = zul::Json::array();
    for (const zul::Json& pick : pickedList()) {
        const std::string type = zul::ui::pickType(pick);
        if (type == "module" || type == "panel" || type == "headerbar" || type == "io") continue;
        const Rect r = rectForPick(pick);
        if (r.w <= 0) continue;
        const zul::Json t = targetFor(pick, r.offset(step.x, step.y));
        if (t.is_null()) continue;
        deltas.push_back({{"pick", pick}, {"x", t["x"]}, {"y", t["y"]}, {"f", 1}});
    }
    // All elements go out in one call, so a nudge of several arrives as one change; without
    // movable picks there is no call.
    if (!deltas.empty()) zul::ui::callOut(onGroupChange, std::move(deltas));
    return true;
}

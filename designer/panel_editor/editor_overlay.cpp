// The arrange overlay drawn over the live layer in arrange mode, in panel
// units: guides, grid, device groups, the picked elements and group-drag
// previews, the rubber band, snap lines, dashed frames with handles round
// every movable element, and the grow preview. It only reads state.
#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "core/document/design_limits.h"
#include "core/draw/controls/power.h"
#include "core/draw/controls/primitives.h"
#include "core/face/drag_kind.h"
#include "designer/panel_editor/panel_editor.h"
#include "core/panel/arrange_rules.h"

using Editor = zul::designer::PanelEditor;
using zul::GuideKind;
using zul::ui::kit::rgb;
using zul::gfx::Color;
using zul::gfx::Path;
using zul::gfx::Point;
using zul::gfx::Rect;
using zul::ui::grown;

namespace {

constexpr int kGuide = 0x2EE6FF;
constexpr int kGuideDrag = 0xFF4FD8;
constexpr int kGrid = 0x9BE7FF;
constexpr int kAccent = 0xFF3DD8;
constexpr int kModuleMark = 0xFFD24A;
constexpr int kElement = 0x4FD1FF;
constexpr int kLampFrame = 0x7CFF9B;
constexpr int kTitleFrame = 0xFF8BD8;
constexpr int kHeaderFrame = 0x9BE7FF;

constexpr std::array<double, 2> kFrameDash = {3, 3};
constexpr std::array<double, 2> kCentreDash = {6, 4};
constexpr std::array<double, 2> kPreviewDash = {4, 3};

// Strokes path with a dash pattern (none when empty), butt caps.
void stroke(zul::gfx::Context& c, const Path& path, double width, Color colour, std::span<const double> dash = {}) {
    zul::gfx::SaveState saved(c);
    c.setLineWidth(width);
    c.setStrokeColor(colour);
    c.setLineDash(dash, 0);
    c.stroke(path);
}

// A dashed element frame.
void frame(zul::gfx::Context& ctx, const Path& path, double width, Color colour) {
    stroke(ctx, path, width, colour, kFrameDash);
}

// A 10 × 10 handle centred on p.
void handle(zul::gfx::Context& ctx, Point p) {
    const Path square = Path::roundedRect(Rect::centeredOn(p, 10, 10), 2);
    zul::ui::kit::fillPath(ctx, square, rgb(kElement, 1));
    stroke(ctx, square, 1, rgb(0x000000, 0.6));
}

void centreLine(zul::gfx::Context& ctx, Point a, Point b) {
    stroke(ctx, Path::line(a, b), 1, rgb(kAccent, 0.45), kCentreDash);
}

}  // namespace

void Editor::drawArrangeOverlay(zul::gfx::Context& ctx) {
    const zul::ui::Layout& L = layout();
    const Json& d = design();
    const double top = L.strip + L.headerH;
    const double hair = 1 / std::max(_view->uiScale(), 0.2);

    // 1-2. The stored guides, the one being dragged (or pulled out of a ruler) in its own colour.
    const Json& guides = zul::ddict(d, "guides");
    const Json& vs = zul::darr(guides, "v");
    const Json& hs = zul::darr(guides, "h");
    for (std::size_t i = 0; i < vs.size(); ++i) {
        if (!vs[i].is_number() || (_pgType == GuideKind::Vertical && static_cast<int>(i) == _gdIndex)) continue;
        const double x = vs[i].get<double>();
        zul::ui::kit::line(ctx, {x, 0}, {x, L.H}, hair, rgb(kGuide, 0.85));
    }
    for (std::size_t i = 0; i < hs.size(); ++i) {
        if (!hs[i].is_number() || (_pgType == GuideKind::Horizontal && static_cast<int>(i) == _gdIndex)) continue;
        const double y = hs[i].get<double>();
        zul::ui::kit::line(ctx, {0, y}, {L.W, y}, hair, rgb(kGuide, 0.85));
    }
    if (_pgType == GuideKind::Vertical) zul::ui::kit::line(ctx, {_pgPos, 0}, {_pgPos, L.H}, 1.5 * hair, rgb(kGuideDrag, 1));
    if (_pgType == GuideKind::Horizontal) zul::ui::kit::line(ctx, {0, _pgPos}, {L.W, _pgPos}, 1.5 * hair, rgb(kGuideDrag, 1));

    // 3. The grid, every fourth line stronger, with the panel's and the modules' centre lines.
    if (_gridShow) {
        const double s = zul::ui::gridStep(_gridSize);
        int n = 0;
        for (double x = 0; x <= L.W; x = s * ++n)
            zul::ui::kit::line(ctx, {x, top}, {x, L.H}, 0.5, rgb(kGrid, n % 4 == 0 ? 0.22 : 0.09));
        n = 0;
        for (double y = top; y <= L.H; y = top + s * ++n)
            zul::ui::kit::line(ctx, {0, y}, {L.W, y}, 0.5, rgb(kGrid, n % 4 == 0 ? 0.22 : 0.09));
        centreLine(ctx, {L.W / 2, top}, {L.W / 2, L.H});
        centreLine(ctx, {0, (top + L.H) / 2}, {L.W, (top + L.H) / 2});
        for (const zul::ui::Brick& b : L.bricks) {
            if (b.slot < 0) continue;
            zul::ui::kit::line(ctx, {b.rect.midX(), b.rect.minY()}, {b.rect.midX(), b.rect.maxY()}, 0.6,
                          rgb(kModuleMark, 0.3));
            zul::ui::kit::line(ctx, {b.rect.minX(), b.rect.midY()}, {b.rect.maxX(), b.rect.midY()}, 0.6,
                          rgb(kModuleMark, 0.3));
        }
    }

    // 4. Device groups, the dragged one in the accent colour.
    if (L.device != 0) {
        for (int i = 0; i < _view->devGroupCount(); ++i) {
            const bool dragged = _arrKind == zul::DragKind::DeviceGroupMove && i == _arrC;
            frame(ctx, Path::roundedRect(grown(_view->devGroupRect(i), 2), 4), 1.2,
                  rgb(dragged ? kAccent : kHeaderFrame, 0.75));
        }
    }

    // 5. The picked elements, with the preview of a group drag.
    for (const Json& pick : pickedList()) {
        const Rect r = rectForPick(pick);
        if (r.w <= 0) continue;
        stroke(ctx, Path::roundedRect(grown(r, 5), 4), 2.5, rgb(kElement, 1));
        if (!_groupDrag) continue;
        const Rect moved =
            _groupResize ? Rect::centeredOn(r.center(), r.w * _groupF, r.h * _groupF) : r.offset(_groupD.x, _groupD.y);
        stroke(ctx, Path::roundedRect(grown(moved, 3), 3), 2, rgb(kAccent, 1), kPreviewDash);
    }

    // 6. The rubber band.
    if (_band) {
        const Rect band{std::min(_bandStart.x, _bandEnd.x), std::min(_bandStart.y, _bandEnd.y),
                        std::abs(_bandEnd.x - _bandStart.x), std::abs(_bandEnd.y - _bandStart.y)};
        zul::ui::kit::fillPath(ctx, Path::rect(band), rgb(kElement, 0.1));
        stroke(ctx, Path::rect(band), 1, rgb(kElement, 1));
    }

    // 7. The snap lines of the drag in progress.
    for (const auto& [vertical, at] : _guides) {
        if (vertical)
            zul::ui::kit::line(ctx, {at, top}, {at, L.H}, 1, rgb(kAccent, 0.9));
        else
            zul::ui::kit::line(ctx, {0, at}, {L.W, at}, 1, rgb(kAccent, 0.9));
    }

    // 8. Every brick's elements.
    for (const zul::ui::Brick& b : L.bricks) {
        for (const zul::ui::Ctl& k : b.ctls) {
            frame(ctx, Path::ellipse(grown(Rect::around(k.c, k.r), 4)), 1, rgb(kElement, 0.8));
            handle(ctx, {k.c.x + 0.8 * k.r + 4, k.c.y + 0.8 * k.r + 4});
        }
        if (b.meterPid >= 0) {
            const Rect r = grown(b.meterRect, 3);
            frame(ctx, Path::rect(r), 1, rgb(kModuleMark, 0.9));
            handle(ctx, zul::ui::farCorner(r));
        }
        if (b.powerPid >= 0 && !b.powerHidden) {
            const Rect r = grown(zul::ui::hw::powerHit(b.powerStyle.c_str(), b.powerPt, b.powerScale), 2);
            frame(ctx, Path::rect(r), 1, rgb(kLampFrame, 0.9));
            handle(ctx, zul::ui::farCorner(r));
        }
        if (_view->logoOn(b)) {
            const Rect r = _view->logoBox(b);
            frame(ctx, Path::rect(r), 1, rgb(0xFFFFFF, 0.9));
            handle(ctx, zul::ui::farCorner(r));
        } else if (!b.titleHidden) {
            const Rect r = _view->titleBox(b);
            frame(ctx, Path::rect(r), 1, rgb(kTitleFrame, 0.9));
            handle(ctx, zul::ui::farCorner(r));
        }
        if (b.slot >= 0) handle(ctx, {b.rect.maxX() - 8, b.rect.maxY() - 8});
    }

    // 9. The strip's master lamp, following a lamp drag.
    if (L.stripOn && _view->stripHasModules()) {
        const Rect lamp = zul::ui::hw::powerHit(L.stripPower.c_str(), L.stripLamp, L.stripLampScale * _mlS);
        const Rect r = grown(lamp, 2).offset(_mlD.x, _mlD.y);
        frame(ctx, Path::rect(r), 1, rgb(kLampFrame, 0.9));
        handle(ctx, zul::ui::farCorner(r));
    }

    // 10. Free texts: frames without handles.
    const std::size_t texts = zul::textCount(d);
    for (std::size_t i = 0; i < texts; ++i) frame(ctx, Path::rect(grown(_view->textRect(i), 3)), 1, rgb(kModuleMark, 0.9));

    // 11. Header items; the preset browser and the size box cannot be scaled.
    for (const auto& [key, rect] : _view->headerItems()) {
        const Rect r = grown(rect, 2);
        frame(ctx, Path::rect(r), 1, rgb(kHeaderFrame, 0.9));
        if (key != "preset" && key != "size") handle(ctx, zul::ui::farCorner(r));
    }

    // 12. The grow preview of brick, logo, text and header drags.
    if (zul::showsPreview(_arrKind)) frame(ctx, Path::rect(_growPreview), 2, rgb(kElement, 1));
}

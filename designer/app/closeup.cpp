// The module close-up: a module lifted out of the panel preview, enlarged up
// to 2.4 times, over the darkened preview; a click closes it. It is a
// picture and says so: its knobs are turned on the panel itself.
#include "designer/app/closeup.h"

#include <QMainWindow>
#include <QScrollArea>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <optional>

#include "designer/panel_editor/panel_editor.h"

#include "designer/app/main_views.h"
#include "designer/app/ruler.h"
#include "designer/kit/slot_numbers.h"
#include "designer/kit/view_kit.h"
#include "designer/session/design_session.h"
#include "platform/gfx/color.h"
#include "platform/gfx/path.h"

using namespace zul::gfx;

namespace {

// Pixels per base unit of a close-up, whatever the zoom: 2.4 times the backing scale.
constexpr double kLift = 2.4;

// Two short lines above the picture, clear of the zoom bar at the bottom and
// narrow enough for the preview of the smallest window.
constexpr const char* kCloseUpCaption[] = {"A picture of the module, not a control",
                                           "Turn its knobs on the panel \xC2\xB7 click anywhere to close"};

void drawCloseUp(Context& c, const Image& image, Rect bounds) {
    c.setFillColor(rgb(0x050506, 0.72));
    c.fillRect(bounds);
    const Size size = image.size();
    // The picture keeps 40 free above it for the caption and 46 below for the zoom bar.
    const double k = std::min({(bounds.h - 86) / std::max(size.h, 1.0), (bounds.w - 60) / std::max(size.w, 1.0), kLift});
    const double dw = size.w * k, dh = size.h * k;
    const Rect at{std::round(bounds.x + bounds.w / 2 - dw / 2), std::round(bounds.y + 40 + (bounds.h - 86 - dh) / 2),
                  dw, dh};
    {
        SaveState s(c);
        c.setShadow(0, -14, 30, rgb(0x000000, 0.85));
        c.drawImage(image, at);
    }
    c.setStrokeColor(rgb(0x4FD1FF));
    c.setLineWidth(2);
    c.stroke(Path::roundedRect(at.inset(-3, -3), 6));
    // The close-up is a picture: it says so, since its knobs look turnable.
    for (int i = 0; i < 2; ++i)
        zul::designer::drawTextC(c, kCloseUpCaption[i], {bounds.x + bounds.w / 2, bounds.y + 14 + 16.0 * i}, zul::designer::sysFont(11.5),
                       rgb(i == 0 ? 0xEAE4D8 : 0x8E897F), 0);
}

}  // namespace

namespace zul::designer {

void CloseUp::open(int rawSlot) {
    close();
    // The chain strip counts positions in "slots"; the panel counts usable slots.
    const int usable = designer::usableFromRaw(_session.design(), rawSlot);
    if (usable < 0 || _views.panel()->arrangeMode() || zul::dstr(_session.design(), "layout", "") == "RACKSTRIP") return;
    _slot = usable;
    auto* lift = new ZULDrawView(_views.rootView());
    lift->setGeometry(_views.previewScroll() ? _views.previewScroll()->geometry() : QRect());
    const QPointer<CloseUp> self(this);
    lift->draw = [self](Context& ctx, Rect bounds) {
        if (self && self->image()) drawCloseUp(ctx, self->image(), bounds);
    };
    lift->click = [self](Point, QMouseEvent*) {
        if (self) self->close();
    };
    _view = lift;
    snap();
    if (!_image) {
        close();
        return;
    }
    lift->stackUnder(_views.rulerH());  // directly above the preview, below what was added after it
    lift->show();
}

std::optional<CloseUp::Shown> CloseUp::shown() const {
    const Rect R = _views.editor()->rectForPick({{"type", "module"}, {"slot", _slot}});
    if (R.empty()) return std::nullopt;
    // What the view shows of it, in base units.
    ZULPanel* panel = _views.panel();
    const double s = panel->uiScale();
    const Rect shown = Rect{R.x * s, R.y * s, R.w * s, R.h * s}.intersected({0, 0, double(panel->width()), double(panel->height())});
    if (shown.empty()) return std::nullopt;
    const QWindow* handle = _r.window() ? _r.window()->windowHandle() : nullptr;
    const double backing = handle ? handle->devicePixelRatio() : 2.0;
    return Shown{{shown.x / s, shown.y / s, shown.w / s, shown.h / s}, kLift * backing};
}

void CloseUp::snap() {
    const std::optional<Shown> at = shown();
    _image = at ? _views.panel()->renderRegion(at->region, at->pixelScale) : Image();
}

void CloseUp::close() {
    if (_view) {
        _view->hide();
        _view->deleteLater();
    }
    _view = nullptr;
    _image = {};
}

void CloseUp::follow() {
    if (!_view) return;
    // Rendered again only when a pixel of what it shows would change.
    const std::optional<Shown> at = shown();
    if (at && _image && !_views.panel()->regionChanged(at->region, at->pixelScale)) return;
    _image = at ? _views.panel()->renderRegion(at->region, at->pixelScale) : Image();
    if (!_image) {
        close();
    } else {
        _view->update();
    }
}

ZULDrawView* CloseUp::view() const { return _view; }

}  // namespace zul::designer

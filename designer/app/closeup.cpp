// The module close-up: a module lifted out of the panel preview, enlarged up
// to 2.4 times, over the darkened preview; a click closes it. It is a
// picture and says so: its knobs are turned on the panel itself.
#include <QMainWindow>
#include <QScrollArea>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "designer/panel_editor/panel_editor.h"
#include "designer/app/ZULController.h"
#include "designer/app/main_views.h"
#include "designer/app/ruler.h"
#include "designer/app/slot_numbers.h"
#include "designer/app/view_kit.h"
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
        app::drawTextC(c, kCloseUpCaption[i], {bounds.x + bounds.w / 2, bounds.y + 14 + 16.0 * i}, app::sysFont(11.5),
                       rgb(i == 0 ? 0xEAE4D8 : 0x8E897F), 0);
}

}  // namespace

void ZULController::liftSlot(int rawSlot) {
    closeLift();
    // The chain strip counts positions in "slots"; the panel counts usable slots.
    const int usable = app::usableFromRaw(design(), rawSlot);
    if (usable < 0 || panel()->arrangeMode() || zul::dstr(design(), "layout", "") == "RACKSTRIP") return;
    _liftSlot = usable;
    auto* lift = new ZULDrawView(_views->rootView());
    lift->setGeometry(_views->previewScroll() ? _views->previewScroll()->geometry() : QRect());
    const QPointer<ZULController> self(this);
    lift->draw = [self](Context& ctx, Rect bounds) {
        if (self && self->_liftImg) drawCloseUp(ctx, self->_liftImg, bounds);
    };
    lift->click = [self](Point, QMouseEvent*) {
        if (self) self->closeLift();
    };
    _lift = lift;
    snapLift();
    if (!_liftImg) {
        closeLift();
        return;
    }
    lift->stackUnder(_views->rulerH());  // directly above the preview, below what was added after it
    lift->show();
}

void ZULController::snapLift() {
    const Rect R = editor()->rectForPick({{"type", "module"}, {"slot", _liftSlot}});
    if (R.empty()) {
        _liftImg = {};
        return;
    }
    // What the view shows of it, in base units.
    const double s = panel()->uiScale();
    const Rect shown = Rect{R.x * s, R.y * s, R.w * s, R.h * s}.intersected({0, 0, double(panel()->width()), double(panel()->height())});
    if (shown.empty()) {
        _liftImg = {};
        return;
    }
    const QWindow* handle = _window ? _window->windowHandle() : nullptr;
    const double backing = handle ? handle->devicePixelRatio() : 2.0;
    _liftImg = panel()->renderRegion({shown.x / s, shown.y / s, shown.w / s, shown.h / s}, kLift * backing);
}

void ZULController::closeLift() {
    if (_lift) {
        _lift->hide();
        _lift->deleteLater();
    }
    _lift = nullptr;
    _liftImg = {};
}

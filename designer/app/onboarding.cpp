// The onboarding guide and the empty rack strip's hint.
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QScrollArea>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/document/design.h"
#include "core/panel/ZULPanel.h"
#include "designer/app/main_views.h"
#include "designer/app/overlays.h"
#include "designer/app/ruler.h"
#include "designer/app/services.h"
#include "designer/app/start_screens.h"
#include "designer/app/top_bar.h"
#include "designer/inspector/inspector_tabs.h"
#include "designer/kit/view_kit.h"
#include "designer/session/design_session.h"
#include "platform/gfx/color.h"
#include "platform/gfx/context.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/path.h"
#include "platform/gfx/text.h"
#include "platform/settings/settings.h"

using namespace zul::gfx;

namespace {

constexpr int kYellow = 0xFFD23F, kPink = 0xFF2E9A, kCardFill = 0x101114, kCallOutFill = 0x2A0A1C, kCardText = 0xE8E4D8,
              kAmber = 0xF0B04A, kTitle = 0xEAE4D8, kGrey = 0x8E897F;

void ring(Context& c, const Rect& r, double alpha) {
    c.setStrokeColor(rgb(kYellow, alpha));
    c.setLineWidth(3);
    c.stroke(Path::roundedRect(r.inset(1.5, 1.5), 10));
}

void card(Context& c, int step, const char* title, const char* text, bool active, const Rect& r) {
    const double a = active ? 1 : 0.55;
    const Path shape = Path::roundedRect(r, 10);
    c.setFillColor(rgb(kCardFill, 0.94));
    c.fill(shape);
    c.setStrokeColor(rgb(kYellow, a));
    c.setLineWidth(active ? 2.5 : 1.5);
    c.stroke(shape);
    c.setFillColor(rgb(kYellow, a));
    c.fillEllipse({r.x + 12, r.y + 12, 28, 28});
    zul::designer::drawTextC(c, std::to_string(step), {r.x + 26, r.y + 26}, zul::designer::uiFont("AvenirNext-DemiBold", 15), rgb(0x141414),
                   0);
    zul::designer::drawText(c, title, {r.x + 50, r.y + 11}, zul::designer::uiFont("AvenirNext-DemiBold", 12.5), rgb(kYellow, a), 1.6);
    zul::designer::drawTextIn(c, text, {r.x + 50, r.y + 30, r.w - 60, 36}, zul::designer::sysFont(11), rgb(kCardText, a));
}

void arrow(Context& c, Point from, Point to, double alpha) {
    c.setStrokeColor(rgb(kYellow, alpha));
    c.setLineWidth(3);
    c.setLineCap(LineCap::Round);
    c.stroke(Path::line(from, to));
    const double t = std::atan2(to.y - from.y, to.x - from.x);
    c.setFillColor(rgb(kYellow, alpha));
    c.fill(Path()
               .moveTo(to)
               .lineTo({to.x - 14 * std::cos(t - 0.45), to.y - 14 * std::sin(t - 0.45)})
               .lineTo({to.x - 14 * std::cos(t + 0.45), to.y - 14 * std::sin(t + 0.45)})
               .close());
}

// The call-out of the source button R: a bubble in the status strip with an
// arrow down to the button. When the strip holds buttons (the file buttons
// move there in a narrower window, up to `stripEnd`), the bubble stands right
// of the status line in the middle, in its first words alone when the whole
// line does not fit before the document's name, so that it covers no button.
// It keeps `clear` points either side of the middle free for the status line,
// and leaves a bubble left of it out (the ring stays) where even its first
// words do not fit.
void sourceCallOut(Context& c, const Rect& R, double W, double stripEnd, double clear) {
    c.setStrokeColor(rgb(kPink));
    c.setLineWidth(3);
    c.stroke(Path::roundedRect(R.inset(-5, -5), 11));
    const TextStyle style(zul::designer::uiFont("AvenirNext-DemiBold", 11), rgb(0xFFFFFF), 0.8);
    const char* text = "\xE2\x99\xAA  HEAR IT ON YOUR OWN SOUND: load a reference file here";
    TextMetrics m = measureText(text, style);
    const bool aside = stripEnd > 0;
    const double asideX = std::max(stripEnd + 8, W / 2 + std::max(70.0, clear + 8));
    const double leftEnd = W / 2 - std::max(80.0, clear + 8);  // where a bubble left of the middle ends
    const auto fits = [&] { return aside ? asideX + m.width + 28 <= W - 208 : leftEnd - m.width - 28 >= 8; };
    if (!fits()) {
        text = "\xE2\x99\xAA  HEAR IT ON YOUR OWN SOUND";
        m = measureText(text, style);
    }
    // No room left of the status line: the ring alone points at the button.
    if (!aside && !fits()) return;
    const double b = m.width + 28, centre = R.x + R.w / 2;
    const double x = aside ? asideX : std::max(8.0, std::min(leftEnd - b, centre - b / 2));
    const Path bubble = Path::roundedRect({x, 4, b, 26}, 8);
    c.setFillColor(rgb(kCallOutFill, 0.96));
    c.fill(bubble);
    c.setStrokeColor(rgb(kPink));
    c.setLineWidth(2);
    c.stroke(bubble);
    c.drawText(text, {x + 14, 17 - m.height / 2}, style);
    c.setLineWidth(3);
    c.setFillColor(rgb(kPink));
    // From the bubble's lower edge (straight down when it stands over the button) to the button's top.
    const Point from{std::clamp(centre, x + 12, x + b - 12), 31}, to{centre, R.y - 5};
    const double t = std::atan2(to.y - from.y, to.x - from.x);
    c.stroke(Path::line(from, {to.x - 8 * std::cos(t), to.y - 8 * std::sin(t)}));
    c.fill(Path()
               .moveTo(to)
               .lineTo({to.x - 10 * std::cos(t - 0.6), to.y - 10 * std::sin(t - 0.6)})
               .lineTo({to.x - 10 * std::cos(t + 0.6), to.y - 10 * std::sin(t + 0.6)})
               .close());
}

void drawHint(Context& c, const Rect& r) {
    const TextStyle title(zul::designer::uiFont("Futura-Medium", 17), rgb(kTitle), 3.2);
    const char* text = "CHOOSE FROM THE DSP MODULES";
    const TextMetrics m = measureText(text, title);
    const Point centre{r.x + r.w / 2, r.y + r.h / 2};
    const Point o{std::round(centre.x - (m.width + 114) / 2), std::round(centre.y - 8)};
    c.fillLinearGradient(Gradient(rgb(kAmber), rgb(kAmber, 0.15)), Path::rect({o.x + 2, o.y - 0.75, 94, 1.5}), 0);
    c.setStrokeColor(rgb(kAmber));
    c.setLineWidth(1.6);
    c.setLineCap(LineCap::Round);
    c.setLineJoin(LineJoin::Round);
    c.stroke(Path().moveTo({o.x + 11, o.y - 7}).lineTo({o.x + 1, o.y}).lineTo({o.x + 11, o.y + 7}));
    c.drawText(text, {o.x + 114, o.y - m.height / 2}, title);
    zul::designer::drawTextC(c,
                   "Click a module on the left, or drag it into the chain \xE2\x80\x94 each one becomes a section of "
                   "your rack strip.",
                   {centre.x, o.y + 24}, zul::designer::sysFont(12), rgb(kGrey), 0);
}

// Takes an overlay off the root view.
void takeAway(QPointer<ZULPassView>& view) {
    if (view) {
        view->hide();
        view->deleteLater();
    }
    view = nullptr;
}

}  // namespace

namespace zul::designer {

ZULPassView* Overlays::guideView() const { return _guide; }
ZULPassView* Overlays::hintView() const { return _hint; }

void Overlays::updateGuide() {
    ZULPanel* const panel = _views.panel();
    const bool wanted =
        !_r.startScreens().overlay() && !(panel && panel->arrangeMode()) && !_services.settings->flag("zulHintsOff", false);
    if (!wanted) {
        takeAway(_guide);
        return;
    }
    if (!_guide) {
        auto* guide = new ZULPassView(_views.rootView());
        // Drawn again only when what it shows changes, not when a view under it repaints.
        guide->draw = [this](Context& ctx, Rect bounds) { drawGuide(ctx, bounds); };
        guide->inputs = [this] { return guideInputs().list(); };
        _guide = guide;
        guide->show();
    }
    _guide->raise();
    _guide->setGeometry(_views.rootView()->rect());
    _guide->update();
}

Overlays::GuideInputs Overlays::guideInputs() const {
    GuideInputs in;
    const bool hasSlots = !zul::darr(_session.design(), "slots").empty();
    in.step = !hasSlots ? 1 : _r.inspectorTab() == InspectorTab::Export ? 3 : 2;
    if (hasSlots && !_services.settings->flag("zulRefLoaded", false)) {
        const designer::TopBtn* source = nullptr;
        for (const designer::TopBtn& b : _r.topBar().buttons()) {
            if (b.type == designer::TopButton::Source) source = &b;
            if (b.rect.y < 36) in.stripEnd = std::max(in.stripEnd, b.rect.maxX());
        }
        // The bubble leaves the status line (the module count) readable.
        const TextStyle status(fontNamed("AvenirNext-DemiBold", 10, systemFont(10)), rgb(0), 2.4);
        in.clear = measureText(_r.topBar().statusLine().first, status).width / 2;
        if (source && !source->rect.empty()) in.source = source->rect;
    }
    return in;
}

std::vector<double> Overlays::GuideInputs::list() const {
    return {double(step), source.x, source.y, source.w, source.h, stripEnd, clear};
}

void Overlays::drawGuide(Context& ctx, Rect bounds) {
    drawGuide(ctx, bounds, guideInputs());
}

void Overlays::drawGuide(Context& ctx, Rect bounds, const GuideInputs& in) {
    const double W = bounds.w, H = bounds.h;
    const int step = in.step;
    const double L = W - 360, h = H - 100;

    if (!in.source.empty()) sourceCallOut(ctx, in.source, W, in.stripEnd, in.clear);
    if (step == 1) {
        ring(ctx, {4, 96, 292, h}, 1);
        card(ctx, 1, "CHOOSE A MODULE", "Click a module on the left or drag it into the chain.", true,
             {360, 278, 250, 70});
        arrow(ctx, {356, 313}, {302, 313}, 1);
    } else if (step == 2) {
        ring(ctx, {L + 4, 96, 352, h}, 1);
        card(ctx, 2, "CUSTOMISE IT", "Colours, knobs, meter, skin and your own picture: the EDIT panel.", true,
             {L - 300, 288, 250, 70});
        arrow(ctx, {L - 46, 323}, {L - 2, 323}, 1);
        // Below the CUSTOMISE card, off the chain strip (92 to 248), pointing up at the export button.
        ring(ctx, {W - 206, 44, 192, 44}, 0.6);
        card(ctx, 3, "EXPORT", "When it looks and sounds right: export your plugin.", false, {L - 300, 366, 250, 70});
        arrow(ctx, {L - 48, 370}, {W - 212, 70}, 0.6);
    } else {
        ring(ctx, {W - 206, 44, 192, 44}, 1);
        ring(ctx, {L + 4, 96, 352, h}, 1);
        card(ctx, 3, "EXPORT", "1. Install it into your DAW, or 2. save the .lv2 bundle.", true,
             {L - 300, 288, 250, 70});
        arrow(ctx, {L - 46, 323}, {L - 2, 323}, 1);
    }
}

void Overlays::updateHint() {
    updateGuide();
    const zul::Json& design = _session.design();
    const bool wanted = zul::dstr(design, "layout", "") == "RACKSTRIP" && zul::darr(design, "slots").empty() &&
                        !_r.startScreens().overlay();
    if (!wanted) {
        takeAway(_hint);
        return;
    }
    if (!_hint) {
        auto* hint = new ZULPassView(_views.rootView());
        hint->draw = [](Context& ctx, Rect bounds) { drawHint(ctx, bounds); };
        hint->stackUnder(_views.rulerH());  // directly above the preview
        hint->show();
        _hint = hint;
    }
    const QRect S = _views.previewScroll()->geometry();
    ZULPanel* const panel = _views.panel();
    const QRect P(panel->mapTo(_views.rootView(), QPoint(0, 0)), panel->size());
    const int gapTop = P.y() - S.y(), gapBottom = (S.y() + S.height()) - (P.y() + P.height());
    if (gapTop >= 90 || gapTop >= gapBottom) {
        _hint->setGeometry(S.x(), S.y(), S.width(), std::max(gapTop, 70));
    } else {
        _hint->setGeometry(S.x(), P.y() + P.height(), S.width(), std::max(gapBottom, 70));
    }
    _hint->update();
}

}  // namespace zul::designer

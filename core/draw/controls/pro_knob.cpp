/*
 * Draws a hardware knob in layers: scale marks, the knob itself and, for some styles, a colour
 * tint over the cap. knobRoute turns the style code into a family, a drawing routine or body
 * number, a default cap colour and a tint radius. drawProKnobRaw switches on that family, and
 * drawProKnob routes the same code again to decide on the tint; the two agree because the route
 * depends on the code alone. The scale mode comes from the context's style, not from an argument.
 */
#include "core/draw/controls/pro_knob.h"

#include <algorithm>
#include <iterator>

#include "core/draw/controls/hardware_knob.h"
#include "core/draw/controls/hw_primitives.h"
#include "core/draw/controls/model76.h"
#include "core/draw/controls/photo_knobs.h"
#include "core/draw/controls/primitives.h"
#include "core/draw/controls/pro_knob_internal.h"
#include "core/draw/controls/style.h"

namespace zul::ui::hw {
namespace {

using namespace gfx;
using kit::pointAt;
using kit::rgb;

// Both are fractions of the knob radius: at r = 40 the tint disc reaches 24.8 with this one and 20
// with the smaller.
constexpr double kTintRadius = 0.62;
constexpr double kSmallTintRadius = 0.5;

// Each table row sets exactly one of plain and colored. Rows with a coloured routine have a
// default colour and tint 0, because that routine receives the cap colour itself.
struct PhotoRow {
    int code;
    PhotoKnob plain;
    PhotoColorKnob colored;
    int defaultColor;
    double tint;
};

const PhotoRow* photoRow(int code) {
    // Static, so the row pointer handed back stays valid after the call.
    static const PhotoRow rows[] = {
        {116, nullptr, photo::britishKnob, 0x1F528E, 0},
        {117, photo::modularKnob, nullptr, -1, kTintRadius},
        {118, photo::passiveKnob, nullptr, -1, kTintRadius},
        {119, nullptr, photo::studioKnob, 0xC72E2E, 0},
        {121, photo::americanKnob, nullptr, -1, kTintRadius},
        {122, photo::tessivoPreampKnob, nullptr, -1, kTintRadius},
        {123, photo::tessivoConcentricKnob, nullptr, -1, kTintRadius},
        {124, photo::tessivoBrassInlayKnob, nullptr, -1, kTintRadius},
        {125, photo::tessivoCompactKnob, nullptr, -1, kTintRadius},
        {126, photo::chronoHeavyKnob, nullptr, -1, kSmallTintRadius},
        {127, photo::m76b::scallopedBrassKnob, nullptr, -1, kSmallTintRadius},
        {129, nullptr, photo::brit73::scallopedKnob, 0x7C1D22, 0},
        {130, nullptr, photo::brit73::dualScallopedKnob, 0x264970, 0},
        {131, nullptr, photo::g4000::busKnob, 0xEF4444, 0},
    };
    const auto it = std::find_if(std::begin(rows), std::end(rows), [code](const PhotoRow& r) { return r.code == code; });
    return it == std::end(rows) ? nullptr : &*it;
}

// Cap colours of the vector bodies that carry one.
int vectorDefaultColor(int body) {
    switch (body) {
        case 100: return 0x8E949B;
        case 101: return 0xB8282E;
        case 102: return 0x2F6FD0;
        default: return -1;
    }
}

void scaleMarks(Context& ctx, Point c, double r, int tickColor, bool bipolar, int ticks) {
    // Gates every mode, including the dots and numbers, which otherwise ignore the count.
    if (ticks <= 0) return;
    switch (knobScaleMode(ctx)) {
        case 0:
            knobScale(ctx, c, r, tickColor, ticks, bipolar);
            break;
        case 1:
            // Always eleven dots, whatever ticks says.
            for (int i = 0; i <= 10; ++i) {
                // Steps of 27° cover the 270° travel, so i = 5 lands straight up. The 0.9 floor
                // takes over below a radius of about 16.4.
                kit::fillCircle(ctx, pointAt(c, 1.24 * r, kit::radians(27.0 * i - 135)),
                                    std::max(0.055 * r, 0.9), rgb(tickColor, 0.75));
            }
            break;
        case 2:
            knobNumbers(ctx, c, r, tickColor);
            break;
        default: break;
    }
}

// Track over the whole travel at 1.12r, then the value from its base (the
// start of travel, or the top when bipolar) to the pointer, clockwise on screen.
void valueArc(Context& ctx, Point c, double r, double thetaV, int arcColor, bool bipolar) {
    const double base = bipolar ? 0 : kit::radians(-135);
    constexpr double kQuarter = 1.5707963267948966;  // kit angles run 90° ahead of the +x axis
    // The travel of -135° to 135° less the 90° offset gives -225° to 45°.
    kit::strokePath(ctx, Path().addArcDegrees(c, 1.12 * r, -225, 45, false), 2.2, rgb(0x000000, 0.35));
    // Sorted so that the arc runs clockwise from the smaller angle. A bipolar value of 0.25 has
    // its pointer at -67.5°, so the arc goes from there up to 0 and not the long way round.
    const double a = std::min(base, thetaV), b = std::max(base, thetaV);
    kit::strokePath(ctx, Path().addArc(c, 1.12 * r, a - kQuarter, b - kQuarter, false), 2.2, rgb(arcColor, 1));
}

}  // namespace

int& knobScaleMode(Context& ctx) {
    return kit::style(ctx).knobScaleMode;
}

KnobRoute knobRoute(int style) {
    KnobRoute route;
    route.code = (style == 113 || style == 115 || style == 128) ? 118 : style;
    const int code = route.code;
    route.tint = (code >= 100 && code <= 107) ? 0 : kTintRadius;
    // The order of these tests matters: 114 and the photo codes are all above 108 and would
    // otherwise be caught by the Hardware branch.
    if (code == 114) {
        route.family = KnobFamily::Bakelite;
    } else if (const PhotoRow* row = photoRow(code)) {
        route.family = KnobFamily::Photo;
        route.photo = row->plain;
        route.photoColored = row->colored;
        route.defaultColor = row->defaultColor;
        route.tint = row->tint;
    } else if (code >= 108) {
        route.family = KnobFamily::Hardware;
    } else {
        route.family = KnobFamily::Vector;
        route.body = (code >= 100 && code <= 106) ? code : 107;
        route.defaultColor = vectorDefaultColor(route.body);
    }
    return route;
}

void drawProKnobRaw(Context& ctx, int style, Point c, double r, float value, int capColor, int tickColor, int arcColor,
                    bool bipolar, int ticks) {
    const KnobRoute route = knobRoute(style);
    // Zero is a real colour, black; only a negative capColor selects the default.
    const int color = capColor >= 0 ? capColor : route.defaultColor;
    switch (route.family) {
        case KnobFamily::Photo: {
            scaleMarks(ctx, c, r, tickColor, bipolar, ticks);
            // The colour cannot be negative in this cast, since every row with a coloured routine
            // has a default.
            if (route.photoColored) {
                route.photoColored(ctx, c, r, value, static_cast<std::uint32_t>(color));
            } else {
                route.photo(ctx, c, r, value);
            }
            // Angle 0 is straight up. The dot depends on neither ticks nor the scale mode.
            if (bipolar) kit::fillCircle(ctx, pointAt(c, 1.16 * r, 0), std::max(0.06 * r, 1.2), rgb(0xFBBF24, 1));
            break;
        }
        case KnobFamily::Bakelite: {
            // Ignores the scale mode. The check is needed because knobScale turns any count below
            // 2 into 11, so zero would still draw marks.
            if (ticks > 0) knobScale(ctx, c, r, tickColor, ticks, bipolar);
            const Rect rect = Rect::around(c, r);
            withYUp(ctx, rect, [&](Context& ctx) { model76::DrawBakeliteKnob(ctx, rect, value, false); });
            break;
        }
        case KnobFamily::Hardware:
            scaleMarks(ctx, c, r, tickColor, bipolar, ticks);
            drawHardwareKnob(ctx, route.code, c, r, value, tickColor);
            break;
        case KnobFamily::Vector: {
            scaleMarks(ctx, c, r, tickColor, bipolar, ticks);
            const KnobBody body{c, r, valueAngle(value)};
            if (arcColor >= 0) valueArc(ctx, c, r, body.thetaV, arcColor, bipolar);
            // Only the shadow of this disc shows: the body covers it.
            kit::shadowed(ctx, 0.12 * r, 0.45 * r, 0.75, [&] { kit::fillCircle(ctx, c, 0.98 * r, black(1)); });
            detail::drawVectorBody(ctx, route.body, body, color);
            break;
        }
    }
}

void drawProKnob(Context& ctx, int style, Point c, double r, float value, int capColor, int tickColor, int arcColor,
                 bool bipolar, int ticks) {
    drawProKnobRaw(ctx, style, c, r, value, capColor, tickColor, arcColor, bipolar, ticks);
    const KnobRoute route = knobRoute(style);
    // Tint 0 covers the vector bodies 100-107 and the photo knobs that were already given
    // capColor.
    if (capColor < 0 || route.tint <= 0) return;
    // The cap's hue and saturation over its own luminosity, then a screen lift.
    const double rho = route.tint * r;
    SaveState s(ctx);
    // The clip turns the square fills below into a disc; it and the blend mode end with the
    // SaveState.
    ctx.clip(Path::circle(c, rho));
    const Rect square = Rect::around(c, rho);
    ctx.setBlendMode(Blend::Color);
    ctx.setFillColor(rgb(capColor, 0.9));
    ctx.fillRect(square);
    // Screen can only brighten: over a channel at 0.2, a full cap channel gives 0.2 + 0.42 × 0.8 =
    // 0.536, while a black cap adds nothing.
    ctx.setBlendMode(Blend::Screen);
    ctx.setFillColor(rgb(capColor, 0.42));
    ctx.fillRect(square);
}

}  // namespace zul::ui::hw

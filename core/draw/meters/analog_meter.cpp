/*
 * A style name is resolved to a Painter, inputFor turns the dB value into that painter's own
 * input, and a switch calls the drawing routine. drawAnalogMeter does this in one pass;
 * drawAnalogFace and drawAnalogOverFace split it for the four painters that analogHasFace accepts.
 * All of them go through painterFor, and the value always goes through inputFor, so the split and
 * whole drawings agree on dial and needle. The LED column at the end is drawn here directly, from
 * a lit fraction.
 */
#include "core/draw/meters/analog_meter.h"

#include <algorithm>
#include <cmath>

#include "core/document/meter_types.h"
#include "core/draw/controls/model76.h"
#include "core/draw/controls/primitives.h"
#include "core/draw/meters/model76_vu.h"
#include "core/draw/meters/needle_maps.h"
#include "core/draw/meters/photo_faces.h"
#include "core/draw/meters/round_dials.h"
#include "core/draw/meters/vu_dial.h"
#include "platform/gfx/context.h"
#include "platform/gfx/path.h"

namespace zul::ui {

using gfx::Rect;

namespace {

// One value for each way of drawing. The names do not always echo the style strings: "CONSOLE BUS
// GR METER" is Studio, while "WARM AMBER CONSOLE VU" is ConsoleVU.
enum class Painter {
    Brass,
    Studio,
    StudioAmber,
    ConsoleVU,
    BusGR,
    CastIron,
    TessivoVU,
    TessivoGR,
    American,
    LedColumn,
    Model76,
    Vintage,
    Round,
    Vector
};

// Exact, case-sensitive names come first, then the "VINTAGE" prefix, then meterIsRound. The order
// matters: "VINTAGE ROUND" is caught by the prefix and goes to the vintage dial. An unknown name
// falls through to the vector dial, so every style draws something.
Painter painterFor(std::string_view style) {
    struct Row {
        const char* name;
        Painter painter;
    };
    static constexpr Row kByName[] = {
        {"BRASS ROUND TUBE METER", Painter::Brass},
        {"CONSOLE BUS GR METER", Painter::Studio},
        {"STUDIO AMBER VU", Painter::StudioAmber},
        {"WARM AMBER CONSOLE VU", Painter::ConsoleVU},
        {"BUS GR METER", Painter::BusGR},
        {"CAST IRON AMBER VU", Painter::CastIron},
        {"TESSIVO OUTPUT VU", Painter::TessivoVU},
        {"TESSIVO GR METER", Painter::TessivoGR},
        {"AMERICAN BUS VU METER", Painter::American},
        {"VERTICAL 12-SEGMENT LED METER", Painter::LedColumn},
        {"MODEL 76 VU", Painter::Model76},
    };
    for (const Row& r : kByName) {
        if (style == r.name) return r.painter;
    }
    if (style.starts_with("VINTAGE")) return Painter::Vintage;
    if (meterIsRound(style)) return Painter::Round;
    return Painter::Vector;
}

// −20 dB and below 0, +3 dB and above 1, linear between; NaN passes.
float levelPosition(float v) {
    return v < -20 ? 0.0f : v > 3 ? 1.0f : (v + 20) / 23;
}

// v limited to lo..hi; NaN passes.
float limit(float v, float lo, float hi) {
    if (v > hi) v = hi;
    if (v < lo) v = lo;
    return v;
}

// The marks are looked up by the size of the reduction, so −6 dB is passed as 6.
float reductionPosition(float v) {
    return photo::scalePos(-v, photo::reductionMarks());
}

// Reduction shares the level scale here: −5 dB of reduction points where a level of −5 dB does,
// and a positive reduction is held at 0.
float vuFacePosition(float v, bool gr) {
    return photo::americanPos(gr ? std::min(v, 0.0f) : v);
}

// The result's unit depends on the painter: a position for most, a fraction for the LED column,
// and dB for Vintage, Round and Vector. It must reach only the painter it was made for.
float inputFor(Painter painter, float v, bool gr) {
    switch (painter) {
        case Painter::Brass:
            // gr is not consulted: this face reads both kinds of value on its level scale.
            return photo::scalePos(v, photo::brassLevels());
        case Painter::Studio:
            return gr ? reductionPosition(v) : levelPosition(v);
        case Painter::BusGR:
            return gr ? photo::g4000::busGRPos(-v) : levelPosition(v);
        case Painter::TessivoGR:
            // A level runs backwards on this face: 0 dB and above give 0, −5 dB gives 0.25, and
            // −20 dB and below give 1.
            return gr ? reductionPosition(v) : v > 0 ? 0.0f : v < -20 ? 1.0f : -v / 20;
        case Painter::StudioAmber:
        case Painter::ConsoleVU:
        case Painter::CastIron:
        case Painter::TessivoVU:
        case Painter::American:
            return vuFacePosition(v, gr);
        case Painter::LedColumn:
            // Reduction fills the column over 20 dB and level over 48 dB: −10 dB of reduction
            // gives 0.5, or 6 segments, and a level of −12 dB gives 36/48 = 0.75, or 9.
            return static_cast<float>(kit::clamp01(gr ? v / -20.0 : (v + 48.0) / 48.0));
        case Painter::Model76:
            // With gr the needle rests at 1, where +3 dB sits as a level, and falls as reduction
            // grows: −5 dB gives 0.75 and −20 dB gives 0.
            return gr ? (v > 0 ? 1.0f : v < -20 ? 0.0f : 1 + v / 20) : levelPosition(v);
        case Painter::Vintage:
            return v;
        case Painter::Round:
            // Only reduction is limited here; a level goes to the dial as it came, as both kinds
            // do for Vintage.
            return gr ? limit(v, -20, 0) : v;
        case Painter::Vector:
            return limit(v, -20, gr ? 0.0f : 3.0f);
    }
    return v;
}

// The vector dial's look for a style name.
kit::VUStyle vectorStyle(std::string_view style, bool gr) {
    kit::VUStyle st;
    const kit::VUFace look = kit::vuFaceFor(style);
    st.frame = look.frame;
    st.face = look.face;
    st.gr = gr;
    st.label = gr ? "GR" : "VU";
    st.fontSize = 13;
    return st;
}

}  // namespace

float analogInput(std::string_view style, float value, bool gr) {
    return inputFor(painterFor(style), value, gr);
}

// These four painters must be the same ones that have cases in drawAnalogFace and
// drawAnalogOverFace. One listed here without a needle case would have its whole meter drawn over
// the face.
bool analogHasFace(std::string_view style) {
    const Painter painter = painterFor(style);
    return painter == Painter::StudioAmber || painter == Painter::ConsoleVU || painter == Painter::Model76 ||
           painter == Painter::Vector;
}

void drawAnalogFace(gfx::Context& ctx, const Rect& rect, std::string_view style, bool gr) {
    switch (painterFor(style)) {
        case Painter::Vector:
            return kit::drawVUFace(ctx, rect, vectorStyle(style, gr));
        case Painter::StudioAmber:
            // The trailing true and false repeat what drawAnalogMeter passes to vuMeter; change
            // them together, or the split and whole drawings differ. The same goes for
            // consoleVUFace.
            return photo::m76b::vuMeterFace(ctx, rect, true, false);
        case Painter::ConsoleVU:
            return photo::brit73::consoleVUFace(ctx, rect, true, false);
        case Painter::Model76:
            // The model76 routines expect y to run upwards, so they draw inside withYUp, through
            // the lambda's own ctx, which hides the outer one.
            return hw::withYUp(ctx, rect, [&](gfx::Context& ctx) { model76::DrawVUMeterStatic(ctx, rect); });
        default:
            return;
    }
}

void drawAnalogOverFace(gfx::Context& ctx, const Rect& rect, std::string_view style, float value, bool gr) {
    const Painter painter = painterFor(style);
    const float in = inputFor(painter, value, gr);
    switch (painter) {
        case Painter::StudioAmber:
            return photo::m76b::vuMeterNeedle(ctx, rect, in);
        case Painter::ConsoleVU:
            return photo::brit73::consoleVUNeedle(ctx, rect, in);
        case Painter::Model76:
            return hw::withYUp(ctx, rect, [&](gfx::Context& ctx) { model76::DrawVUMeterNeedle(ctx, rect, in); });
        case Painter::Vector:
            return kit::drawVUNeedle(ctx, rect, in, vectorStyle(style, gr));
        default:
            // Styles without a separate face are drawn whole here. The raw value is passed, not
            // in, because drawAnalogMeter converts it again.
            return drawAnalogMeter(ctx, rect, style, value, gr);
    }
}

void drawAnalogMeter(gfx::Context& ctx, const Rect& rect, std::string_view style, float value, bool gr) {
    const Painter painter = painterFor(style);
    const float in = inputFor(painter, value, gr);
    switch (painter) {
        case Painter::Brass:
            return photo::brassMeter(ctx, rect, in);
        case Painter::Studio:
            return photo::studioMeter(ctx, rect, in);
        case Painter::StudioAmber:
            return photo::m76b::vuMeter(ctx, rect, in, true, false);
        case Painter::ConsoleVU:
            return photo::brit73::consoleVU(ctx, rect, in, true, false);
        case Painter::BusGR:
            return photo::g4000::busGRMeter(ctx, rect, in, true);
        case Painter::CastIron:
            return photo::castIronVU(ctx, rect, in);
        case Painter::TessivoVU:
            return photo::tessivoVU(ctx, rect, in);
        case Painter::TessivoGR:
            return photo::tessivoGR(ctx, rect, in);
        case Painter::American:
            return photo::americanMeter(ctx, rect, in);
        case Painter::LedColumn:
            return photo::ledMeter(ctx, photo::ledMeterStrip(rect), in);
        case Painter::Model76:
            // Static part first, since the needle has to lie on top of it.
            return hw::withYUp(ctx, rect, [&](gfx::Context& ctx) {
                model76::DrawVUMeterStatic(ctx, rect);
                model76::DrawVUMeterNeedle(ctx, rect, in);
            });
        case Painter::Vintage: {
            // "VINTAGE ROUND" and any other vintage name use variant 0; the round shape is passed
            // as a separate argument.
            const int variant = style == "VINTAGE WHITE" ? 1 : style == "VINTAGE AGED" ? 2 : 0;
            return hw::drawVintageVU(ctx, rect, in, gr, style == "VINTAGE ROUND", variant);
        }
        case Painter::Round: {
            const int face = style == "ROUND BLACK" ? 5 : style == "ROUND BLUE" ? 4 : 0;
            // Half the shorter side as radius keeps the dial within rect, centred, whatever the
            // aspect.
            return kit::drawRoundVU(ctx, rect.center(), std::min(rect.w, rect.h) / 2, in, face, gr ? "GR" : "VU");
        }
        case Painter::Vector:
            return kit::drawVU(ctx, rect, in, vectorStyle(style, gr));
    }
}

}  // namespace zul::ui

namespace zul::ui::photo {

using zul::gfx::Rect;

Rect ledMeterStrip(const Rect& rect) {
    // A height of 200 gives a strip 36 wide; a height of 50 would give 9 and is raised to 14,
    // unless rect itself is narrower.
    const double s = std::min(std::max(0.18 * rect.h, 14.0), rect.w);
    return {rect.midX() - s / 2, rect.y, s, rect.h};
}

int ledMeterLitCount(float fraction) {
    // Also true for NaN, which must not reach lround.
    if (!(fraction >= 0)) return 0;
    // Rounding to nearest lights the first segment from a fraction of 1/24: 0.04 gives 0.48 and
    // none, 0.05 gives 0.6 and one. Fractions above 1 light all 12.
    return static_cast<int>(std::lround(std::min(fraction, 1.0f) * 12));
}

void ledMeter(zul::gfx::Context& ctx, const Rect& strip, float fraction) {
    using namespace zul::gfx;
    SaveState s(ctx);
    ctx.translate(strip.x, strip.y);
    const double w = strip.w, h = strip.h;
    // The corner radius is at most 3 and never more than half the shorter side of the body.
    const Path body = Path::roundedRect({1, 1, w - 2, h - 2}, std::min(std::min(w - 2, h - 2) / 2, 3.0));
    kit::fillPath(ctx, body, rgb(0x090A0D));
    kit::strokePath(ctx, body, 1, rgb(0xFFFFFF, 0.28));

    const int lit = ledMeterLitCount(fraction);
    // Two margins G, twelve segments H and eleven gaps F add up to h. For h = 146, G is 7.3, F is
    // 2 and H about 9.12.
    const double G = 0.05 * h, F = std::max(h / 73, 1.0), H = (h - 2 * G - 11 * F) / 12;
    for (int i = 0; i < 12; ++i) {
        const bool on = i < lit;
        // Unlit segments keep a dark shade of their own hue, so the green, yellow and red zones
        // show even with nothing lit.
        const int color = i < 7    ? (on ? 0x22C55E : 0x0B2E16)
                          : i < 10 ? (on ? 0xEAB308 : 0x382C09)
                                   : (on ? 0xEF4444 : 0x3B0D0D);
        // i counts from the bottom while y runs down, so the first segment starts at h − G − H and
        // the last, i = 11, ends up with its top exactly at G.
        const double top = h - G - (i + 1) * H - i * F;
        kit::fillPath(ctx, Path::rect({0.2 * w, top, 0.6 * w, H}), rgb(color));
        // The pale highlight is centred in the lit segment: 16 % left free at each side and 20 %
        // above and below.
        if (on)
            kit::fillPath(ctx, Path::rect({0.2 * w + 0.16 * 0.6 * w, top + 0.2 * H, 0.68 * 0.6 * w, 0.6 * H}),
                              rgb(0xFFFFFF, 0.52));
    }
    // Painted last so that the faint sheen down the left side covers the segments as well as the
    // body.
    kit::fillPath(ctx, Path::rect({2, 2, 0.35 * w, h - 4}), rgb(0xFFFFFF, 0.08));
}

}  // namespace zul::ui::photo

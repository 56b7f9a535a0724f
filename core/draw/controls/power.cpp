/*
 * Turns a style name into a drawn control or a hit rectangle by table lookup. drawPower finds the
 * style's row, paints any halo first so that the control lies over it, then settles the body
 * colour and calls the routine chosen by the row's kind; a name without a row becomes a plain LED.
 * powerHit reads a second table of its own, so the drawn and the hit rectangle of a style are
 * independent, and a change of size may have to be made in both.
 */
#include "core/draw/controls/power.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "core/draw/controls/lamps.h"
#include "core/draw/controls/model76.h"
#include "core/draw/controls/photo.h"
#include "core/draw/controls/photo_buttons.h"
#include "core/draw/controls/photo_switches.h"
#include "core/draw/controls/power_internal.h"
#include "core/draw/controls/primitives.h"

namespace zul::ui::hw {
namespace {

using namespace gfx;

constexpr double kUnit = 12;  // r = kUnit × scale

enum class Kind {
    TubeLamp,
    BritishButton,
    AmericanButton,
    StudioToggle,
    RubyPilot,
    SquarePush,
    ConsolePush,
    StatusLed,
    TriodeWindow,
    AgedBat,
    RubyJewel,
    SlitButton,
    ThrustLed,
    ChromeBat,
    ChromeToggle,
    JewelRed,
    SmallLed,
    JewelLamp,
    PilotLamp,
    BatToggle,
    Rocker,
    SquareLit,
    LitIn,
    RoundPush,
    Slide,
    LightRing,
};

// One style: what draws it, its drawing rectangle R in units of r from the
// centre (x + a·r, y + b·r, w·r, h·r; photo-real and y-up routines only), the
// stock colour of its body and halo when the colour is not the user's, and
// whether it is a mechanical switch (never a halo).
struct Style {
    const char* name;
    Kind kind;
    double a, b, w, h;
    int stock;      // body colour unless userColour; -1 none
    int haloStock;  // halo colour unless userColour; -1 the colour argument
    int haloFixed;  // halo colour whatever userColour says; -1 none
    bool mechanical;
};

constexpr int kRuby = 0xEF4444;
constexpr int kAmber = 0xF59E0B;
constexpr int kGreen = 0x22C55E;
constexpr int kValveOrange = 0xF97316;

// Rows are found by name and carry their kind, so their order is free. A new style needs a Kind, a
// row here and a case in drawPower, plus a row in kHits unless the default square suits it. The
// rows with zero rectangles belong to routines that work from the centre and r.
const Style kStyles[] = {
    {"WARM VACUUM TUBE LAMP", Kind::TubeLamp, -0.95, -1.2, 1.9, 2.4, -1, -1, kValveOrange, false},
    {"BRITISH ILLUMINATED PUSHBUTTON", Kind::BritishButton, -1.25, -0.95, 2.5, 1.9, -1, -1, -1, false},
    {"AMERICAN RECT ILLUMINATED BUTTON", Kind::AmericanButton, -1.4, -0.9, 2.8, 1.8, -1, -1, -1, false},
    {"STUDIO CHROME TOGGLE", Kind::StudioToggle, -1.1, -1.5, 2.2, 3.0, -1, -1, -1, true},
    {"RUBY PILOT LAMP", Kind::RubyPilot, -0.95, -0.95, 1.9, 1.9, kRuby, kRuby, -1, false},
    {"ILLUMINATED SQUARE PUSHBUTTON", Kind::SquarePush, -1.35, -0.9, 2.7, 1.8, kAmber, kAmber, -1, false},
    {"CONSOLE ILLUMINATED PUSHBUTTON", Kind::ConsolePush, -1.55, -0.85, 3.1, 1.7, kRuby, kRuby, -1, false},
    {"POWER STATUS LED", Kind::StatusLed, -0.65, -0.65, 1.3, 1.3, kGreen, kGreen, -1, false},
    {"DUAL TRIODE WINDOW", Kind::TriodeWindow, -1.6, -1.0, 3.2, 2.0, -1, -1, kValveOrange, false},
    {"AGED BAT TOGGLE", Kind::AgedBat, -1.05, -1.5, 2.1, 3.0, -1, -1, -1, true},
    {"RUBY JEWEL LAMP", Kind::RubyJewel, -0.95, -0.95, 1.9, 1.9, kRuby, kRuby, -1, false},
    {"METAL SLIT-LED BUTTON", Kind::SlitButton, -1.65, -0.75, 3.3, 1.5, -1, -1, -1, false},
    {"THRUST MODE STATUS LED", Kind::ThrustLed, -0.6, -0.6, 1.2, 1.2, -1, -1, -1, false},
    {"CHROME BAT TOGGLE SWITCH", Kind::ChromeBat, -1.2, -1.75, 2.4, 3.5, -1, -1, -1, true},
    {"CHROME TOGGLE", Kind::ChromeToggle, -1.5, -1.5, 3.0, 3.0, -1, -1, -1, true},
    {"JEWEL RED", Kind::JewelRed, -0.9, -0.9, 1.8, 1.8, -1, kRuby, -1, false},
    {"SMALL LED", Kind::SmallLed, -0.5, -0.5, 1.0, 1.0, -1, -1, -1, false},
    {"JEWEL LAMP", Kind::JewelLamp, 0, 0, 0, 0, -1, -1, -1, false},
    {"PILOT LAMP", Kind::PilotLamp, 0, 0, 0, 0, -1, -1, -1, false},
    {"BAT TOGGLE", Kind::BatToggle, 0, 0, 0, 0, -1, -1, -1, true},
    {"ROCKER", Kind::Rocker, 0, 0, 0, 0, -1, -1, -1, true},
    {"SQUARE LIT", Kind::SquareLit, 0, 0, 0, 0, -1, -1, -1, false},
    {"LIT IN BUTTON", Kind::LitIn, 0, 0, 0, 0, -1, -1, -1, false},
    {"ROUND PUSH", Kind::RoundPush, 0, 0, 0, 0, -1, -1, -1, true},
    {"SLIDE SWITCH", Kind::Slide, 0, 0, 0, 0, -1, -1, -1, true},
    {"LIGHT RING", Kind::LightRing, 0, 0, 0, 0, -1, -1, -1, false},
};

// The row of a style name; null for "LED", any other name and null.
const Style* styleNamed(const char* name) {
    // This test must come first, since a string_view can't be built from a null pointer.
    if (!name) return nullptr;
    const std::string_view s(name);
    // Comparing through string_view compares the characters; two const char pointers would compare
    // addresses.
    const auto it = std::find_if(std::begin(kStyles), std::end(kStyles), [s](const Style& st) { return s == st.name; });
    return it == std::end(kStyles) ? nullptr : &*it;
}

// Hit rectangles in units of r; every style not listed shares the 2.1r square.
struct Hit {
    const char* name;
    double a, b, w, h;
};
// A hit rectangle may differ from the drawn one: "CHROME TOGGLE" is drawn in a square of 3r but is
// hit only in the middle 2r of its width.
const Hit kHits[] = {
    {"BAT TOGGLE", -1.0, -1.5, 2.0, 3.0},
    {"ROCKER", -1.0, -1.5, 2.0, 3.0},
    {"CHROME TOGGLE", -1.0, -1.5, 2.0, 3.0},
    {"CHROME BAT TOGGLE SWITCH", -1.2, -1.75, 2.4, 3.5},
    {"WARM VACUUM TUBE LAMP", -0.95, -1.2, 1.9, 2.4},
    {"BRITISH ILLUMINATED PUSHBUTTON", -1.25, -0.95, 2.5, 1.9},
    {"STUDIO CHROME TOGGLE", -1.1, -1.5, 2.2, 3.0},
    {"ILLUMINATED SQUARE PUSHBUTTON", -1.35, -0.9, 2.7, 1.8},
    {"CONSOLE ILLUMINATED PUSHBUTTON", -1.55, -0.85, 3.1, 1.7},
    {"DUAL TRIODE WINDOW", -1.6, -1.0, 3.2, 2.0},
    {"AGED BAT TOGGLE", -1.05, -1.5, 2.1, 3.0},
    {"METAL SLIT-LED BUTTON", -1.65, -0.75, 3.3, 1.5},
    {"AMERICAN RECT ILLUMINATED BUTTON", -1.4, -0.9, 2.8, 1.8},
    {"LIT IN BUTTON", -1.4, -0.8, 2.8, 1.6},
    {"SLIDE SWITCH", -1.4, -0.8, 2.8, 1.6},
};
constexpr Hit kDefaultHit{"", -1.05, -1.05, 2.1, 2.1};

// a and b place the top left corner relative to c, so a box is centred on c when a = -w/2 and b =
// -h/2.
Rect box(Point c, double r, double a, double b, double w, double h) {
    return {c.x + a * r, c.y + b * r, w * r, h * r};
}

// A halo under a lit control: flat (2.6r wide, 0.7 of that high) for buttons
// and "SQUARE LIT", else round (2.0r); a radial fade with no extension. The
// clip to the halo's square changes nothing drawn; it keeps the painted area
// to the halo instead of the whole surface.
void halo(Context& ctx, std::string_view name, const Style* style, Point c, double r, int colour, bool userColour) {
    // The mask drops the sign and the top byte, so a colour of -1 gives a white halo.
    int h = colour & 0xFFFFFF;
    // The order of these two tests sets the priority: the stock colour yields to the user's, and
    // the fixed colour, applied last, beats both. The tube styles therefore glow orange whatever
    // colour is given. The halo has its own stock field because a row can have one without a body
    // colour, as "JEWEL RED" does.
    if (style && !userColour && style->haloStock >= 0) h = style->haloStock;
    if (style && style->haloFixed >= 0) h = style->haloFixed;
    // The last stop is the same colour at alpha 0, so the halo fades out without a visible edge at
    // its radius.
    const Gradient g = photo::makeGrad({{0, rgb(h, 0.7)}, {0.35, rgb(h, 0.3)}, {1, rgb(h, 0)}});
    // Restores the transform and clip on return; without it the control drawn next would be
    // squashed or cut to the halo's square.
    SaveState s(ctx);
    // The shape follows from the name, not from the row: the suffix test also takes the names
    // ending in "PUSHBUTTON", while "ROUND PUSH" fails it. Renaming a style can change its halo.
    if (name.ends_with("BUTTON") || name == "SQUARE LIT") {
        // The origin moves to c before the scaling, so the circle is flattened about the control's
        // centre and the coordinates below are relative to it. With r = 12 the halo reaches 31.2
        // points sideways and 21.84 up and down.
        ctx.translate(c.x, c.y);
        ctx.scale(1, 0.7);
        ctx.clipToRect(Rect::around({0, 0}, 2.6 * r));
        ctx.drawRadialGradient(g, {0, 0}, 0, {0, 0}, 2.6 * r, Extend::None);
    } else {
        ctx.clipToRect(Rect::around(c, 2.0 * r));
        ctx.drawRadialGradient(g, c, 0, c, 2.0 * r, Extend::None);
    }
}

}  // namespace

void drawPower(Context& ctx, const char* name, Point c, bool on, int colour, double scale, bool glow, bool userColour,
               const char* onWord, const char* offWord) {
    const double r = kUnit * scale;
    const Style* style = styleNamed(name);
    // A name without a row counts as not mechanical, so the fallback LED can glow too, in the
    // colour argument.
    if (glow && on && !(style && style->mechanical)) halo(ctx, name ? name : "", style, c, r, colour, userColour);
    if (!style) {
        kit::drawLed(ctx, c, on ? 1 : 0, colour, nullptr, 0.42 * r);
        return;
    }

    // For "WARM VACUUM TUBE LAMP" at scale 1, r is 12 and R is 22.8 wide and 28.8 high, starting
    // 11.4 left of c and 14.4 above it. Rows of zeros give an empty R at c, which their cases
    // don't use.
    const Rect R = box(c, r, style->a, style->b, style->w, style->h);
    const auto given = static_cast<std::uint32_t>(colour);
    // A stock colour replaces the argument only where the row has one and the user chose none:
    // "RUBY PILOT LAMP" given 0x22C55E is drawn in 0xEF4444 unless userColour is set. Cases that
    // pass given belong to rows without a stock colour.
    const std::uint32_t stock = userColour || style->stock < 0 ? given : static_cast<std::uint32_t>(style->stock);
    // This default serves the square, console and slit buttons. The bat toggle, rocker and lit-in
    // button get the raw pointers instead, because they choose their own default words when they
    // see null.
    const std::string_view label = onWord ? std::string_view(onWord) : "ON";
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a Kind added without a case.
    switch (style->kind) {
        case Kind::TubeLamp:
            photo::tubeLamp(ctx, R, on, given);
            break;
        case Kind::BritishButton:
            photo::illuminatedBtn(ctx, R, on, given, false);
            break;
        case Kind::AmericanButton:
            // Both illuminated buttons share one routine; the rectangle and the last flag tell
            // them apart.
            photo::illuminatedBtn(ctx, R, on, given, true);
            break;
        case Kind::StudioToggle:
            photo::m76b::chromeToggle(ctx, R, on);
            break;
        case Kind::RubyPilot:
            photo::m76b::rubyLamp(ctx, R, on, stock, false);
            break;
        case Kind::SquarePush:
            photo::brit73::squareLitButton(ctx, R, on, stock, label);
            break;
        case Kind::ConsolePush:
            photo::g4000::consoleButton(ctx, R, on, stock, label, false);
            break;
        case Kind::StatusLed:
            photo::g4000::statusLED(ctx, R, on, stock, false);
            break;
        case Kind::TriodeWindow:
            photo::tubeWindow(ctx, R, on);
            break;
        case Kind::AgedBat:
            photo::agedBatSwitch(ctx, R, on);
            break;
        case Kind::RubyJewel:
            photo::rubyJewel(ctx, R, on, stock);
            break;
        case Kind::SlitButton:
            photo::metalSlitButton(ctx, R, on, given, label);
            break;
        case Kind::ThrustLed:
            photo::thrustLED(ctx, R, on, given);
            break;
        case Kind::ChromeBat:
            photo::batSwitch(ctx, R, on);
            break;
        case Kind::ChromeToggle:
            // The lambda's ctx hides the outer one, so the routine draws through the context that
            // withYUp hands it. The next two cases work the same way.
            withYUp(ctx, R, [&](Context& ctx) { model76::DrawToggleSwitch(ctx, R, on); });
            break;
        case Kind::JewelRed:
            withYUp(ctx, R, [&](Context& ctx) { model76::DrawJewelLamp(ctx, R, on); });
            break;
        case Kind::SmallLed:
            withYUp(ctx, R, [&](Context& ctx) { model76::DrawSmallLED(ctx, R, on, rgb(colour, 1)); });
            break;
        case Kind::JewelLamp:
            kit::drawJewel(ctx, c, on ? 1 : 0, colour, nullptr, 0.75 * r);
            break;
        case Kind::PilotLamp:
            detail::pilotLamp(ctx, c, r, on);
            break;
        case Kind::BatToggle:
            detail::batToggle(ctx, c, r, on, onWord, offWord);
            break;
        case Kind::Rocker:
            detail::rocker(ctx, c, r, on, colour, onWord, offWord);
            break;
        case Kind::SquareLit:
            // The label can be null here because litButton returns before reading it when litIn is
            // false.
            detail::litButton(ctx, c, r, on, colour, false, nullptr);
            break;
        case Kind::LitIn:
            detail::litButton(ctx, c, r, on, colour, true, onWord);
            break;
        case Kind::RoundPush:
            detail::roundPush(ctx, c, r, on, colour);
            break;
        case Kind::Slide:
            detail::slideSwitch(ctx, c, r, on, colour);
            break;
        case Kind::LightRing:
            detail::lightRing(ctx, c, r, on, colour);
            break;
    }
}

Rect powerHit(const char* name, Point c, double scale) {
    const double r = kUnit * scale;
    const std::string_view s = name ? std::string_view(name) : std::string_view();
    // A null name becomes an empty view, which matches no row and so gets the default: at scale 1
    // a square of 25.2 points, starting 12.6 left of and above the centre.
    const auto it = std::find_if(std::begin(kHits), std::end(kHits), [s](const Hit& h) { return s == h.name; });
    const Hit& h = it == std::end(kHits) ? kDefaultHit : *it;
    return box(c, r, h.a, h.b, h.w, h.h);
}

}  // namespace zul::ui::hw

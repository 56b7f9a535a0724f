#pragma once
// The drawing theme of the control kit: in which colours, fonts and styles
// knobs, scales, lamps and push buttons are drawn. It is part of the style
// that travels with the drawing context (style.h). The panel loads it for
// each brick with setTheme before drawing that brick's controls; a field
// keeps its value until the next writer.
//
// Colours are 0xRRGGBB; -1 (any negative value) means none.
#include <string>

namespace zul::gfx {
class Context;
}  // namespace zul::gfx

namespace zul::ui {
struct Skin;
struct Brick;
}  // namespace zul::ui

namespace zul::ui::kit {

struct Theme {
    int ink = 0xE9DFC6;           // lettering: scale ticks and labels, lamp labels, silk screen
    int accent = 0xF0B04A;        // accent; LIGHT ARC value arc when its caller gives none
    int lamp = 0xF0B04A;          // lit push buttons and their glow
    int bodyLight = 0x34343A;     // knob body gradient, light end
    int bodyDark = 0x060606;      // knob body gradient, dark end
    int capLight = 0x48484E;      // knob cap gradient, light end; body of the LIGHT ARC knob
    int capDark = 0x111114;       // knob cap gradient, dark end
    int pointer = 0xE9DFC6;       // knob pointer line or dot
    int buttonLight = 0x4A4B50;   // push-button body gradient, start
    int buttonDark = 0x1A1B1E;    // push-button body gradient, end
    int lightText = -1;           // text colour for light plates (no kit routine reads it)
    int knobStyle = 0;            // body style of the library knob, 0-11
    std::string fontName = "Futura-Medium";    // regular font of font()
    std::string boldFontName = "Futura-Bold";  // bold font of font()
    int tickInk = -1;             // knob scale ticks and labels; -1 = ink
    int minorTicks = 0;           // minor ticks between two major scale ticks
    int buttonStyle = 0;          // push-button style code
    bool capColors = false;       // knob caps carry their own colour (MACHINED cap ring and pointer)
    bool dotTicks = false;        // scale positions drawn as dots instead of tick lines
    int arcColor = -1;            // value arc of MACHINED knobs; -1 = no arc
    bool arcFromCaller = false;   // MACHINED knobs draw the arc in the caller's colour
    bool buttonGlow = true;       // lit push buttons get a halo
};

// The theme of the given context's style. Assigning Theme{} resets every field.
Theme& theme(zul::gfx::Context& ctx);

// A plate whose Rec.709 luma (0.2126 R + 0.7152 G + 0.0722 B) / 255 is
// strictly above 0.55 (computed exactly, so a luma of exactly 0.55 is dark).
bool isLightPlate(int rgb);

// Loads the theme for one brick under a skin. buttonStyle is a push-button
// style code, or -1 for the skin's default (under the per-module skin, the
// brick's material decides). Rewrites every field of the given context's theme.
void setTheme(zul::gfx::Context& ctx, const zul::ui::Skin& skin, const zul::ui::Brick& brick, int buttonStyle);

}  // namespace zul::ui::kit

#pragma once
// The vector VU dial: a framed rectangular window with a coloured face, an arc
// scale in dB, a caption, a glass highlight and a needle. It draws every analog
// style that no photo-real, round or vintage painter claims ("VU CLASSIC",
// "VU WHITE", ... "VU NIGHT" and any other name). Pure drawing into the current
// context in the panel's y-down space; the needle sits where the value puts it.
#include <string>
#include <string_view>

#include "platform/gfx/geometry.h"

namespace zul::gfx {
class Context;
}  // namespace zul::gfx

namespace zul::ui::kit {

struct VUStyle {
    int frame = 0;    // bezel: 0 black, 1 chrome, 2 graphite square, 3 amber glow body, 4 shield; others as 0
    int face = 0;     // dial colours 0..7 (cream, white, mint, amber glow, blue glow, black, red, night); others as 0
    bool gr = false;  // gain-reduction scale −20 … 0 instead of the VU scale
    std::string label = "VU";  // caption in the window; empty draws none
    std::string fontName;      // caption font (PostScript name); empty takes the theme's bold font
    double fontSize = 14;      // caption size, in units u = rect height / 156
    double kern = 1.2;         // caption letter spacing, in units u
    std::string subLabel;      // a second, smaller line under the caption; empty draws none
    bool boxed = false;        // a double rectangle round the caption
    int needleColor = -1;      // 0xRRGGBB, −1 for the plain needle
    int tailColor = -1;        // colour of the needle's thick inner part, −1 for the default
};

// The [face, frame] pair of a style name: "VU CLASSIC" 0,0, "VU WHITE" 1,1,
// "VU MINT" 2,0, "VU AMBER GLOW" 3,3, "VU BLUE GLOW" 4,3, "VU BLACK" 5,2,
// "VU RED" 6,2, "VU NIGHT" 7,1; any other name 0,0.
struct VUFace {
    int face;
    int frame;
};
VUFace vuFaceFor(std::string_view style);

// Needle position of a dB value: on the gr scale min(v, 0.5)/20 + 1; on the VU
// scale (10^(v/20) − 0.1)/1.3125376 (linear in voltage: 0 at −20 dB, 0.6857 at
// 0 VU, 1 at +3 dB); limited to −0.03..1.04. NaN reads as silence.
float vuPosition(float v, bool gr);
// Needle angle in degrees from straight up, clockwise: 78·p − 39.
double vuAngle(float v, bool gr);

// Draws the dial into rect for a value in dB (a level, or a reduction ≤ 0 on the gr scale).
void drawVU(zul::gfx::Context& ctx, const zul::gfx::Rect& rect, float value, const VUStyle& style);
// drawVU in two parts, face then needle: the bezel, face and scale, which the
// value does not move; then the needle with the glass and frame finish over it.
void drawVUFace(zul::gfx::Context& ctx, const zul::gfx::Rect& rect, const VUStyle& style);
void drawVUNeedle(zul::gfx::Context& ctx, const zul::gfx::Rect& rect, float value, const VUStyle& style);

}  // namespace zul::ui::kit

#pragma once
// The control kit's style: the theme and the knob and button options it
// draws with. It travels with the drawing context (zul::gfx::Context's
// style), so two views, or a view and a preview, never share one by accident:
// a view keeps a Style of its own and sets it on every context it draws into;
// a routine that draws under other options sets a copy for the span of a
// save() and restore().
#include "core/draw/controls/knob.h"
#include "core/draw/controls/led_button.h"
#include "core/draw/controls/theme.h"
#include "platform/gfx/context.h"

namespace zul::ui::kit {

struct Style final : zul::gfx::Style {
    Theme theme;
    // Scale marks of the hardware knobs (drawProKnobRaw): 0 ticks, 1 eleven
    // dots, 2 eleven numbers, any other value none.
    int knobScaleMode = 0;
    // Border colour 0xRRGGBB of the "SQUARE + LED DOT" key; -1 keeps its own.
    int ledBorder = -1;
    KnobImageHook knobImage;      // replaces library knob bodies when set
    ButtonImageHook buttonImage;  // replaces push-button bodies when set
};

// The style c draws with: the one set on it, else the context's own (made
// with the defaults on first use).
Style& style(zul::gfx::Context& c);

}  // namespace zul::ui::kit

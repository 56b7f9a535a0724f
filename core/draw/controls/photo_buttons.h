#pragma once
// Photo-real power controls with rectangular housings: lit push buttons with a
// coloured lens, a metal button with a slit LED, and two valve windows. Each
// is drawn in its own design canvas fitted into rect by zul::ui::photo::inBox, into
// the given context; colours are 0xRRGGBB (low 24 bits). When on, a push
// button's lens or cap, with its outline, slit and label, sits 1 canvas unit
// lower; the bezel or housing stays.
#include <cstdint>
#include <string_view>

#include "platform/gfx/geometry.h"

namespace zul::gfx {
class Context;
}  // namespace zul::gfx

namespace zul::ui::photo {

// A valve lamp: a filament in a window that glows in colour when on. Canvas 38 × 48.
void tubeLamp(zul::gfx::Context& ctx, const zul::gfx::Rect& rect, bool on, std::uint32_t color);
// A lit push button, plain (canvas 46 × 34) or with horizontal ribs across its lens (48 × 30).
void illuminatedBtn(zul::gfx::Context& ctx, const zul::gfx::Rect& rect, bool on, std::uint32_t color, bool ribbed);
// A metal push button with a slit LED above its label. Canvas 66 × 30.
void metalSlitButton(zul::gfx::Context& ctx, const zul::gfx::Rect& rect, bool on, std::uint32_t color,
                     std::string_view label);
// Two valves glowing a fixed orange when on. Canvas 54 × 34.
void tubeWindow(zul::gfx::Context& ctx, const zul::gfx::Rect& rect, bool on);

}  // namespace zul::ui::photo

namespace zul::ui::photo::brit73 {
// A square lit push button with a label in its lens. Canvas 54 × 36.
void squareLitButton(zul::gfx::Context& ctx, const zul::gfx::Rect& rect, bool on, std::uint32_t color,
                     std::string_view label);
}  // namespace zul::ui::photo::brit73

namespace zul::ui::photo::g4000 {
// A wide lit console push button with a label; glow is accepted for its
// callers, and the drawing is the same either way. Canvas 62 × 34.
void consoleButton(zul::gfx::Context& ctx, const zul::gfx::Rect& rect, bool on, std::uint32_t color,
                   std::string_view label, bool glow);
}  // namespace zul::ui::photo::g4000

#pragma once
// Photo-real power controls with circular parts: four round lamps and three
// bat-lever toggles on a hex nut. Each is drawn in its own design canvas
// fitted into rect by zul::ui::photo::inBox, into the given context. Lamps read
// on and their colour 0xRRGGBB (low 24 bits); toggles put the lever up when
// on and down when off, their shadow falling right and down.
#include <cstdint>

#include "platform/gfx/geometry.h"

namespace zul::gfx {
class Context;
}  // namespace zul::gfx

namespace zul::ui::photo::m76b {
// A ruby glass in a metal bezel; the stock red 0xEF4444 has stops of its own.
// halo is accepted for its callers; the drawing is the same either way. Canvas 32 × 32.
void rubyLamp(zul::gfx::Context& ctx, const zul::gfx::Rect& rect, bool on, std::uint32_t color, bool halo);
// A chrome bat lever. Canvas 44 × 60.
void chromeToggle(zul::gfx::Context& ctx, const zul::gfx::Rect& rect, bool on);
}  // namespace zul::ui::photo::m76b

namespace zul::ui::photo {
// A faceted jewel in a metal bezel, the same colour rule for every colour. Canvas 32 × 32.
void rubyJewel(zul::gfx::Context& ctx, const zul::gfx::Rect& rect, bool on, std::uint32_t color);
// A small LED; a flat grey lens when off. Canvas 18 × 18.
void thrustLED(zul::gfx::Context& ctx, const zul::gfx::Rect& rect, bool on, std::uint32_t color);
// An aged bat lever with a highlighted ball. Canvas 42 × 60.
void agedBatSwitch(zul::gfx::Context& ctx, const zul::gfx::Rect& rect, bool on);
// A chrome bat lever with a highlighted ball. Canvas 46 × 66.
void batSwitch(zul::gfx::Context& ctx, const zul::gfx::Rect& rect, bool on);
}  // namespace zul::ui::photo

namespace zul::ui::photo::g4000 {
// An LED in a dark bezel; a dark gradient lens when off. halo is accepted for
// its callers; the drawing is the same either way. Canvas 26 × 26.
void statusLED(zul::gfx::Context& ctx, const zul::gfx::Rect& rect, bool on, std::uint32_t color, bool halo);
}  // namespace zul::ui::photo::g4000

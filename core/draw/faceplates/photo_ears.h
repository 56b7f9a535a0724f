#pragma once
// Photo-real rack ears of the M76B, Brit73 and G4000 families: the family's
// ear texture (variant 1 for a left ear, 2 for a right one) over the whole
// rect, and an upper and a lower slotted mounting hole with a soft halo, sized
// by the rect's width against the family's design width. side 0 = left, any
// other value = right. The state is left as found.
#include <cstdint>

#include "platform/gfx/context.h"
#include "platform/gfx/geometry.h"

namespace zul::ui::photo::m76b {
// Texture tone colour × 0.835 from seed + 1 (left) or seed + 2 (right); design width 46.
void rackEar(zul::gfx::Context& ctx, const zul::gfx::Rect& rect, int side, std::uint32_t colour, std::uint32_t seed);
}  // namespace zul::ui::photo::m76b

namespace zul::ui::photo::brit73 {
// Texture tone colour × 0.84 from seed XOR 0x1A1A (left) or XOR 0x2B2B (right); design width 44.
void rackEar(zul::gfx::Context& ctx, const zul::gfx::Rect& rect, int side, std::uint32_t colour, std::uint32_t seed);
}  // namespace zul::ui::photo::brit73

namespace zul::ui::photo::g4000 {
// Brushed tone colour × 0.72 from the fixed seeds 40001988 (left) and 40001989 (right); design width 44.
void rackEar(zul::gfx::Context& ctx, const zul::gfx::Rect& rect, int side, std::uint32_t colour);
}  // namespace zul::ui::photo::g4000

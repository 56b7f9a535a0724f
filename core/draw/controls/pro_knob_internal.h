#pragma once
// Parts of the hardware knob dispatch shared by its source files.
#include "core/draw/controls/hw_body.h"

namespace zul::ui::hw::detail {

// Vector body 100-107 (any other number draws 107); C is the cap colour of 100-102.
void drawVectorBody(gfx::Context& ctx, int body, const KnobBody& b, int C);

}  // namespace zul::ui::hw::detail

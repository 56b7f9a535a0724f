#pragma once
// The power styles drawn by the kit's own vector routines, at centre c with
// r = 12 × scale points; shared by the power dispatcher's source files.
#include <string_view>

#include "platform/gfx/geometry.h"

namespace zul::gfx {
class Context;
}  // namespace zul::gfx

namespace zul::ui::hw::detail {

void pilotLamp(gfx::Context& ctx, gfx::Point c, double r, bool on);
void batToggle(gfx::Context& ctx, gfx::Point c, double r, bool on, const char* onWord, const char* offWord);
void rocker(gfx::Context& ctx, gfx::Point c, double r, bool on, int colour, const char* onWord, const char* offWord);
// "SQUARE LIT", or "LIT IN BUTTON" (litIn) with its label.
void litButton(gfx::Context& ctx, gfx::Point c, double r, bool on, int colour, bool litIn, const char* label);
void roundPush(gfx::Context& ctx, gfx::Point c, double r, bool on, int colour);
void slideSwitch(gfx::Context& ctx, gfx::Point c, double r, bool on, int colour);
void lightRing(gfx::Context& ctx, gfx::Point c, double r, bool on, int colour);

// The number of characters (code points) of UTF-8 text.
int characterCount(std::string_view utf8);

}  // namespace zul::ui::hw::detail

#pragma once
// Number, point and colour formatting shared by Path::describe and the recorder.
#include <string>

#include "platform/gfx/color.h"
#include "platform/gfx/geometry.h"

namespace zul::gfx {

// Rounded to 2 decimals, trailing zeros dropped, "-0" written "0", C locale.
std::string formatNumber(double v);
// "x,y"
std::string formatPoint(Point p);
// "#RRGGBB", followed by "@alpha" when alpha is not 1.
std::string formatColor(Color c);

}  // namespace zul::gfx

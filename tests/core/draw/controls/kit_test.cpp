/*
 * Describes a circle in the recorder's path text, for exact comparison.
 */
#include "tests/core/draw/controls/kit_test.h"

#include "platform/gfx/path.h"

namespace zul::test {

std::string circle(gfx::Point c, double r) { return gfx::Path::circle(c, r).describe(); }

}  // namespace zul::test

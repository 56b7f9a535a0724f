#pragma once
// Recursive signal state below about -600 dBFS is set to zero. Under
// flush-to-zero, the product of such a state with a small coefficient
// vanishes, which would otherwise hold the state (and every tail fed from it)
// at a constant value for ever instead of letting it decay to silence.
#include <cmath>

namespace zul::modules {

inline void dropResidue(float& state) {
    if (std::fabs(state) < 1e-30f) state = 0.0f;
}

}  // namespace zul::modules

#pragma once
// The tape echo's saturation in lanes of four doubles, for its AVX2 path:
// block::tanhLanes at twice the width, so each result is bit for bit the one
// block::tanh4xN gives. Meant to be inlined into a function compiled for AVX2
// (32-byte vectors there are one register each); no FMA, which would round
// differently.
#include "core/engine/block_math.h"
#include "core/engine/block_tanh.h"

namespace zul::modules::frozen::tape_echo {

using Double4 = double __attribute__((vector_size(32)));
using Float4 = block::Float4;

// block::tanh4xN for N groups of four floats.
template <int N>
[[gnu::always_inline]] inline void tanhFloats(Float4 (&x)[N]) {
    Double4 d[N];
#pragma GCC unroll 8
    for (int j = 0; j < N; ++j) d[j] = __builtin_convertvector(x[j], Double4);
    block::tanhLanes(d);
#pragma GCC unroll 8
    for (int j = 0; j < N; ++j) x[j] = __builtin_convertvector(d[j], Float4);
}

}  // namespace zul::modules::frozen::tape_echo

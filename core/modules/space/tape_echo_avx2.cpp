// The tape echo's AVX2 build: its loop (tape_echo_render.h) compiled for
// AVX2 and FMA. Everything the loop includes is included first, outside the
// region, so that only the loop and what it alone defines take the wider
// encodings.
#include "core/engine/block_tanh.h"
#include "core/engine/dsp/biquad_lanes.h"
#include "core/modules/space/cookbook.h"
#include "core/modules/space/sine2.h"
#include "core/modules/space/tape_echo.h"
#include "core/modules/space/tape_echo_lanes.h"
#include "core/modules/space/tape_echo_tanh.h"
#include "core/modules/space/time_fx.h"

#if defined(__x86_64__)
#if defined(__clang__)
// clang has no target pragma: the attribute is given to every function of
// the region, the loop's lambdas included.
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,fma")
#endif
#include "core/modules/space/tape_echo_render.h"

namespace zul::modules {

void TapeEchoPro::runAvx2(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    render<4>(in, out, channels, frames);
}

}  // namespace zul::modules
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif

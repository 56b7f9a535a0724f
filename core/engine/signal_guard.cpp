/*
 * Tests blocks of floats against a magnitude limit, four lanes at a time with a scalar tail, so
 * that scrub runs the read-only test first and rewrites just the channels that fail it.
 */
#include "core/engine/signal_guard.h"

#include <cmath>
#include <cstdint>

#include "core/engine/block_math.h"

namespace zul::guard {
namespace {

using block::Float4;
using Mask4 = std::int32_t __attribute__((vector_size(16)));

// All bits set in the lanes where |v| <= limit; clear for NaN.
Mask4 inRange(Float4 v, Float4 limit) {
    return block::abs4(v) <= limit;
}

bool inRange(float v, float limit) {
    // Keep the <= form: a comparison with NaN is false, so !(fabs(v) > limit) would let NaN
    // through.
    return std::fabs(v) <= limit;
}

}  // namespace

void admit(float* y, const float* x, unsigned n, float limit) {
    const Float4 bound = block::splat(limit);
    unsigned i = 0;
    for (; i < (n & ~3u); i += 4) {
        const Float4 v = block::load4(x + i);
        // ANDing the sample's bits with its lane mask keeps them unchanged or leaves +0.0f,
        // without a branch.
        block::store4(y + i, reinterpret_cast<Float4>(reinterpret_cast<Mask4>(v) & inRange(v, bound)));
    }
    for (; i < n; ++i) y[i] = inRange(x[i], limit) ? x[i] : 0.0f;
}

bool within(const float* x, unsigned n, float limit) {
    const Float4 bound = block::splat(limit);
    // Two masks, so that consecutive groups of four do not wait on each other.
    Mask4 a = ~Mask4{}, b = ~Mask4{};
    unsigned i = 0;
    // With n = 15, this loop takes 8 samples, the next 4 and the scalar one the last 3.
    for (; i < (n & ~7u); i += 8) {
        a &= inRange(block::load4(x + i), bound);
        b &= inRange(block::load4(x + i + 4), bound);
    }
    for (; i < (n & ~3u); i += 4) a &= inRange(block::load4(x + i), bound);
    const Mask4 all = a & b;
    // Lanes are all ones or zero, so one failed lane makes the AND zero.
    bool ok = (all[0] & all[1] & all[2] & all[3]) != 0;
    for (; i < n; ++i) ok = ok && inRange(x[i], limit);
    return ok;
}

bool scrub(float* const* x, unsigned channels, unsigned n, float limit) {
    bool changed = false;
    for (unsigned c = 0; c < channels; ++c)
        if (!within(x[c], n, limit)) {
            admit(x[c], x[c], n, limit);
            changed = true;
        }
    return changed;
}

}  // namespace zul::guard

#pragma once
// The stepped sums of lane_sums.h in 256-bit registers, for kernels built a
// second time for processors with AVX2 and chosen at run time
// (zul::cpu::hasAvx2). A register holds two fours of lanes, each lane with
// the product, mask and add of a lane of the four-lane sums, in the same
// order, so the same bits; or, as Product::Fused, each product and its sum
// fused into one multiply-add (rounded once: a few units in the last place
// apart), for processors that also have FMA (zul::cpu::hasAvx2Fma).
//
// Everything here carries the "avx2" target and no "fma" one: the compiler
// never fuses on its own, and a fused multiply-add is asked for by name.
// Everything is inlined into its caller, with the functors it is given; the
// caller, and any functor that calls the helpers here, has the "avx2" target
// itself.
#if defined(__x86_64__)
#include <cstdint>
#include <cstring>
#include <immintrin.h>

#include "core/engine/dsp/lane_sums.h"

namespace zul::dsp::lanes {

using V8 = float __attribute__((vector_size(32)));
using I8 = std::int32_t __attribute__((vector_size(32)));

enum class Product { Rounded, Fused };

[[gnu::target("avx2"), gnu::always_inline]] inline V8 load8(const float* p) {
    V8 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

[[gnu::target("avx2"), gnu::always_inline]] inline V4 low(V8 v) { return __builtin_shufflevector(v, v, 0, 1, 2, 3); }

[[gnu::target("avx2"), gnu::always_inline]] inline V4 high(V8 v) { return __builtin_shufflevector(v, v, 4, 5, 6, 7); }

// {v, v}: one four of lanes in both halves.
[[gnu::target("avx2"), gnu::always_inline]] inline V8 twice(V4 v) {
    return __builtin_shufflevector(v, v, 0, 1, 2, 3, 0, 1, 2, 3);
}

// {a, a, a, a, b, b, b, b}: two broadcasts and an insert (built element by
// element, the compiler goes through memory).
[[gnu::target("avx2"), gnu::always_inline]] inline V8 pairOf(float a, float b) {
    return reinterpret_cast<V8>(_mm256_insertf128_ps(_mm256_castps128_ps256(_mm_set1_ps(a)), _mm_set1_ps(b), 1));
}

// acc + a·b; fused (one rounding) as Product::Fused, through the instruction
// itself, so that its callers need no FMA target of their own (they run only
// where the processor has it).
template <Product P>
[[gnu::target("avx2"), gnu::always_inline]] inline V8 mulAdd(V8 acc, V8 a, V8 b) {
    if constexpr (P == Product::Fused) {
        asm("vfmadd231ps %[b], %[a], %[acc]" : [acc] "+x"(acc) : [a] "x"(a), [b] "x"(b));
        return acc;
    } else {
        return acc + a * b;
    }
}

// steppedSums in eight lanes: over the steps s of [0, end), acc[k][q] +=
// cv[q]·hv lane by lane, where coef(s, cv) gives the step's Q coefficient
// vectors and sample(s, k, hv) sum set k's sample vector; each lane adds in
// step order. The steps below lead and from tail on add only the lanes that
// keep(s, mask) sets in mask[q]. Product::Rounded masks the rounded product,
// so a sample outside a lane's window, whatever its value, never reaches that
// lane's sum: the bits of lane_sums.h's steppedSums. Product::Fused masks the
// coefficient instead (a lane left out adds 0·sample: a non-finite sample
// there would reach it).
template <int K, int Q, Product P = Product::Rounded, class Coef, class Sample, class Keep>
[[gnu::always_inline, gnu::target("avx2")]] inline void steppedSumsAvx2(V8 (&acc)[K][Q], int lead, int tail, int end,
                                                                       const Coef& coef, const Sample& sample,
                                                                       const Keep& keep) {
    const auto run = [&](int from, int to, bool edge) __attribute__((target("avx2"), always_inline)) {
        for (int s = from; s < to; ++s) {
            V8 cv[Q];
            I8 mask[Q] = {};
            coef(s, cv);
            if (edge) keep(s, mask);
            if constexpr (P == Product::Fused)
                if (edge)
                    for (int q = 0; q < Q; ++q) cv[q] = reinterpret_cast<V8>(reinterpret_cast<I8>(cv[q]) & mask[q]);
#pragma GCC unroll 16
            for (int k = 0; k < K; ++k) {
                V8 hv;
                sample(s, k, hv);
#pragma GCC unroll 8
                for (int q = 0; q < Q; ++q) {
                    if constexpr (P == Product::Fused) {
                        acc[k][q] = mulAdd<P>(acc[k][q], cv[q], hv);
                    } else {
                        const V8 p = cv[q] * hv;
                        acc[k][q] += edge ? reinterpret_cast<V8>(reinterpret_cast<I8>(p) & mask[q]) : p;
                    }
                }
            }
        }
    };
    run(0, lead, true);
    run(lead, tail, false);
    run(tail, end, true);
}

}  // namespace zul::dsp::lanes
#endif

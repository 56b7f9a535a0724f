#pragma once
// The sums of the FIR kernels, one output's sum of coefficient times sample
// in each vector lane, so that several outputs' chains of dependent adds run
// side by side. An output's bits depend on the order of its adds, and the
// modules' fixtures hold those bits, so the order is a named option:
//   Order::InTapOrder  from tap 0 upwards, each product rounded, then added:
//                      the plain scalar loop's result;
//   Order::FourWay     taps k ≡ 0, 1, 2, 3 (mod 4) summed apart over the
//                      whole fours, then (s0 + s1) + (s2 + s3), then the
//                      remaining taps in order: faster, a few units in the
//                      last place from InTapOrder.
//
// Everything here is inlined into its caller, with the functors it is given.
#include <cstdint>
#include <cstring>

namespace zul::dsp::lanes {

using V4 = float __attribute__((vector_size(16)));
using I4 = std::int32_t __attribute__((vector_size(16)));

enum class Order { InTapOrder, FourWay };

// y[w] = Σ c[k]·x[w][k] over k < n for W windows sharing the coefficients,
// added in the order O. InTapOrder takes one or two windows (the products
// come four at a time and are added one by one, window 0 in lane 0 and
// window 1 in lane 1); tap 0 is read on its own, as a window's newest sample
// is often stored just before and a wider load over it would wait for that
// store to retire. FourWay takes any number of windows, which share each
// coefficient load.
template <Order O, int W>
[[gnu::always_inline]] inline void dots(const float* c, int n, const float* const* x, float* y) {
    if constexpr (O == Order::InTapOrder) {
        static_assert(W == 1 || W == 2, "one or two windows in tap order");
        const float* wa = x[0];
        const float* wb = x[W - 1];
        V4 acc = {};
        if (n > 0) {
            const V4 p = {c[0] * wa[0], W == 2 ? c[0] * wb[0] : 0.0f, 0.0f, 0.0f};
            acc += p;
        }
        int k = 1;
        for (; k + 4 <= n; k += 4) {
            V4 cv, va;
            std::memcpy(&cv, c + k, sizeof(V4));
            std::memcpy(&va, wa + k, sizeof(V4));
            const V4 pa = cv * va;
            if constexpr (W == 2) {
                V4 vb;
                std::memcpy(&vb, wb + k, sizeof(V4));
                const V4 pb = cv * vb;
                const V4 lo = __builtin_shufflevector(pa, pb, 0, 4, 1, 5);
                const V4 hi = __builtin_shufflevector(pa, pb, 2, 6, 3, 7);
                acc += lo;
                acc += __builtin_shufflevector(lo, lo, 2, 3, 2, 3);
                acc += hi;
                acc += __builtin_shufflevector(hi, hi, 2, 3, 2, 3);
            } else {
                acc += pa;
                acc += __builtin_shufflevector(pa, pa, 1, 1, 1, 1);
                acc += __builtin_shufflevector(pa, pa, 2, 2, 2, 2);
                acc += __builtin_shufflevector(pa, pa, 3, 3, 3, 3);
            }
        }
        float sa = acc[0];
        float sb = acc[1];
        for (; k < n; ++k) {
            sa += c[k] * wa[k];
            if constexpr (W == 2) sb += c[k] * wb[k];
        }
        y[0] = sa;
        if constexpr (W == 2) y[1] = sb;
    } else {
        V4 acc[W] = {};
        int k = 0;
        for (; k + 4 <= n; k += 4) {
            V4 cv;
            std::memcpy(&cv, c + k, sizeof cv);
#pragma GCC unroll 8
            for (int q = 0; q < W; ++q) {
                V4 v;
                std::memcpy(&v, x[q] + k, sizeof v);
                acc[q] += cv * v;
            }
        }
        for (int q = 0; q < W; ++q) {
            float sum = (acc[q][0] + acc[q][1]) + (acc[q][2] + acc[q][3]);
            for (int i = k; i < n; ++i) sum += c[i] * x[q][i];
            y[q] = sum;
        }
    }
}

// Stepped sums: over the steps s of [0, end), acc[k][q] += cv[q]·hv lane by
// lane, where coef(s, cv) gives the step's Q coefficient vectors and
// sample(s, k, hv) sum set k's sample vector; each lane's product is rounded
// and added in step order. The steps below lead and from tail on add only
// the lanes that keep(s, mask) sets in mask[q] (the sums that have begun and
// not ended), masking the product, so a sample outside a lane's window,
// whatever its value, never reaches that lane's sum; the steps between add
// every lane.
template <int K, int Q, class Coef, class Sample, class Keep>
[[gnu::always_inline]] inline void steppedSums(V4 (&acc)[K][Q], int lead, int tail, int end, const Coef& coef,
                                               const Sample& sample, const Keep& keep) {
    using V = V4;
    using I = I4;
    const auto run = [&](int from, int to, bool edge) __attribute__((always_inline)) {
        for (int s = from; s < to; ++s) {
            V cv[Q];
            I mask[Q] = {};
            coef(s, cv);
            if (edge) keep(s, mask);
#pragma GCC unroll 16
            for (int k = 0; k < K; ++k) {
                V hv;
                sample(s, k, hv);
#pragma GCC unroll 8
                for (int q = 0; q < Q; ++q) {
                    const V p = cv[q] * hv;
                    acc[k][q] += edge ? reinterpret_cast<V>(reinterpret_cast<I>(p) & mask[q]) : p;
                }
            }
        }
    };
    run(0, lead, true);
    run(lead, tail, false);
    run(tail, end, true);
}

}  // namespace zul::dsp::lanes

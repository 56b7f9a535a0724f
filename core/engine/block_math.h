#pragma once
// Render-thread helpers over sample blocks for the engine and its limiter:
// gains, peaks, sums of squares, one-pole glides and ring-buffer delays.
// The loops run four samples at a time in the compiler's vector extension
// (SSE on x86-64, NEON on arm64) and finish with a scalar tail. Results equal
// the sample-by-sample loops they replace: maxima and clamps keep
// std::max / std::clamp semantics (NaN samples are passed over by a peak and
// pass through a clamp); only sums of squares add in another order.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zul::block {

using Float4 = float __attribute__((vector_size(16)));
using Double2 = double __attribute__((vector_size(16)));
using Bits4 = std::uint32_t __attribute__((vector_size(16)));

inline Float4 load4(const float* p) {
    Float4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void store4(float* p, Float4 v) {
    std::memcpy(p, &v, sizeof v);
}
inline Float4 splat(float x) {
    return Float4{x, x, x, x};
}
inline Float4 abs4(Float4 v) {
    return reinterpret_cast<Float4>(reinterpret_cast<Bits4>(v) & 0x7fffffffu);
}

// Per lane std::max(held, x): x where x > held, else held.
inline Float4 max4(Float4 held, Float4 x) {
#if defined(__SSE2__)
    return _mm_max_ps(x, held);
#else
    return x > held ? x : held;
#endif
}

// Per lane std::clamp(v, lo, hi).
inline Float4 clamp4(Float4 v, float lo, float hi) {
#if defined(__SSE2__)
    return _mm_min_ps(splat(hi), _mm_max_ps(splat(lo), v));
#else
    v = v < splat(lo) ? splat(lo) : v;
    return splat(hi) < v ? splat(hi) : v;
#endif
}

inline float largest(Float4 v) {
    return std::max(std::max(v[0], v[1]), std::max(v[2], v[3]));
}

// Adds the squares of four samples, in double precision, to two accumulators.
inline void addSquares(Float4 v, Double2& lo, Double2& hi) {
#if defined(__SSE2__)
    // Stated directly: GCC converts the upper pair one lane at a time otherwise.
    const Double2 a = _mm_cvtps_pd(v);
    const Double2 b = _mm_cvtps_pd(_mm_movehl_ps(v, v));
#else
    const Double2 a = __builtin_convertvector(__builtin_shufflevector(v, v, 0, 1), Double2);
    const Double2 b = __builtin_convertvector(__builtin_shufflevector(v, v, 2, 3), Double2);
#endif
    lo += a * a;
    hi += b * b;
}

// Running results of a pass: a peak and a sum of squares, in two
// independent halves so that consecutive groups of four do not wait on
// each other.
struct Measure {
    Float4 held[2] = {};
    Double2 sum[4] = {};
    void add(Float4 v, unsigned half) {
        held[half] = max4(held[half], abs4(v));
        addSquares(v, sum[2 * half], sum[2 * half + 1]);
    }
    void addPeak(Float4 v, unsigned half) { held[half] = max4(held[half], abs4(v)); }
    float peak() const { return largest(max4(held[0], held[1])); }
    double squares() const {
        const Double2 s = (sum[0] + sum[2]) + (sum[1] + sum[3]);
        return s[0] + s[1];
    }
};

// Gain sources for the loops below: one value for the block, or one per sample.
struct ConstantGain {
    float g;
    Float4 four(unsigned) const { return splat(g); }
    float one(unsigned) const { return g; }
};
struct GainPerSample {
    const float* g;
    Float4 four(unsigned i) const { return load4(g + i); }
    float one(unsigned i) const { return g[i]; }
};

// Largest absolute value of x[0..n); 0 for an empty block.
inline float peak(const float* x, unsigned n) {
    Measure m;
    unsigned i = 0;
    for (; i < (n & ~7u); i += 8) {
        m.addPeak(load4(x + i), 0);
        m.addPeak(load4(x + i + 4), 1);
    }
    for (; i < (n & ~3u); i += 4) m.addPeak(load4(x + i), 0);
    float p = m.peak();
    for (; i < n; ++i) p = std::max(p, std::fabs(x[i]));
    return p;
}

// Sum of x² over x[0..n), accumulated in double precision.
inline double sumOfSquares(const float* x, unsigned n) {
    Measure m;
    unsigned i = 0;
    for (; i < (n & ~7u); i += 8) {
        addSquares(load4(x + i), m.sum[0], m.sum[1]);
        addSquares(load4(x + i + 4), m.sum[2], m.sum[3]);
    }
    for (; i < (n & ~3u); i += 4) addSquares(load4(x + i), m.sum[0], m.sum[1]);
    double s = m.squares();
    for (; i < n; ++i) s += static_cast<double>(x[i]) * x[i];
    return s;
}

// y[i] = x[i] × gain (y may be x); returns the largest absolute result and
// adds the sum of the squared results to `squares`.
template <class Gain>
float scale(float* y, const float* x, unsigned n, Gain gain, double& squares) {
    Measure m;
    unsigned i = 0;
    for (; i < (n & ~7u); i += 8) {
        const Float4 a = load4(x + i) * gain.four(i);
        const Float4 b = load4(x + i + 4) * gain.four(i + 4);
        store4(y + i, a);
        store4(y + i + 4, b);
        m.add(a, 0);
        m.add(b, 1);
    }
    for (; i < (n & ~3u); i += 4) {
        const Float4 a = load4(x + i) * gain.four(i);
        store4(y + i, a);
        m.add(a, 0);
    }
    float p = m.peak();
    squares += m.squares();
    for (; i < n; ++i) {
        const float s = x[i] * gain.one(i);
        y[i] = s;
        p = std::max(p, std::fabs(s));
        squares += static_cast<double>(s) * s;
    }
    return p;
}

// y[i] = x[i] × gain (y may be x).
template <class Gain>
void multiply(float* y, const float* x, unsigned n, Gain gain) {
    unsigned i = 0;
    for (; i < (n & ~3u); i += 4) store4(y + i, load4(x + i) * gain.four(i));
    for (; i < n; ++i) y[i] = x[i] * gain.one(i);
}

// y[i] = dry[i] + (y[i] - dry[i]) × share: a linear blend from dry to y.
inline void blend(float* y, const float* dry, unsigned n, float share) {
    unsigned i = 0;
    for (; i < (n & ~3u); i += 4) {
        const Float4 d = load4(dry + i);
        store4(y + i, d + (load4(y + i) - d) * share);
    }
    for (; i < n; ++i) y[i] = dry[i] + (y[i] - dry[i]) * share;
}

// x[i] = x[i] × gain hard-limited to ±ceiling; returns the largest absolute result.
template <class Gain>
float limit(float* x, unsigned n, Gain gain, float ceiling) {
    Measure m;
    unsigned i = 0;
    for (; i < (n & ~7u); i += 8) {
        const Float4 a = clamp4(load4(x + i) * gain.four(i), -ceiling, ceiling);
        const Float4 b = clamp4(load4(x + i + 4) * gain.four(i + 4), -ceiling, ceiling);
        store4(x + i, a);
        store4(x + i + 4, b);
        m.addPeak(a, 0);
        m.addPeak(b, 1);
    }
    for (; i < (n & ~3u); i += 4) {
        const Float4 a = clamp4(load4(x + i) * gain.four(i), -ceiling, ceiling);
        store4(x + i, a);
        m.addPeak(a, 0);
    }
    float p = m.peak();
    for (; i < n; ++i) {
        const float y = std::clamp(x[i] * gain.one(i), -ceiling, ceiling);
        x[i] = y;
        p = std::max(p, std::fabs(y));
    }
    return p;
}

// One step of the one-pole glide x += (target - x) × step.
inline float glideStep(float x, float target, float step) {
    return x + (target - x) * step;
}

// True when a glide step leaves x where it is: every further step of the
// block does too, so the block can use x as a constant.
inline bool glideSettled(float x, float target, float step) {
    return glideStep(x, target, step) == x;
}

// Copies n samples into a ring of mask + 1 samples starting at pos; of a
// block longer than the ring only the last ring's length stays.
inline void ringWrite(float* ring, unsigned mask, unsigned pos, const float* x, unsigned n) {
    if (n > mask + 1) {
        pos += n - (mask + 1);
        x += n - (mask + 1);
        n = mask + 1;
    }
    pos &= mask;
    const unsigned first = std::min(n, mask + 1 - pos);
    std::memcpy(ring + pos, x, first * sizeof(float));
    std::memcpy(ring, x + first, (n - first) * sizeof(float));
}

// Copies n samples out of a ring of mask + 1 samples starting at pos.
inline void ringRead(const float* ring, unsigned mask, unsigned pos, float* x, unsigned n) {
    pos &= mask;
    const unsigned first = std::min(n, mask + 1 - pos);
    std::memcpy(x, ring + pos, first * sizeof(float));
    std::memcpy(x + first, ring, (n - first) * sizeof(float));
}

// Writes `in` into the ring at pos, pos + 1, ... and reads `out` from `lag`
// (below the ring's length) samples earlier: out[j] is the ring's sample
// at pos + j - lag once in[j] has been written, exactly as if every sample
// were written and read in turn. `out` may be `in`. Returns pos + n, masked.
inline unsigned ringDelay(float* ring, unsigned mask, unsigned pos, const float* in, float* out, unsigned n,
                          unsigned lag) {
    // A slice of at most length - lag samples never overwrites a sample it
    // still has to read.
    const unsigned slice = mask + 1 - lag;
    for (unsigned done = 0; done < n;) {
        const unsigned m = std::min(n - done, slice);
        ringWrite(ring, mask, pos, in + done, m);
        ringRead(ring, mask, pos - lag, out + done, m);
        pos = (pos + m) & mask;
        done += m;
    }
    return pos;
}

}  // namespace zul::block

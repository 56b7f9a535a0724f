#pragma once
// First-order building blocks: the coefficient of a one-pole step for a time
// constant or a corner, the topology-preserving one-pole low/high-pass and
// the DC blocker.
//
// The coefficient helpers compute in the precision of their arguments (the
// common type of the two): float arguments give float arithmetic, as the
// render loops' own glides were tuned with; a double anywhere gives double.
// Callers that store a float from double arithmetic cast the result.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <type_traits>

namespace zul::dsp {

template <class A, class B>
using OnePoleReal = std::common_type_t<A, B, float>;

// Step c of the follower y += (x − y)·c with time constant `seconds` at
// `rate` samples a second: c = 1 − exp(−1/(τ·fs)). `rate` may be a block
// rate (fs / frames per block) for a follower stepped once a block.
template <class S, class R>
inline OnePoleReal<S, R> onePoleCoefficient(S seconds, R rate) {
    using T = OnePoleReal<S, R>;
    return T(1) - std::exp(T(-1) / (T(seconds) * T(rate)));
}

// Decay d of y = (y − x)·d + x (the share kept per sample), d = exp(−1/(τ·fs)):
// 1 − onePoleCoefficient.
template <class S, class R>
inline OnePoleReal<S, R> onePoleDecay(S seconds, R rate) {
    using T = OnePoleReal<S, R>;
    return std::exp(T(-1) / (T(seconds) * T(rate)));
}

// Step c = 1 − exp(−frames/(τ·fs)) that a follower stepped once every
// `frames` samples takes to keep the time constant `seconds`.
template <class N, class S, class R>
inline std::common_type_t<S, R, float> onePoleCoefficientOver(N frames, S seconds, R rate) {
    using T = std::common_type_t<S, R, float>;
    return T(1) - std::exp(-T(frames) / (T(seconds) * T(rate)));
}

// Step c = 1 − exp(−2π·fc/fs) of the follower y += (x − y)·c whose pole sits
// where an analog one-pole with corner `hz` maps by impulse invariance.
template <class H, class R>
inline OnePoleReal<H, R> onePoleCoefficientAtHz(H hz, R rate) {
    using T = OnePoleReal<H, R>;
    return T(1) - std::exp(T(-2) * std::numbers::pi_v<T> * T(hz) / T(rate));
}

// Gain G = t/(1 + t), t = tan(π·min(fc, 0.49·fs)/fs), of the trapezoidal
// one-pole (the corner is held below Nyquist).
template <class H, class R>
inline OnePoleReal<H, R> tptOnePoleGain(H hz, R rate) {
    using T = OnePoleReal<H, R>;
    const T t = std::tan(std::numbers::pi_v<T> * std::min(T(hz), T(0.49) * T(rate)) / T(rate));
    return t / (T(1) + t);
}

// Pole R = 1 − 2π·fc/fs of the DC blocker y = x − x₁ + R·y₁.
template <class H, class R>
inline OnePoleReal<H, R> dcBlockerPole(H hz, R rate) {
    using T = OnePoleReal<H, R>;
    return T(1) - T(2) * std::numbers::pi_v<T> * T(hz) / T(rate);
}

// Arithmetic a filter's design is computed in. The result is stored as a
// float either way; Single rounds at every step, as some cores were tuned.
enum class DesignArithmetic { Double, Single };

// One step of the trapezoidal one-pole low-pass with gain g on the caller's
// state s: v = (x − s)·g, y = s + v, s = y + v. T is a float or a vector of
// floats (the cores' lanes); g a float or a vector like T.
template <class T, class G>
inline T tptLowPass(T x, T& s, G g) {
    const T v = (x - s) * g;
    const T y = s + v;
    s = y + v;
    return y;
}

// One step of the DC blocker y = u − x1 + r·y1 on the caller's state; T and
// r as for tptLowPass.
template <class T, class R>
inline T dcBlock(T u, T& x1, T& y1, R r) {
    const T y = u - x1 + r * y1;
    x1 = u;
    y1 = y;
    return y;
}

// One-pole low-pass in topology-preserving (trapezoidal) form with gain g
// (tptOnePoleGain); the high-pass is x − lp(x). T is the sample: a float, or
// a vector of floats filtered lane by lane with one gain. Starts closed
// (g = 0) until designed.
template <class T>
struct BasicOnePole {
    float g = 0.0f;
    T s{};

    void design(double hz, double rate, DesignArithmetic a = DesignArithmetic::Double) {
        g = a == DesignArithmetic::Double ? static_cast<float>(tptOnePoleGain(hz, rate))
                                          : tptOnePoleGain(static_cast<float>(hz), static_cast<float>(rate));
    }
    T lp(T x) { return tptLowPass(x, s, g); }
    T hp(T x) { return x - lp(x); }
    void clear() { s = T{}; }
};
using OnePole = BasicOnePole<float>;

// First-order DC blocker y = x − x₁ + R·y₁ (dcBlockerPole); T as for
// BasicOnePole.
template <class T>
struct BasicDcBlocker {
    float r = 0.9995f;
    T x1{};
    T y1{};

    void design(double hz, double rate, DesignArithmetic a = DesignArithmetic::Double) {
        r = a == DesignArithmetic::Double ? static_cast<float>(dcBlockerPole(hz, rate))
                                          : dcBlockerPole(static_cast<float>(hz), static_cast<float>(rate));
    }
    T tick(T x) { return dcBlock(x, x1, y1, r); }
    void clear() { x1 = y1 = T{}; }
};
using DcBlocker = BasicDcBlocker<float>;

}  // namespace zul::dsp

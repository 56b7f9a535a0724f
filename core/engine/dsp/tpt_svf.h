#pragma once
// Trapezoidal (topology-preserving) state-variable filter (Zavalishin, "The
// Art of VA Filter Design", ch. 4): with t = tan(π·fc/fs) and damping
// k = 1/Q, a1 = 1/(1 + t(t + k)), a2 = t·a1, a3 = t·a2; low, band and high
// outputs from one step.
namespace zul::dsp {

// k for Q 0.7071, the flattest low and high pass.
inline constexpr float kSvfButterworthDamping = 1.4142271f;

// T is float, or a vector of floats whose every lane runs the same
// operations as a float filter (the channels of a module side by side).
template <class T>
struct BasicTptSvf {
    T ic1 = T{}, ic2 = T{};
    T a1 = T{} + 1.0f, a2 = T{}, a3 = T{};
    float k = kSvfButterworthDamping;

    // Coefficients for t = tan(π·fc/fs) (the caller holds fc below Nyquist)
    // and damping k = 1/Q; the state stays.
    void design(float t, float damping = kSvfButterworthDamping) {
        k = damping;
        a1 = 1.0f / (1.0f + t * (t + k));
        a2 = t * a1;
        a3 = t * a2;
    }
    void clear() { ic1 = ic2 = T{}; }

    // One step; band and low outputs (the high output is x − k·band − low).
    void step(T x, T& band, T& low) {
        const T r3 = x - ic2;
        band = a1 * ic1 + a2 * r3;
        low = ic2 + a2 * ic1 + a3 * r3;
        ic1 = 2.0f * band - ic1;
        ic2 = 2.0f * low - ic2;
    }
    T low(T x) {
        T band, lowOut;
        step(x, band, lowOut);
        return lowOut;
    }
    T high(T x) {
        T band, lowOut;
        step(x, band, lowOut);
        return x - k * band - lowOut;
    }
};

using TptSvf = BasicTptSvf<float>;

}  // namespace zul::dsp

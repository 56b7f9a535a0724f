#pragma once
// Trapezoidal (topology-preserving) state-variable filter with Q 0.7071, as
// the hosted space cores run it: t = tan(pi f / fs), k = 1/Q,
// a1 = 1/(1 + t(t + k)), a2 = t a1, a3 = t a2 (Zavalishin, "The Art of VA
// Filter Design", ch. 4).
namespace zul::nat {

struct TptSvf {
    static constexpr float kDamping = 1.4142271f;  // k = 1 / 0.7071

    float ic1 = 0.0f, ic2 = 0.0f;
    float a1 = 1.0f, a2 = 0.0f, a3 = 0.0f;

    void design(float t) {
        a1 = 1.0f / (1.0f + t * (t + kDamping));
        a2 = t * a1;
        a3 = t * a2;
    }
    void clear() { ic1 = ic2 = 0.0f; }

    // One step; band and low outputs.
    void step(float x, float& band, float& low) {
        const float r3 = x - ic2;
        band = a1 * ic1 + a2 * r3;
        low = ic2 + a2 * ic1 + a3 * r3;
        ic1 = 2.0f * band - ic1;
        ic2 = 2.0f * low - ic2;
    }
    float low(float x) {
        float band, lowOut;
        step(x, band, lowOut);
        return lowOut;
    }
    float high(float x) {
        float band, lowOut;
        step(x, band, lowOut);
        return x - kDamping * band - lowOut;
    }
};

}  // namespace zul::nat

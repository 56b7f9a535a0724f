#pragma once
// First-order low or high shelf matched to its analog prototype: the pole by
// impulse invariance, the numerator fitted to the analog magnitude at DC and
// at Nyquist. Cuts are the mirror image of boosts.

namespace zul::dsp {

// H(z) = (b0 + b1·z⁻¹) / (1 + a1·z⁻¹) in single precision. Starts as a pass-through.
struct Shelf1 {
    float b0 = 1.0f;
    float b1 = 0.0f;
    float a1 = 0.0f;
    float s = 0.0f;

    // low: low shelf with H(∞) falling to `leak` of its shaping section
    // (P(s) = (1 − leak)·ωc/(s + ωc) + leak); otherwise a high shelf
    // (P(s) = s/(s + ωc), leak unused). Writes b0, b1, a1; keeps s. No allocation.
    void design(bool low, double cornerHz, double gainDb, double leak, double sampleRate);
    // Takes the three coefficients of `from`; the state stays.
    void copyCoefficients(const Shelf1& from) {
        b0 = from.b0;
        b1 = from.b1;
        a1 = from.a1;
    }

    float tick(float x) {
        const float y = b0 * x + s;
        s = b1 * x - a1 * y;
        return y;
    }
    void clear() { s = 0.0f; }
};

}  // namespace zul::dsp

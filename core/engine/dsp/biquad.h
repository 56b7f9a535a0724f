#pragma once
// Second-order section and its matched design from an analog prototype:
// poles by impulse invariance, zeros fitted so that the digital magnitude
// equals the analog one at DC, at Nyquist and at one chosen frequency
// (after M. Vicanek, "Matched Second Order Digital Filters", 2016).

namespace zul::dsp {

// Analog prototype H(s) = (num2·s² + num1·s + num0) / (den2·s² + den1·s + den0),
// s in rad/s. Needs den2 != 0 and den0/den2 > 0 (stable prototypes).
struct Analog2 {
    double num2 = 0.0;
    double num1 = 0.0;
    double num0 = 0.0;
    double den2 = 0.0;
    double den1 = 0.0;
    double den0 = 0.0;
};

// Coefficients of a second-order section normalised by a0,
// y = b0·x + b1·x[n−1] + b2·x[n−2] − a1·y[n−1] − a2·y[n−2], in T. Starts as
// the pass-through.
template <class T>
struct SectionCoefficients {
    T b0 = T(1);
    T b1 = T(0);
    T b2 = T(0);
    T a1 = T(0);
    T a2 = T(0);
};

// One step of a section in transposed direct form II on the caller's state:
// `k` is any record with b0, b1, b2, a1, a2 (a section's coefficients may
// serve several channels, each with its own z1, z2); T is the arithmetic.
template <class T, class C>
inline T tdf2Step(const C& k, T x, T& z1, T& z2) {
    const T y = k.b0 * x + z1;
    z1 = k.b1 * x - k.a1 * y + z2;
    z2 = k.b2 * x - k.a2 * y;
    return y;
}

// H(z) = (b0 + b1·z⁻¹ + b2·z⁻²) / (1 + a1·z⁻¹ + a2·z⁻²), transposed direct
// form II in double precision. Starts as a pass-through.
struct Biquad {
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;
    double z1 = 0.0;
    double z2 = 0.0;

    // Writes b0..a2 only, so a running filter can be redesigned without a
    // click. matchHz is clamped to 0.002..0.46 of the sample rate. No allocation.
    void designMatched(const Analog2& proto, double sampleRate, double matchHz);
    // Takes the five coefficients of `from`; the state stays.
    void copyCoefficients(const Biquad& from) {
        b0 = from.b0;
        b1 = from.b1;
        b2 = from.b2;
        a1 = from.a1;
        a2 = from.a2;
    }

    double tick(double x) { return tdf2Step(*this, x, z1, z2); }
    void clear() { z1 = z2 = 0.0; }
};

// The same section in single precision: coefficients, state and arithmetic
// in floats, for cores tuned with them.
struct BiquadF {
    SectionCoefficients<float> k;
    float z1 = 0.0f;
    float z2 = 0.0f;

    // The coefficients of a double design, each rounded to float.
    void setCoefficients(const SectionCoefficients<double>& d) {
        k = {static_cast<float>(d.b0), static_cast<float>(d.b1), static_cast<float>(d.b2), static_cast<float>(d.a1),
             static_cast<float>(d.a2)};
    }
    float tick(float x) { return tdf2Step(k, x, z1, z2); }
    void clear() { z1 = z2 = 0.0f; }
};

}  // namespace qor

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

    double tick(double x) {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
    void clear() { z1 = z2 = 0.0; }
};

}  // namespace zul::dsp

#pragma once
// Magnitude responses of second-order sections for the curve visualisers: the
// Audio EQ Cookbook (R. Bristow-Johnson) low-pass, high-pass, peaking and shelf
// sections, built at a corner frequency and evaluated analytically at a fixed
// sample rate of 48 kHz. Drawing only: no filtering happens here.
namespace zul::ui::viz {

inline constexpr double kCurveRate = 48000;  // Hz

// Coefficients of H(z) = (b0 + b1 z^-1 + b2 z^-2) / (a0 + a1 z^-1 + a2 z^-2).
struct Biquad {
    double b0, b1, b2, a0, a1, a2;
};

// cos θ and sin θ of the corner θ = 2π·f0/48000; the damping α of a section is built from s.
struct Corner {
    double c, s;
};
Corner cornerAt(double f0);

Biquad lowPass(Corner k, double alpha);
Biquad highPass(Corner k, double alpha);
// A = 10^(gain/40).
Biquad peaking(Corner k, double A, double alpha);
Biquad lowShelf(Corner k, double A, double alpha);
Biquad highShelf(Corner k, double A, double alpha);

// 10·log10(max(|N|²/|D|², 1e-12)) at f Hz, ω = 2π·f/48000: the section's gain in dB.
double biquadDb(const Biquad& q, double f);

}  // namespace zul::ui::viz

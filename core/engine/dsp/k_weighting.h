#pragma once
// ITU-R BS.1770 K-weighting at any rate by matched designs (Biquad::
// designMatched) of analog prototypes: a high shelf, then a high-pass. Two
// prototypes:
// - `Fit::Loudness`, the standard's own: the analog pair its 48 kHz
//   coefficients are the bilinear transform of (shelf f0 = 1681.974 Hz,
//   Q = 0.70718, Vh = +3.9998 dB, Vb = √Vh; high-pass f0 = 38.135 Hz,
//   Q = 0.50033, with the 48 kHz design's passband gain of 1.004995). Within
//   0.01 dB of the standard's 48 kHz filter from 20 Hz to 20 kHz. Whatever
//   reads or aims at a loudness in LUFS uses it.
// - `Fit::Makeup`: H(s) = (G·s² + √G·(ω/Q)·s + ω²)/(s² + (ω/Q)·s + ω²) with
//   G = +4 dB, ω = 2π·1681·10^(1/20), Q = 0.71, matched at 1681 Hz, and the
//   high-pass s²/(s² + (ω/Q)·s + ω²) with ω = 2π·38, Q = 0.5, matched at 38 Hz.
//   Its shelf sits 12 % higher than the standard's (up to 0.5 dB apart near
//   1.6 kHz); the tone cores' automatic makeup gains, which compare two
//   signals weighted alike, are tuned with it.
#include "core/engine/dsp/biquad.h"

namespace zul::dsp {

// Shelf then high-pass in double precision, the signal rounded to single
// precision between and after the stages.
struct KWeighting {
    enum class Fit { Makeup, Loudness };

    // Fit::Makeup's stages.
    static constexpr Analog2 kShelf{1.5848931924611136, 21013.05673349919, 140441404.36079165, 1.0,
                                    16691.264261281587, 140441404.36079165};
    static constexpr Analog2 kHighPass{1.0, 0.0, 0.0, 1.0, 477.5220833456485, 57006.835020692124};
    // Fit::Loudness's stages: (Vh·s² + Vb·(ω/Q)·s + ω²)/(s² + (ω/Q)·s + ω²)
    // with ω = 2π·1681.974450955533, and g·s²/(s² + (ω/Q)·s + ω²) with
    // ω = 2π·38.13547087602444.
    static constexpr Analog2 kLoudnessShelf{1.5848647011308556, 18810.557712887185, 111685945.70129095, 1.0,
                                            14944.184418552362, 111685945.70129095};
    static constexpr Analog2 kLoudnessHighPass{1.0049948987146884, 0.0, 0.0, 1.0, 478.9112168957268, 57414.02090484118};

    Biquad shelf;
    Biquad highPass;

    // Matched design at `rate` (allocates nothing; states stay).
    void design(double rate, Fit fit = Fit::Makeup) {
        const bool loudness = fit == Fit::Loudness;
        shelf.designMatched(loudness ? kLoudnessShelf : kShelf, rate, 1681.0);
        highPass.designMatched(loudness ? kLoudnessHighPass : kHighPass, rate, 38.0);
    }
    float run(float x) {
        const float s = static_cast<float>(shelf.tick(x));
        return static_cast<float>(highPass.tick(s));
    }
    void clear() {
        shelf.clear();
        highPass.clear();
    }
};

}  // namespace zul::dsp

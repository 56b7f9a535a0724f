#pragma once
// ITU-R BS.1770 K-weighting approximated at any rate by matched designs:
// stage 1, H(s) = (G·s² + √G·(ω/Q)·s + ω²)/(s² + (ω/Q)·s + ω²) with G = +4 dB,
// ω = 2π·1681·10^(1/20), Q = 0.71, matched at 1681 Hz; stage 2, the high-pass
// s²/(s² + (ω/Q)·s + ω²) with ω = 2π·38, Q = 0.5, matched at 38 Hz.
#include "core/engine/dsp/biquad.h"

namespace qor {

// Shelf then high-pass in double precision, the signal rounded to single
// precision between and after the stages.
struct KWeighting {
    static constexpr Analog2 kShelf{1.5848931924611136, 21013.05673349919, 140441404.36079165, 1.0,
                                    16691.264261281587, 140441404.36079165};
    static constexpr Analog2 kHighPass{1.0, 0.0, 0.0, 1.0, 477.5220833456485, 57006.835020692124};

    Biquad shelf;
    Biquad highPass;

    // Matched design at `rate` (allocates nothing; states stay).
    void design(double rate) {
        shelf.designMatched(kShelf, rate, 1681.0);
        highPass.designMatched(kHighPass, rate, 38.0);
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

}  // namespace qor

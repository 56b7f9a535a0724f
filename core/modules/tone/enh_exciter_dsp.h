#pragma once
// Core of the harmonic exciter: three band units in series, each splitting
// the signal with a fourth-order Linkwitz-Riley crossover (5..8, 9..12 or
// 13..16 kHz) and adding a level-normalised, soft-clipped copy of the clean
// band above it; a clean copy passes the same crossovers as all-passes, so
// the dry/wet mix is phase-coherent. Runs at twice the rate between the two
// halves of the half-band IIR oversampler; K-weighted loudness makeup, a
// 5 Hz DC blocker and a needle on the energy of the added harmonics.
#include <emmintrin.h>

#include <array>

#include "core/engine/dsp/biquad.h"
#include "core/engine/dsp/one_pole.h"
#include "core/modules/tone/loudness_match.h"
#include "core/modules/tone/os2.h"

namespace zul::modules::enh_exciter::dsp {

// Per-block snapshot of the module's controls.
struct SatqorParams {
    float lowDrive = 5.0f;   // 0..10
    float midDrive = 5.0f;
    float highDrive = 5.0f;
    int lowFreq = 1;         // 0..3 into kUnitHz
    int midFreq = 1;
    int highFreq = 3;
    float levelIn = 12.0f;   // dB, -12..12
    float levelOut = 0.0f;   // dB, -12..12
    float mix = 60.0f;       // percent
    float autoGain = 1.0f;   // on when >= 0.5
};

// Crossover frequencies; unit b (0 low, 1 mid, 2 high) uses entry 4b + its index.
inline constexpr double kUnitHz[12] = {5000, 6000, 7000, 8000, 9000, 10000, 11000, 12000, 13000, 14000, 15000, 16000};

class SatqorDSP {
public:
    // One band unit: crossover of the processed and of the clean signal for
    // two channels, and the excitation of the clean upper band.
    class Unit {
    public:
        // Butterworth low- and high-pass pair at freq (two of each in cascade
        // make the Linkwitz-Riley crossover); states stay.
        void design(double freq, double rate, int band);
        // Drive 0..1 for the following samples; the linear gain of the
        // excitation, 10^(ceiling·drive^0.6/20) − 1, is derived here.
        void setDrive(float drive);
        // What one sub-sample leaves for the excitation, per channel: the
        // crossover sum of the processed signal, the clean upper band, the
        // ratio of its envelope to r (the clean RMS lowered by the band's
        // threshold) and r.
        struct Stage {
            float sum[2], upper[2], ratio[2], r[2];
        };
        // The crossovers, envelope and mean square of one sub-sample: x the
        // processed samples, a the clean ones (replaced by their crossover
        // sum), one per channel. msK, attack, release: one-pole factors per sample.
        Stage analyse(const float* x, float* a, int channels, float msK, float attack, float release);
        // The processed output of n analysed sub-samples into x[s][c]: the
        // crossover sum plus, while driven, the clean upper band amplified by
        // up to the ceiling, divided by 1 + (envelope / r)^0.7 and held by
        // tanh within ±bound, a ceiling proportional to r; four values at a time.
        void excite(const Stage* stages, int n, float (*x)[2]) const;
        void clear();

    private:
        enum { kLow1, kLow2, kHigh1, kHigh2 };
        // Coefficients of one section, the same in both lanes.
        struct Coefficients {
            __m128d b0, b1, b2, a1, a2;
        };
        // State of one section for both channels, one per lane: transposed
        // direct form II in double precision, the same operations per lane as
        // zul::dsp::Biquad::tick.
        struct Lanes {
            __m128d z1 = _mm_setzero_pd(), z2 = _mm_setzero_pd();
            __m128d tick(const Coefficients& k, __m128d x) {
                const __m128d y = _mm_add_pd(_mm_mul_pd(k.b0, x), z1);
                z1 = _mm_add_pd(_mm_sub_pd(_mm_mul_pd(k.b1, x), _mm_mul_pd(k.a1, y)), z2);
                z2 = _mm_sub_pd(_mm_mul_pd(k.b2, x), _mm_mul_pd(k.a2, y));
                return y;
            }
        };
        // Outputs of the four chains, channels in lanes 0 and 1.
        struct Bands {
            __m128 low, high;  // processed
            __m128 ah, al;     // clean
        };
        Bands runSections(__m128d x, __m128d a);

        Coefficients lp_{}, hp_{};
        std::array<Lanes, 4> x_;                // processed: low-pass, low-pass, high-pass, high-pass
        std::array<Lanes, 4> a_;                // clean: the same
        float envelope_[2] = {};                // of the clean upper band
        float meanSquare_[2] = {1e-6f, 1e-6f};  // of the clean signal
        float drive_ = 0.0f;
        float gain_ = 0.0f;
        float ceilingDb_ = 13.0f;
        float threshold_ = 0.316f;  // below the clean RMS, linear
        float clipScale_ = 1.4f;
    };

    // Rate-dependent coefficients; forces a redesign of every unit; clears.
    void prepare(float sampleRate);
    // Clears the signal state; coefficients and designs stay.
    void reset();
    // At most two channels; in and out may alias. Allocates nothing.
    // Returns the needle position (linear).
    float process(const float* const* in, float* const* out, int channels, int frames, const SatqorParams& p);

    float makeupDb() const { return loudness_.makeupDb(); }

private:
    float fs_ = 48000.0f;
    float fs2_ = 96000.0f;
    float c32_ = 0.0f;
    float msK_ = 0.0f, attack_ = 0.0f, release_ = 0.0f;

    modules::OS2 os_;
    std::array<zul::dsp::DcBlocker, 2> dc_{};
    std::array<modules::KWeighting, 2> kClean_, kMixed_;
    std::array<Unit, 3> units_;
    std::array<int, 3> unitIndex_ = {-1, -1, -1};

    // Smoothed controls: drives 0..1, levels in dB, mix 0..1.
    std::array<float, 3> drive_{};
    float levelIn_ = 0.0f, levelOut_ = 0.0f, mix_ = 0.0f;
    bool primed_ = false;

    float harmonicEnergy_ = 1e-14f, cleanEnergy_ = 1e-9f;
    modules::LoudnessMatch loudness_;
    modules::Needle needle_;
};

}  // namespace zul::modules::enh_exciter::dsp

#pragma once
// Core of the harmonic exciter: three band units in series, each splitting
// the signal with a fourth-order Linkwitz-Riley crossover (5..8, 9..12 or
// 13..16 kHz) and adding a level-normalised, soft-clipped copy of the clean
// band above it; a clean copy passes the same crossovers as all-passes, so
// the dry/wet mix is phase-coherent. Runs at twice the rate between the two
// halves of the half-band IIR oversampler; K-weighted loudness makeup, a
// 5 Hz DC blocker and a needle on the energy of the added harmonics.
#include <array>

#include "core/engine/dsp/biquad.h"
#include "core/modules/tone/loudness_match.h"
#include "core/modules/tone/os2.h"

namespace zulm_satqor::qor {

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
        // x: processed samples, a: clean samples, one per channel, updated in
        // place. msK, attack, release: one-pole factors per sample.
        void process(float* x, float* a, int channels, float msK, float attack, float release);
        void clear();

    private:
        enum { kLow1, kLow2, kHigh1, kHigh2 };
        struct Channel {
            std::array<::qor::Biquad, 4> x;  // processed: low-pass, low-pass, high-pass, high-pass
            std::array<::qor::Biquad, 4> a;  // clean: the same
            float envelope = 0.0f;           // of the clean upper band
            float meanSquare = 1e-6f;        // of the clean signal
        };
        std::array<Channel, 2> ch_;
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
    float dcR_ = 0.0f;
    float msK_ = 0.0f, attack_ = 0.0f, release_ = 0.0f;

    zul::nat::OS2 os_;
    struct DcBlocker {
        float in = 0.0f, out = 0.0f;
    };
    std::array<DcBlocker, 2> dc_{};
    std::array<zul::nat::KWeighting, 2> kClean_, kMixed_;
    std::array<Unit, 3> units_;
    std::array<int, 3> unitIndex_ = {-1, -1, -1};

    // Smoothed controls: drives 0..1, levels in dB, mix 0..1.
    std::array<float, 3> drive_{};
    float levelIn_ = 0.0f, levelOut_ = 0.0f, mix_ = 0.0f;
    bool primed_ = false;

    float harmonicEnergy_ = 1e-14f, cleanEnergy_ = 1e-9f;
    zul::nat::LoudnessMatch loudness_;
    zul::nat::Needle needle_;
};

}  // namespace zulm_satqor::qor

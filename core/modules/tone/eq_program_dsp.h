#pragma once
// Core of the program EQ: a passive-style program equaliser (low boost and
// attenuation shelves on one frequency, a high peak with bandwidth, a high
// attenuation shelf), three mid-range bands, a low and a high cut and a tube
// colouring, all at twice the rate between a 96-taps-per-phase FIR pair;
// a dry path delayed by the same 96 samples, K-weighted loudness makeup,
// output gain and a VU needle.
#include <array>

#include "core/engine/dsp/biquad.h"
#include "core/modules/tone/fir_eq_frame.h"
#include "core/modules/tone/loudness_match.h"

namespace zul::modules::eq_program::dsp {

// Per-block snapshot; list indices already rounded.
struct PultqorParams {
    float lowBoost = 0.0f;   // 0..10
    float lowAtten = 0.0f;   // 0..10
    float highBoost = 0.0f;  // 0..10
    float highAtten = 0.0f;  // 0..10
    float bandwidth = 5.0f;  // 0..10
    int lowFreq = 1;         // kPtLowHz
    int highFreq = 4;        // kPtHighHz
    int attenFreq = 1;       // kPtAttenHz
    float programIn = 1.0f;  // on when >= 0.5
    float midPeakLow = 0.0f;
    float midDip = 0.0f;
    float midPeakHigh = 0.0f;
    int midLowFreq = 2;   // kPtMidLowHz
    int dipFreq = 4;      // kPtDipHz
    int midHighFreq = 2;  // kPtMidHighHz
    float midIn = 1.0f;
    int lowCut = 0;    // kPtLowCutHz, 0 = off
    int highCut = 10;  // kPtHighCutHz, 10 = off
    float filterIn = 1.0f;
    float output = 0.0f;    // dB
    float autoGain = 0.0f;  // on when >= 0.5
    float analog = 0.0f;    // percent
};

inline constexpr float kPtLowHz[] = {20, 30, 60, 100};
inline constexpr float kPtHighHz[] = {3000, 4000, 5000, 8000, 10000, 12000, 16000};
inline constexpr float kPtAttenHz[] = {5000, 10000, 20000};
inline constexpr float kPtMidLowHz[] = {200, 300, 500, 700, 1000};
inline constexpr float kPtDipHz[] = {200, 300, 500, 700, 1000, 1500, 2000, 3000, 4000, 5000, 7000};
inline constexpr float kPtMidHighHz[] = {1500, 2000, 3000, 4000, 5000};
inline constexpr float kPtLowCutHz[] = {0, 50, 80, 100, 150, 250, 500, 750, 1000, 1500, 2000};
inline constexpr float kPtHighCutHz[] = {1500, 2000, 3000, 4000, 5000, 6000, 8000, 10000, 12000, 15000, 0};

class PultqorDSP {
public:
    static constexpr int kLatency = modules::FirEqFrame::kLatency;  // samples at the base rate

    // Designs both oversamplers (allocates) and the K-weighting, derives the
    // rate-dependent coefficients, then clears as reset does.
    void prepare(float sampleRate);
    // Clears the signal, loudness and meter state, fades the processing in
    // again as after prepare, and forces a redesign; coefficients stay.
    void reset();
    // At most two channels; in and out may alias. Allocates nothing. Must
    // follow prepare.
    void process(const float* const* in, float* const* out, unsigned channels, unsigned frames,
                 const PultqorParams& params);

    float sampleRate() const { return frame_.fs; }
    float makeupDb() const { return frame_.loudness.makeupDb(); }
    float vuPosition() const { return vu_.position; }

private:
    enum Band { kLowBoost, kLowAtten, kHighBoost, kHighAtten, kMidPeakLow, kMidDip, kMidPeakHigh, kBands };
    enum Cut { kLowCut1, kLowCut2, kHighCut1, kHighCut2, kCuts };
    // Smoothed knobs in the order the design cache keeps them.
    enum Knob { kKLowBoost, kKLowAtten, kKHighBoost, kKHighAtten, kKPeakLow, kKDip, kKPeakHigh, kKBandwidth, kKnobs };
    static constexpr int kLists = 8;

    void design(const PultqorParams& p, bool lowCutOn, bool highCutOn);

    modules::FirEqFrame frame_;
    std::array<std::array<zul::dsp::Biquad, kBands>, 2> band_;  // per channel
    std::array<std::array<zul::dsp::Biquad, kCuts>, 2> cut_;    // per channel
    modules::Needle vu_;

    std::array<float, kKnobs> knob_{};  // smoothed
    float output_ = 0.0f;               // dB, smoothed
    float analog_ = 0.0f;               // 0..1, smoothed
    float filterMix_ = 0.0f;
    float processMix_ = 0.0f;

    std::array<float, kKnobs> cacheKnob_{};
    std::array<int, kLists> cacheList_{};
    bool cacheLowCut_ = false, cacheHighCut_ = false;
    bool first_ = true;
};

}  // namespace zul::modules::eq_program::dsp

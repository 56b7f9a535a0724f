#pragma once
// Core of the mastering EQ: first-order low and high shelves and three
// stepped bell bands whose boosts and cuts take different Q and gain tables,
// all at twice the rate between a 96-taps-per-phase FIR pair; K-weighted
// loudness makeup against a dry reference delayed by the same 96 samples.
#include <array>

#include "core/engine/dsp/biquad.h"
#include "core/engine/dsp/shelf1.h"
#include "core/modules/tone/fir_eq_frame.h"

namespace zul::modules::eq_master::dsp {

// Per-block snapshot; list indices already rounded.
struct MastqorParams {
    float lowShelf = 0.0f;  // -12..12, scaled by the range
    float highShelf = 0.0f;
    float lowGain = 0.0f;
    float midGain = 0.0f;
    float highGain = 0.0f;
    int lowFreq = 12;   // kLowHz
    int midFreq = 12;   // kMidHz
    int highFreq = 12;  // kHighHz
    int lowQ = 1;       // 0..4
    int midQ = 1;
    int highQ = 1;
    int range = 2;          // kRangeDb
    float lowShift = 0.0f;  // on when >= 0.5
    float output = 0.0f;    // dB
    float autoGain = 0.0f;  // on when >= 0.5
};

inline constexpr float kRangeDb[] = {6, 9, 12};
inline constexpr float kLowHz[] = {11, 13,  15,  18,  20,  25,  30,  36,  42,  50,  60,  71,
                                   85, 100, 120, 140, 170, 200, 240, 280, 340, 400, 450, 570};
inline constexpr float kMidHz[] = {125,  150,  180,  210,  250,  300,  350,  420,  500,  600,  700,  840,
                                   1000, 1200, 1400, 1700, 2000, 2400, 2800, 3400, 4000, 4500, 5600, 6200};
inline constexpr float kHighHz[] = {3400, 3700,  4000,  4400,  4800,  5200,  5700,  6200,  6800,  7400,  8100,  8800,
                                    9500, 10000, 11000, 12000, 13000, 14000, 16000, 17000, 19000, 21000, 23000, 25000};
// Bell Q and gain factor per Q step, for boosts and for cuts.
inline constexpr float kBoostQ[] = {0.755f, 1.187f, 2.129f, 2.475f, 3.676f};
inline constexpr float kCutQ[] = {1.21f, 1.635f, 2.522f, 2.878f, 4.039f};
inline constexpr float kBoostG[] = {1.012f, 1.014f, 1.02f, 1.023f, 1.03f};
inline constexpr float kCutG[] = {1.16f, 1.065f, 0.994f, 0.982f, 0.96f};

class MastqorDSP {
public:
    static constexpr int kLatency = modules::FirEqFrame::kLatency;  // samples at the base rate

    // Designs both oversamplers (allocates) and the K-weighting, derives the
    // rate-dependent coefficients, then clears as reset does.
    void prepare(float sampleRate);
    // Clears filter, oversampler and loudness state and forces a redesign;
    // the dry reference keeps its content.
    void reset();
    // At most two channels; in and out may alias. Allocates nothing.
    void process(const float* const* in, float* const* out, unsigned channels, unsigned frames,
                 const MastqorParams& params);

    float sampleRate() const { return frame_.fs; }
    float makeupDb() const { return frame_.loudness.makeupDb(); }

private:
    enum Gain { kLowShelfG, kLowG, kMidG, kHighG, kHighShelfG, kGains };

    void design(const MastqorParams& p, bool lowShift);

    modules::FirEqFrame frame_;  // its dry delays feed only the loudness comparison
    struct Filters {
        zul::dsp::Shelf1 lowShelf, highShelf;
        std::array<zul::dsp::Biquad, 3> band;  // low, mid, high
    };
    std::array<Filters, 2> ch_;
    std::array<float, kGains> gain_{};  // smoothed, dB after range scaling
    float output_ = 0.0f;

    std::array<float, kGains> cacheGain_{};
    std::array<int, 6> cacheList_{};  // frequency indices, then Q indices
    bool cacheShift_ = false;
    bool first_ = true;
};

}  // namespace zul::modules::eq_master::dsp

#pragma once
// "MST_LIMITER": two stages in series. Density: THRESHOLD drives into a fast
// look-ahead gain reduction that holds the envelope at 0 dBFS, then a soft
// saturator inside the 2× half-band pair, blended with the phase-aligned
// driven signal and scaled to the density ceiling. Clean: PUSH into the clean
// look-ahead limiter at CEILING; with TRUE PEAK on it holds the output's
// 4×-interpolated peaks, not only its samples, under the ceiling. The output
// loudness is measured with K-weighting and can raise the push toward −14 LUFS.
#include <array>

#include "core/modules/dynamics/block_delay.h"
#include "frozen/frozen_clean_limiter.h"
#include "core/modules/dynamics/comp_frame.h"
#include "core/modules/dynamics/comp_kit.h"
#include "core/modules/dynamics/k_weighting_pair.h"
#include "core/modules/dynamics/master_kit.h"

namespace zul::modules::frozen::mst_limiter {
namespace dsp {

// Per-block snapshot of the control parameters.
struct LimqorParams {
    float threshold = 0.0f;  // the negated THRESHOLD (dB)
    float densityCeiling = 0.0f;
    float densityRelease = 1.0f;
    int link = 0;         // 0 "Stereo", 1 "Dual"
    int densityMode = 0;  // 0 "Slow", 1 "Fast"
    float densityOn = 1.0f;
    float densityMix = 100.0f;  // %
    float push = 0.0f;
    float ceiling = -0.1f;
    float cleanOn = 1.0f;
    float autoLoudness = 0.0f;
    // ≥ 0.5: the clean limiter in true-peak mode (its 4×-interpolated peaks
    // held under the ceiling), and the clean stage kTruePeakDelay frames later.
    float truePeak = 0.0f;
};

class LimqorDSP {
public:
    // Sizes the delay lines (allocates), designs every filter, then resets.
    void prepare(float sampleRate);
    // Clears all signal state and the automatic push; sizes stay.
    void reset();
    // For a host that keeps the clean stage off (clean on 0): while it is
    // off for a whole block, the clean limiter is not stepped and the stage
    // only delays. Off by default.
    void skipIdleCleanLimiter(bool skip) { skipIdleClean_ = skip; }
    // One block; in and out may alias. Returns the clean limiter's last gain.
    float process(const float* const* in, float* const* out, int channels, int frames, const LimqorParams& p);

    // Density delay N, clean delay M = L + 35 and their sum (samples); with
    // true peak on, the clean stage adds kTruePeakDelay.
    static constexpr int kTruePeakDelay = frozen::QorCleanLimiter::kTruePeakDelay;
    int densityDelay() const { return densityDelay_; }
    int cleanDelay() const { return limiter_.audioDelay(); }
    int latencySamples(bool truePeak = false) const {
        return densityDelay_ + cleanDelay() + (truePeak ? kTruePeakDelay : 0);
    }

    // Block accumulators: return the value and clear it to 0.
    float takeDensityGrMin();
    float takeCleanGrMin();
    float takeOutputPeak(int lane);
    float peakHold(int lane) const { return lanes_[lane & 1].peakHold; }
    double meanSquare() const { return meanSquare_; }
    float autoPush() const { return autoPush_; }

private:
    struct Lane {
        // `late` follows `clean` and makes up the true-peak stage's extra delay.
        dyn::BlockDelay driven, raw, clean, late;
        dyn::BlockMean grMean;
        float envelope = -120.0f;
        int releaseCount = 0;
        float outputPeak = 0.0f;
        float peakHold = 0.0f;
    };

    float fs_ = 48000.0f;
    float c20_ = 0.0f;
    double c1_ = 0.0;
    float peakDecay_ = 0.0f;
    int densityDelay_ = 1;
    std::array<Lane, 2> lanes_;
    // Both lanes' density saturator in its half-band pair, and the pair alone
    // for the phase-aligned driven signal.
    dyn::HalfBandPairLanes saturated_, aligned_;
    // saturated_ is in the state of aligned_ (and not stepped): as long as
    // both get the same input and the saturator leaves its sub-samples as
    // they are, only aligned_ runs.
    bool mirrored_ = true;
    float unityGain_ = 1.0f;  // the decibel pass's gain for 0 dB
    dyn::KWeightingPair kw_;  // the output's loudness weighting, one lane a channel
    frozen::QorCleanLimiter limiter_;

    enum { smDrive, smDensityCeiling, smDensityOn, smCleanOn, smMix, smCeiling, smPush, kSmoothed };
    float smooth_[kSmoothed] = {};
    bool primed_ = false;
    bool skipIdleClean_ = false;
    float autoPush_ = 0.0f;
    float groupPush_ = 0.0f;  // the automatic push as it stood at the last grid point
    int grid_ = 0;            // frames of the clean stage since reset, modulo 4
    double meanSquare_ = 1e-6;
    float densityGrMin_ = 0.0f;
    float cleanGrMin_ = 0.0f;
};

}  // namespace dsp

// Latency (N + M)/rate, more with TRUE PEAK on. reset clears the core only: the meters keep their
// values and the DENSITY GR display its position.
class Limqor final : public dyn::LatentFrame<dsp::LimqorDSP> {
public:
    Limqor(stub::ComponentInstanceRecord* instance, const stub::AudioComponentDescription& description);
    void process(const float* const* in, float* const* out, std::uint32_t channels, std::uint32_t frames) override;
    // (N + M)/rate, plus the true-peak stage's delay while TRUE PEAK is on.
    double latencySeconds() const override;

private:
    dyn::GrDisplay densityDisplay_;
};

}  // namespace zul::modules::frozen::mst_limiter

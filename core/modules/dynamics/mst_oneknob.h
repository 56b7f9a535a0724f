#pragma once
// "MST_ONEKNOB": a whole mastering strip. A tone stage at twice the rate
// (BASS PUNCH low shelf, FOCUS presence peak with a companion lift, AIR high
// shelf) blended in only while any of them is active; the mastering
// limiter's core as a density stage driven by PUSH; side width above 150 Hz
// and VOLUME (manual or toward −14 LUFS); a transient shaper whose gain rides
// into a clean look-ahead limiter at −0.1 dBFS; OUTPUT, loudness and a needle.
#include <array>

#include "core/engine/dsp/biquad.h"
#include "core/engine/dsp/fir_oversampler.h"
#include "core/engine/dsp/shelf1.h"
#include "core/modules/dynamics/clean_limiter.h"
#include "core/modules/dynamics/comp_frame.h"
#include "core/modules/dynamics/k_weighting_pair.h"
#include "core/modules/dynamics/mst_limiter.h"
#include "core/modules/dynamics/master_kit.h"

namespace zul::modules::mst_oneknob {
namespace dsp {

// Per-block snapshot of the control parameters (RELEASE MAX is not taken).
struct Qor1Params {
    float air = 0.0f;
    float focus = 0.0f;
    float bassPunch = 0.0f;
    float push = 0.0f;
    float volume = 0.0f;
    float width = 0.0f;
    float transient = 0.0f;
    float output = 0.0f;
    float autoLufs = 0.0f;
    float trAttack = 20.0f;   // ms
    float trRelease = 40.0f;  // ms
    float focusFreq = 1000.0f;
};

class Qor1DSP {
public:
    static constexpr int kChunk = 32;      // frames per control step and filter design
    static constexpr int kToneDelay = 96;  // the 2× FIR pair's delay in base-rate frames

    // Designs the oversamplers (allocates), every fixed filter and the
    // embedded stages, fixes the latency, then resets.
    void prepare(float sampleRate);
    // Clears all signal state; the automatic volume and the block GR minima stay.
    void reset();
    // One block; in and out may alias. Returns the needle position.
    float process(const float* const* in, float* const* out, int channels, int frames, const Qor1Params& p);

    // Total delay: tone stage, the embedded core's N + M and the clean limiter's L + 35.
    int latencySamples() const { return latency_; }
    float autoVolume() const { return autoVolume_; }
    float needle() const { return needlePos_; }
    // Block accumulators: return the value and clear it to 0.
    float takePushGrMin();
    float takeLimitGrMin();

private:
    // Redesigns the tone filters from the smoothed controls when one moved by
    // more than 0.002 (dB, or kHz for the focus frequency).
    void designEq();
    void toneStage(const float* const* in, int channels, int offset, int frames);
    // The transient shaper's gains from the envelope ratios in g, in place.
    static void transientGains(float* g, int frames, float depth);
    // The clean limiter over a chunk's frames s[channel][frame] in place, each
    // frame with its shaper gain; keeps the deepest limiting reading.
    void limitChunk(float (*s)[kChunk], int channels, int frames, const float* gain);
    // The limiting reading in dB of a limiter gain in dB.
    float limitReading(float gainDb);

    struct ToneFilters {
        zul::dsp::Shelf1 low, high;
        zul::dsp::Biquad presence, companion;
    };

    float fs_ = 48000.0f;
    float fs2_ = 96000.0f;
    std::array<zul::dsp::FirOversamplerT<96, 945, 900>, 2> os_;
    std::array<ToneFilters, 2> tone_;
    std::array<std::array<float, kToneDelay>, 2> dry_{};
    int dryPos_ = 0;
    float toneWeight_ = 0.0f;
    float cache_[4] = {-1e9f, -1e9f, -1e9f, -1e9f};  // AIR, FOCUS, BASS PUNCH dB; FOCUS FREQ kHz
    std::array<std::array<float, kChunk>, 2> toneOut_{};
    std::array<std::array<float, kChunk>, 2> densityOut_{};

    mst_limiter::dsp::LimqorDSP density_;
    zul::dsp::Biquad widthLp_;

    enum { smAir, smFocus, smBass, smPush, smVolume, smWidth, smTransient, smOutput, smFocusFreq, kSmoothed };
    float smooth_[kSmoothed] = {};
    float chunkStep_ = 0.0f;
    bool primed_ = false;

    float follower_ = 0.0f;
    float fastEnv_ = 1e-6f;
    float slowEnv_ = 1e-6f;
    float followerDecay_ = 0.0f;
    float fastAttack_ = 0.0f;

    dyn::QorCleanLimiter limiter_;
    dyn::KWeightingPair kw_;
    double meanSquare_ = 1e-6;
    double loudStep_ = 0.0;
    float autoVolume_ = 0.0f;
    float pushGrMin_ = 0.0f;
    float limitGrMin_ = 0.0f;
    float grDb_ = 0.0f;       // the limiter's dB gain that grReading_ belongs to
    float grReading_ = 0.0f;  // its gain reduction as read back from the linear gain
    float needlePos_ = 0.0f;
    float needleVel_ = 0.0f;
    int latency_ = 0;
};

}  // namespace dsp

// Latency: the core's total delay over the rate. reset clears the core and
// both gain-reduction displays; the meters keep their values.
class Qor1 final : public dyn::LatentFrame<dsp::Qor1DSP> {
public:
    Qor1(stub::ComponentInstanceRecord* instance, const stub::AudioComponentDescription& description);
    void reset() override;
    void process(const float* const* in, float* const* out, std::uint32_t channels, std::uint32_t frames) override;

private:
    dyn::GrDisplay pushDisplay_, limitDisplay_;
};

}  // namespace zul::modules::mst_oneknob

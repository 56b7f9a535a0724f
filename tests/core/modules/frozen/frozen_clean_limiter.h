#pragma once
// Look-ahead true-peak limiter, fed one frame (at most two channels) at a
// time. The gain, in dB, follows the sliding-window minimum of a per-frame
// requirement from a 4×-interpolated peak estimate, bounded by two slower
// smoothers of a held peak, and is smoothed by two running means whose
// lengths add up to the look-ahead, so it reaches full depth when the delayed
// peak arrives. The delayed, gained audio then passes a soft clipper computed
// at four times the rate (band-limited residue) and a hard clamp at the
// ceiling. The audio path delays by L + 35 frames.
//
// True-peak mode takes the requirement from the BS.1770 interpolator (48 taps
// per phase, or the short interpolator of common meters where that reads
// higher) instead of the 8-tap estimate, and aims the interpolated peak at
// the ceiling itself instead of 1 dB above it for the soft clipper to take:
// a clipped and band-limited peak overshoots between the samples. That
// interpolator reads an interval kTruePeakDelay frames after its first sample
// arrives, against four for the 8-tap one, so the audio (and the gain factor)
// waits kTruePeakDelay frames more; the gain then reaches full depth four
// frames before the interval leaves the delay line.
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/engine/dsp/fir_oversampler.h"
#include "core/engine/dsp/true_peak.h"
#include "core/modules/dynamics/comp_kit.h"
#include "core/modules/dynamics/master_kit.h"

namespace zul::modules::frozen {

// Built of the engine's DSP primitives, named as this namespace's own.
using namespace zul::dsp;

class QorCleanLimiter {
public:
    static constexpr int kMinLookAhead = 4;
    static constexpr int kMaxLookAhead = 512;

    // Look-ahead L = lookAheadSeconds·sampleRate rounded (halves away from
    // zero), clamped to 4..512 samples. Designs the oversamplers (allocates),
    // then resets. Main thread.
    void prepare(float sampleRate, float lookAheadSeconds);
    // Clears all signal state; the gain ring holds 1.0 afterwards. No allocation.
    void reset();
    // One frame in place: the first min(channels, 2) samples are read and
    // written. ceilingDb in −3..0; gainFactor multiplies the delayed audio
    // together with the limiter gain, delayed along with it.
    void tick(float* frame, int channels, float ceilingDb, float gainFactor);
    // Four consecutive frames in place (frames[k][j]: lane k, frame j), with
    // each frame's ceiling and gain factor; the results of four tick() calls,
    // in less time. gainDb receives each frame's limiter gain in dB (≤ 0).
    void tick4(float (*frames)[4], int channels, const float* ceilingDb, const float* gainFactor, float* gainDb);
    // Eight consecutive frames, as tick4 on the first four and then on the
    // last four: the two fours' decimation sums run side by side.
    void tick8(float (*frames)[8], int channels, const float* ceilingDb, const float* gainFactor, float* gainDb);
    // Sixteen consecutive frames, as tick8 on the first eight and then on the
    // last eight; with the wide kernels the four fours' decimation sums run
    // side by side.
    void tick16(float (*frames)[16], int channels, const float* ceilingDb, const float* gainFactor, float* gainDb);

    // Where the processor has AVX2, prepare() chooses kernels that run the
    // oversampler's and the true-peak interpolator's sums in 256-bit
    // registers: the same products and sums, in the same order, so the same
    // output. Tests force the baseline kernels (read by prepare()).
    static void forceBaselineKernels(bool on) { forceBaseline_ = on; }
    bool wideKernels() const { return wide_; }

    // Extra frames of delay in true-peak mode, on the audio and the gain factor.
    static constexpr int kTruePeakDelay = TruePeakInterpolator::kDelay;
    // Off by default; reset keeps the mode. Both detectors' histories are kept
    // in either mode, but a switch moves the read position by kTruePeakDelay
    // frames at once: the audio skips or repeats that much.
    void setTruePeak(bool on) { truePeak_ = on; }
    bool truePeak() const { return truePeak_; }

    // v unchanged up to the knee t = −1 dB, then t + (1 − t)·tanh((|v| − t)/(1 − t)); |result| < 1.
    static float clipSoft(float v) { return std::abs(v) <= kKnee ? v : clipShoulder(v); }
    // Normalised 8-tap windowed-sinc rows for the fractional phases 0, ¼, ½, ¾
    // (tap 3 is the plain sample).
    static const std::array<std::array<float, 8>, 4>& interpolationTable();

    int lookAhead() const { return lookAhead_; }
    // Frames of the gain path (L + 3) and of the whole audio path (L + 35)
    // with true-peak mode off, and of the audio path in the current mode.
    int gainDelay() const { return lookAhead_ + 3; }
    int audioDelay() const { return gainDelay() + kAlign; }
    int delay() const { return audioDelay() + (truePeak_ ? kTruePeakDelay : 0); }
    // Linear gain of the last frame, before the gain factor (≤ 1), and the same in dB.
    float outputGain() const { return outputGain_; }
    float gainDb() const { return gainDb_; }

private:
    using Oversampler = FirOversamplerT<32, 920, 900>;
    static const float kKnee;  // 10^(−1/20)
    static float clipShoulder(float v);
    // 20·log10(level), or `limit` for a level under `quiet` (surely under
    // 10^(limit/20)), where min(0, limit − 20·log10(level)) is 0 either way.
    static float levelDb(float level, float limit, float quiet);
    // Whether decimateEight can take two fours of these oversamplers at once.
    static bool decimatesEight(const Oversampler& a, const Oversampler& b);
    // The decimation writes of `fours` fours of up-sampled frames u (both
    // lanes), in time order; base[four] receives where that four's sums read.
    static void writeFours(Oversampler& a, Oversampler& b, const float (*u)[2][16], int fours, int* base);
    // Oversampler::down4Pair on u[0] (both lanes), then on u[1]; y[lane][frame].
    static void decimateEight(Oversampler& a, Oversampler& b, const float (*u)[2][16], float (*y)[8]);
    // The clipping residue of lanes·4 frames' up-sampled values u in place.
    static void residue4(float (*u)[16], int lanes, const float* ceiling);
    // The AVX2 twins (clean_limiter_avx2.cpp). widePeak: pushPeak(x, also)
    // of an interpolator whose window before x is h (oldest first).
    [[gnu::target("avx2")]] static float widePeak(const float* h, float x, const ShortInterpolation& also);
    // up4Pair on frames 0..3 of xa and xb, then on frames 4..7; u[half][lane].
    [[gnu::target("avx2")]] static void wideUp8(Oversampler& a, Oversampler& b, const float* xa, const float* xb,
                                                float (*u)[2][16]);
    // Whether wideDown16 can take four fours of these oversamplers at once.
    static bool decimatesSixteen(const Oversampler& a, const Oversampler& b);
    // down4Pair on u[0] (both lanes), then u[1], u[2] and u[3]; y[lane][frame].
    [[gnu::target("avx2")]] static void wideDown16(Oversampler& a, Oversampler& b, const float (*u)[2][16],
                                                   float (*y)[16]);
    // tick8 (N = 16) or tick4 (N = 8) on each half of N frames.
    template <int N>
    void inHalves(float (*x)[N], int channels, const float* ceilingDb, const float* gainFactor, float* gainDb);
    // gainStage on N frames (x[lane][frame]): the delayed, gained lanes in
    // xd, each frame's linear ceiling and limiter gain in dB.
    template <int N>
    void gainStages(const float (*x)[N], int lanes, const float* ceilingDb, const float* gainFactor, float* gainDb,
                    float (*xd)[N], float* ceiling);
    // N frames' output into x: the aligned lanes xd plus their residue,
    // clamped at the ceiling.
    template <int N>
    void emit(float (*x)[N], int lanes, const float (*xd)[N], const float (*residue)[N], const float* ceiling);
    // Detection and gain of one frame: writes it into the delay line and
    // gives the delayed, gained lanes in xd; returns the linear ceiling.
    float gainStage(const float* x, int lanes, float ceilingDb, float gainFactor, float* xd);

    static constexpr int kRing = 1024;  // delay line and gain ring
    static_assert((kRing & (kRing - 1)) == 0 && kMaxLookAhead + 3 + kTruePeakDelay < kRing, "ring positions wrap by mask");
    static constexpr int kAlign = 32;   // the 4× FIR pair's delay in base-rate frames
    // True-peak mode aims this far under the ceiling: gain changes across the
    // interpolator's span move the peaks by a few thousandths of a decibel.
    static constexpr float kTruePeakMarginDb = 0.01f;

    // Monotonic deque of (frame index, required gain dB), increasing in gain
    // from front to back; fixed storage for the L + 1 entries it can hold.
    class MinQueue {
    public:
        void clear() { head_ = size_ = 0; }
        // Appends a requirement, dropping the ones at the back it undercuts.
        void push(std::int64_t index, float gain);
        // Drops the entries at the front whose index is at most `oldest`.
        void expire(std::int64_t oldest);
        float front() const { return items_[head_].gain; }

    private:
        struct Item {
            std::int64_t index;
            float gain;
        };
        static constexpr int kCapacity = kMaxLookAhead + 1;
        std::array<Item, kCapacity> items_{};
        int head_ = 0;
        int size_ = 0;
    };

    int lookAhead_ = kMinLookAhead;
    int holdLength_ = 1;
    float releaseStep_ = 0.0f;
    float slowDownStep_ = 0.0f;
    float slowUpStep_ = 0.0f;
    float fastStep_ = 0.0f;
    float peakDecay_ = 0.0f;

    bool truePeak_ = false;
    std::array<std::array<float, 8>, 2> history_{};
    std::array<TruePeakInterpolator, 2> truePeakInterp_;
    // The wide kernels' interpolator windows, in place of truePeakInterp_'s:
    // each sample at i and i + kTaps, the next one going to pos.
    struct PeakWindow {
        std::array<float, 2 * TruePeakInterpolator::kTaps> hist{};
        int pos = 0;
        void store(float x) {
            hist[pos] = x;
            hist[pos + TruePeakInterpolator::kTaps] = x;
            pos = pos + 1 == TruePeakInterpolator::kTaps ? 0 : pos + 1;
        }
    };
    std::array<PeakWindow, 2> peakWindow_{};
    bool wide_ = false;
    static inline bool forceBaseline_ = false;
    ShortInterpolation shortPhases_;
    std::array<dyn::Float4, 8> columns_{};  // the interpolation table by tap: lane p of column j is row p's tap j
    std::array<std::array<float, kRing>, 2> delay_{};
    std::array<float, kRing> gainRing_{};
    int writePos_ = 0;
    MinQueue queue_;
    std::int64_t counter_ = 0;
    dyn::RunningMean mean1_, mean2_;
    float peakHold_ = 0.0f;
    float fast_ = 0.0f;
    float slow_ = 0.0f;
    float gain_ = 0.0f;
    float outputGain_ = 1.0f;
    float gainDb_ = 0.0f;
    int holdCount_ = 0;
    float ceilingDb_ = std::numeric_limits<float>::quiet_NaN();  // the ceiling that ceiling_ belongs to
    float ceiling_ = 1.0f;                                        // 10^(ceilingDb_/20)
    float quietPeak_[2] = {};  // peaks needing no reduction: 8-tap and true-peak aims
    float quietHold_ = 0.0f;   // held peaks needing none
    // In true-peak mode, a lane whose interpolator window (its last kTaps
    // samples) holds no magnitude at or over quietSample_ reads a peak under
    // quietHold_ (the interpolators' largest absolute tap sum, with room for
    // rounding): such a peak changes neither requirement, so the lane is not
    // interpolated. loudUntil_ is the lane's last push whose window may hold
    // a louder sample; pushes_ counts the lane's samples.
    float quietSample_ = 0.0f;
    double tapSum_ = 1.0;
    std::array<std::int64_t, 2> pushes_{};
    std::array<std::int64_t, 2> loudUntil_{};
    std::array<Oversampler, 2> oversampler_;
    std::array<std::array<float, kAlign>, 2> align_{};
    int alignPos_ = 0;
};

}  // namespace zul::modules::frozen

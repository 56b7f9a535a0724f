#pragma once
// Core of the tape machine: a two-channel analog tape recorder run at twice
// the host rate between the two halves of the half-band IIR oversampler.
// Record level and pre-emphasis, a high-frequency soft limit, Jiles-Atherton
// tape hysteresis, de-emphasis, head bump, low cut and bandwidth, bias and
// reproduce equalisation, presence bells, wow and flutter on a modulated
// delay with dropouts and crackle, hiss, a high-frequency sheen, a soft
// low-frequency saturation, dry/wet mix and K-weighted loudness makeup; at
// the host rate a 5 Hz DC blocker, a widening stage at hot record levels and
// a VU needle on the record level.
#include <emmintrin.h>

#include <array>
#include <cstdint>
#include <vector>

#include "core/engine/dsp/biquad.h"
#include "core/engine/dsp/one_pole.h"
#include "core/modules/tone/sat_tape_hysteresis.h"
#include "core/modules/tone/loudness_match.h"
#include "core/modules/tone/os2.h"

namespace zul::modules::sat_tape::dsp {

// Per-block snapshot of the module's controls; lists arrive as integers.
struct TapqorParams {
    float recLevel = 4.7f;    // 0..10
    int speed = 2;            // 0 "7.5 ips", 1 "15 ips", 2 "30 ips"
    int machine = 0;          // 0 "Studio", 1 "Master", 2 "Cassette"
    float wowFlutter = 0.0f;  // 0..10
    float noise = 1.0f;       // 0..10
    int bias = 0;             // 0 "Under", 1 "Norm", 2 "Over"
    float headBump = 0.0f;    // 0..10
    int cal = 0;              // 0 "+3", 1 "+6", 2 "+9"
    float reproLf = 0.0f;     // dB, -4..4
    float reproHf = 0.0f;     // dB, -8..8
    float mix = 100.0f;       // percent
    float levelOut = 0.0f;    // dB, -12..12
    float autoGain = 0.0f;    // on when >= 0.5
};

// Constants of one machine model.
struct Machine {
    float hystA;           // hysteresis field scale a
    float hystK;           // hysteresis pinning k
    float hystC;           // reversibility c before the bias offset
    float tapeDriveDb;     // drive into the tape
    float recShelfDb;      // record pre-emphasis gain before the speed offset
    float recShelfHz;      // record pre-emphasis frequency
    float bandwidthScale;  // factor on the speed's bandwidth
    float bumpDb;          // head-bump gain per unit of bump amount
    float bumpHzScale;     // factor on the bump and low-cut frequencies
    float wowPercent;      // wow speed deviation
    float flutterPercent;  // flutter speed deviation
    float sheenDb;         // sheen gain
    float noiseDb;         // hiss level
};

// "Studio", "Master", "Cassette".
inline constexpr Machine kMachines[3] = {
    {0.5f, 0.2f, 0.9f, 7.0f, 6.0f, 3200.0f, 1.2f, 5.0f, 1.0f, 1.8f, 0.25f, 4.0f, -38.0f},
    {0.6f, 0.25f, 0.92f, 5.0f, 5.0f, 3800.0f, 1.25f, 3.0f, 1.1f, 1.0f, 0.15f, 5.0f, -44.0f},
    {0.45f, 0.3f, 0.82f, 10.0f, 9.0f, 2400.0f, 0.6f, 2.5f, 0.8f, 2.4f, 0.4f, 3.0f, -32.0f},
};

// Tape speed in inches per second, by speed index.
inline constexpr float kSpeedIps[3] = {7.5f, 15.0f, 30.0f};

class TapqorDSP {
public:
    static constexpr int kRingSize = 8192;  // delay ring per channel, samples at twice the rate
    static constexpr int kMaxCentreDelay = kRingSize - 8;

    // Rate-dependent constants, the delay rings (allocates), the centre delay;
    // invalidates every design, then resets.
    void prepare(float sampleRate);
    // Clears the running state and restarts the random generator; keeps
    // coefficients, design caches, the centre delay and the calibration.
    void reset();
    // Puts wow and flutter where a run from the song's start would have
    // them `seconds` into the song, and the random state at one that
    // depends on that place only.
    void followSong(double seconds);
    // Processes the first min(channels, 2) channels; in and out may alias.
    // Allocates nothing. Passes the input through before the first prepare.
    void process(const float* const* in, float* const* out, int channels, int frames, const TapqorParams& p);

    // The tape curves and repro EQ process() designs for `p` when they
    // differ from the last ones designed; process() calls it first. Called
    // after prepare with the current values, so that the first block does
    // not pay for the calibration below.
    void designFor(const TapqorParams& p);
    // Tape curves for a speed, machine and bias (runs the hysteresis
    // calibration: 0.05 s of signal at twice the rate).
    void design(int speed, int machine, int bias);
    // Head-bump bell and dip for a bump amount (0.4..1.4).
    void designBump(int speed, int machine, float amount);

    float needle() const { return needle_.position; }  // VU needle, linear (1 = 0 VU)
    float makeupDb() const { return loudness_.makeupDb(); }
    int centreDelay() const { return static_cast<int>(centreDelay_); }  // samples at twice the rate
    float doubledRate() const { return fs2_; }

private:
    // The one-poles are designed in single precision, as this core was tuned.
    using OnePole = zul::dsp::OnePole;
    static constexpr zul::dsp::DesignArithmetic kSingle = zul::dsp::DesignArithmetic::Single;
    // Closing stage of the wet or the dry path: (wet only) a soft saturation
    // of the band below 80 Hz, a 7 Hz DC blocker and, when on, a 30 kHz low-pass.
    struct OutputStage {
        OnePole low;  // 80 Hz
        OnePole top;  // 30 kHz
        zul::dsp::DcBlocker dc;
        bool topOn = false;
        float blockDc(float y) {
            const float o = dc.tick(y);
            return topOn ? top.lp(o) : o;
        }
        void clear() {
            low.clear();
            top.clear();
            dc.clear();
        }
    };
    // One second-order section for both channels: one set of coefficients
    // (a zul::dsp::Biquad whose own state is unused) and a state pair per channel;
    // transposed direct form II in double precision, the result rounded to
    // single precision.
    struct Section {
        zul::dsp::Biquad k;
        alignas(16) double z1[2] = {}, z2[2] = {};
        float tick(int c, float x) { return static_cast<float>(zul::dsp::tdf2Step(k, double(x), z1[c], z2[c])); }
        // The first N channels of v in place; two channels run in the two
        // lanes of an SSE2 register, each lane with tick()'s operations.
        template <int N>
        void run(float (&v)[2]) {
            if constexpr (N == 2) {
                // The pair of floats moves through the may-alias 64-bit load and store.
                const __m128d x = _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(v))));
                const __m128d y = _mm_add_pd(_mm_mul_pd(_mm_set1_pd(k.b0), x), _mm_load_pd(z1));
                _mm_store_pd(z1,
                             _mm_add_pd(_mm_sub_pd(_mm_mul_pd(_mm_set1_pd(k.b1), x), _mm_mul_pd(_mm_set1_pd(k.a1), y)),
                                        _mm_load_pd(z2)));
                _mm_store_pd(z2, _mm_sub_pd(_mm_mul_pd(_mm_set1_pd(k.b2), x), _mm_mul_pd(_mm_set1_pd(k.a2), y)));
                _mm_storel_epi64(reinterpret_cast<__m128i*>(v), _mm_castps_si128(_mm_cvtpd_ps(y)));
            } else {
                v[0] = tick(0, v[0]);
            }
        }
        // run<2>() on double lanes, without rounding to single precision
        // between sections.
        __m128d runWide(__m128d x) {
            const __m128d y = _mm_add_pd(_mm_mul_pd(_mm_set1_pd(k.b0), x), _mm_load_pd(z1));
            _mm_store_pd(z1, _mm_add_pd(_mm_sub_pd(_mm_mul_pd(_mm_set1_pd(k.b1), x), _mm_mul_pd(_mm_set1_pd(k.a1), y)),
                                        _mm_load_pd(z2)));
            _mm_store_pd(z2, _mm_sub_pd(_mm_mul_pd(_mm_set1_pd(k.b2), x), _mm_mul_pd(_mm_set1_pd(k.a2), y)));
            return y;
        }
        // An identity section at rest passes its input unchanged and stays at rest.
        bool passes() const {
            return k.b0 == 1.0 && k.b1 == 0.0 && k.b2 == 0.0 && k.a1 == 0.0 && k.a2 == 0.0 && z1[0] == 0.0 &&
                   z1[1] == 0.0 && z2[0] == 0.0 && z2[1] == 0.0;
        }
        void clear() { z1[0] = z1[1] = z2[0] = z2[1] = 0.0; }
    };
    // Wet-chain sections in signal order; the record shelf runs before the
    // tape, the rest after it.
    enum SectionIndex {
        kRecShelf,
        kDeEmphasis,
        kBumpBell,
        kBumpDip,
        kLowCut,
        kBandwidth1,
        kBandwidth2,
        kBiasShelf,
        kReproLf,
        kReproHf,
        kMachineBell,
        kRecBell,
        kSections
    };
    struct Channel {
        Hysteresis hysteresis;
        OnePole split;                    // 2500 Hz
        OnePole hissHigh, hissLow;        // 300 Hz, bandwidth
        OnePole crackleLow, crackleHigh;  // 900 Hz, 7000 Hz
        OutputStage wetStage, dryStage;
        float dcIn = 0.0f, dcOut = 0.0f;  // final 5 Hz blocker at the host rate
        float sheenEnv = 0.0f;
        float msOut = 1e-6f;
        float crackle = 0.0f;
        std::vector<float> ring;
    };
    // Park-Miller minimal standard generator (multiplier 48271, modulus
    // 2^31 − 1): the product's high bits folded onto its low 31 (2^31 = 1 for
    // this modulus), at most one subtraction to finish. The state never
    // reaches 0 or the modulus.
    struct MinStd {
        std::int32_t state = 12345;
        static std::int32_t reduce(std::uint64_t product) {
            const std::uint64_t folded = (product & 0x7fffffffu) + (product >> 31);
            return static_cast<std::int32_t>(folded >= 0x7fffffffu ? folded - 0x7fffffffu : folded);
        }
        std::int32_t next() {
            state = reduce(48271u * static_cast<std::uint64_t>(state));
            return state;
        }
        float u01() { return static_cast<float>(next()) * 0x1p-31f; }
        float u11() { return 2.0f * u01() - 1.0f; }
    };
    // Widening of hot record levels at the host rate.
    struct Stereo {
        zul::dsp::Biquad sideHigh, midHigh;
        std::array<zul::dsp::Biquad, 3> midAllpass;
        float msMid = 0.0f, msSide = 0.0f;
        float k = 0.0f;
        void clear();
    };
    // Smoothed controls (30 ms, once per 32 frames).
    struct Controls {
        float rec = 0.0f, recDb = 0.0f, wow = 0.0f, hiss = 0.0f, bump = 0.0f, mix = 0.0f, level = 0.0f;
    };
    // What the frames of one 32-frame chunk share.
    struct Chunk {
        float recGain, gCal;
        double norm;  // 1 / (calibration gain x gCal)
        float hissLevel, wowShape, wear, clickRate, dropRate, clickScale, hot;
        float wowDepth, flutterDepth, sheenGain;  // depths in samples at twice the rate
        bool autoGain;
    };

    // A chunk's sub-samples between its stages ([sub-sample][channel]).
    static constexpr int kChunkSubSamples = 64;
    struct Work {
        float v[kChunkSubSamples][2];     // up-sampled input, then the core's output
        float y[kChunkSubSamples][2];     // the delay's output, then the playback's
        float dry[kChunkSubSamples][2];   // the centre tap
        float high[kChunkSubSamples][2];  // the sheen's band
        float thr[kChunkSubSamples][2], ratio[kChunkSubSamples][2], lim[kChunkSubSamples][2];
        float noise[kChunkSubSamples][2];
        double field[kChunkSubSamples][2];
        float drop[kChunkSubSamples];
        float energyIn[kChunkSubSamples], energyOut[kChunkSubSamples];
        float vu[kChunkSubSamples / 2];  // the VU power after each frame
    };

    void designRepro(float lf, float hfPlus6);
    void designPresence(float recLevel);
    // Frames [start, end) of N channels (1 or 2), at most 32; stereo: run the
    // widening stage.
    template <int N>
    void runFrames(const float* const* in, float* const* out, int start, int end, const Chunk& k, bool stereo);
    // The stages of sub-sample j of the chunk in work_ (finish and levels:
    // of its first count sub-samples), in signal order:
    // the transport (wow and flutter, dropouts, the delay) with the hiss and
    // crackle, the record path up to the field, the playback sections, the
    // sheen, saturation, mix and loudness weighting, and the output level.
    template <int N>
    void transport(int j, const Chunk& k);
    template <int N>
    void record(int j, const Chunk& k);
    template <int N>
    void playback(int j, const Chunk& k);
    template <int N>
    void finish(int count, const Chunk& k);
    template <int N>
    void levels(int count, const Chunk& k);
    void runStereo(float& left, float& right, float hot);

    float sr_ = 48000.0f;
    float fs2_ = 96000.0f;
    float kCtl_ = 0.0f;
    float kVu_ = 0.0f, kOut_ = 0.0f;
    float sheenAttack_ = 0.0f, sheenRelease_ = 0.0f;
    float dropK_ = 0.0f;
    float crackleDecay_ = 0.0f;
    float dcR_ = 0.0f;  // final blocker pole, 5 Hz at the host rate

    modules::OS2 os_;
    std::array<Channel, 2> ch_;
    std::array<Section, kSections> wet_;
    std::array<Section, 2> sheen_;  // 9 kHz high-passes in series
    // K-weighting of the dry input and of the output, both channels in the
    // lanes of each section: the shelf, then the high-pass.
    std::array<Section, 2> weightIn_, weightOut_;
    // The sections after the tape that do not pass their input unchanged,
    // in signal order; listed once per chunk.
    std::array<Section*, kSections> playback_{};
    int playbackCount_ = 0;
    int write_ = 0;
    float centreDelay_ = 64.0f;
    std::array<double, 4> phase_{};  // wow and flutter, cycles
    float drift_ = 0.0f;
    float driftStep_ = 1e-5f;  // the drift's walk, per sub-sample
    float noiseScale_ = 1.0f;  // the hiss's and the walk's spread for the rate
    MinStd random_;
    float dropGain_ = 1.0f, dropTarget_ = 1.0f;
    int dropCounter_ = 0;
    float vuMs_ = 0.0f;
    modules::Needle needle_;
    modules::LoudnessMatch loudness_;
    Stereo stereo_;

    Controls ctl_;
    bool primed_ = false;
    Work work_{};

    int cacheSpeed_ = -1, cacheMachine_ = -1, cacheBias_ = -1;
    float cacheBump_ = -1.0f;
    float cachePresence_ = -1.0f;
    float cacheLf_ = 1e9f, cacheHf_ = 1e9f;
    double hystGain_ = 0.6;
};

}  // namespace zul::modules::sat_tape::dsp

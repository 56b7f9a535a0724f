#pragma once
// Core of the channel strip: a six-band console equaliser (third-order
// high-pass, low shelf, two bells, high shelf, air bell) in two voicings,
// L/R or M/S with a side band set, a one-knob RMS compressor with parallel
// mix, voice-dependent saturation, static plus loudness-matched makeup,
// output gain and a needle that follows the compressor gain. Everything from
// the equaliser to the output gain runs at twice the rate between the
// half-band all-pass resampler pair.
#include <array>
#include <vector>

#include "core/engine/dsp/biquad.h"
#include "core/modules/tone/loudness_match.h"
#include "core/modules/tone/os2.h"

namespace zul::modules::eq_channel::dsp {

// One band set; indices already rounded.
struct EqSet {
    int hpf = 0;                                // 0 = off, else kHpfHz
    std::array<float, 5> gain{};                // dB: LOW, LOW MID, HIGH MID, HIGH, AIR
    std::array<int, 5> freq = {2, 1, 2, 2, 3};  // kLowHz, kLmHz, kHmHz, kHighHz, kAirHz
};

// Per-block snapshot.
struct DynqorParams {
    EqSet main;             // channel 0, and channel 1 in L/R mode
    EqSet side;             // the side channel in M/S mode
    int voice = 1;          // 0 "Brit", 1 "Punch"
    int mode = 0;           // 0 L/R, 1 M/S
    float comp = 3.0f;      // 0..10
    float output = 0.0f;    // dB
    float autoGain = 0.0f;  // on when >= 0.5
    float analog = 0.0f;    // percent
    int lowMidQ = 0;        // 0 = automatic, else kQTable
    int highMidQ = 0;
    float mix = 100.0f;  // percent
};

inline constexpr float kHpfHz[] = {0, 50, 80, 160, 300};
inline constexpr float kLowHz[] = {15, 35, 60, 110, 220};
inline constexpr float kLmHz[] = {200, 400, 800, 1500, 3000};
inline constexpr float kHmHz[] = {1500, 3000, 5000, 7000, 10000};
inline constexpr float kHighHz[] = {8000, 10000, 12000, 16000};
inline constexpr float kAirHz[] = {2500, 5000, 10000, 20000, 40000};
inline constexpr float kQTable[] = {0, 0.5f, 1, 2, 4};  // step 0 means automatic

class DynqorDSP {
public:
    static constexpr int kSections = 7;  // HPF 1st order, HPF 2nd order, low shelf, two bells, high shelf, air
    using Bank = std::array<zul::dsp::Biquad, kSections>;

    // Derives every coefficient, sizes the detector ring (allocates) and
    // clears. The equaliser is designed by the next process.
    void prepare(float sampleRate);
    // Clears the signal state; the next process takes its targets at once
    // and redesigns both banks.
    void reset();
    // At most two channels (at least one); in and out may alias. Allocates nothing.
    void process(const float* const* in, float* const* out, int channels, int frames, const DynqorParams& p);

    // Seven sections of one bank from a set, gains in dB and the voice and Q steps.
    void designSet(Bank& bank, const EqSet& set, const std::array<float, 5>& gains, const DynqorParams& p) const;
    // Makeup in dB that cancels the K-weighted mean power gain of bank a (and
    // of bank b at one tenth, when given) over 48 points from 25 Hz to 20 kHz.
    float compensationDb(const Bank& a, const Bank* b) const;
    // Power gain of the analog K-weighting prototypes at hz.
    static double kWeight(double hz);

    // Read by the module after process.
    float needlePosition() const { return needle_.position; }
    float gainReductionDb() const { return gr_; }
    float staticMakeupDb() const { return staticDb_; }
    float dynamicMakeupDb() const { return loudness_.makeupDb(); }

private:
    // "Brit" low-band saturator state of one channel.
    struct Brit {
        float lp90 = 0.0f;
        float dcX = 0.0f, dcY = 0.0f;
        float lp60 = 0.0f;
    };
    struct Key {
        int voice = -1, mode = -1, lowMidQ = -1, highMidQ = -1;
        std::array<int, 2> hpf{};
        std::array<int, 10> freq{};
        bool operator==(const Key&) const = default;
    };

    float britSaturate(Brit& s, float y, float drive) const;

    float fs_ = 48000.0f;
    float fs2_ = 96000.0f;
    modules::OS2 os_;
    std::array<Bank, 2> bank_{};

    // Block-rate smoothing.
    float blockK_ = 0.0f;
    std::array<float, 5> mainGain_{}, sideGain_{};
    float output_ = 0.0f, mix_ = 1.0f, threshold_ = -13.2f, slope_ = 0.0f;
    Key key_;
    bool started_ = false;
    bool redesign_ = true;
    float staticDb_ = 0.0f;
    float staticGain_ = 1.0f;

    // Detector: 25 ms running mean square, then a 5 ms smoother.
    std::vector<float> ring_;
    double ringSum_ = 0.0;
    int ringPos_ = 0;
    float env_ = 0.0f;
    float envK_ = 0.0f;

    // Compressor: fast and slow stages, the smoothed reduction and its gain.
    float fastAtt_ = 0.0f, fastRel_ = 0.0f, slowAtt_ = 0.0f, slowRel_ = 0.0f, grK_ = 0.0f;
    float fast_ = 0.0f, slow_ = 0.0f, gr_ = 0.0f, gain_ = 1.0f;

    // Saturators.
    float g90_ = 0.0f, g60_ = 0.0f, r7_ = 0.0f;
    bool lp60On_ = false;
    std::array<Brit, 2> brit_{};

    // Loudness loop on the processed (a) and equalised (b) sums.
    modules::KWeighting kA_, kB_;
    modules::LoudnessMatch loudness_;

    // Output DC blockers at the base rate.
    float r3_ = 0.0f;
    std::array<float, 2> dcX_{}, dcY_{};

    modules::Needle needle_;
};

}  // namespace zul::modules::eq_channel::dsp

/*
 * Models a stereo tape path at twice the sample rate: upsampling, a modulated delay for wow and
 * flutter, record pre-emphasis, a hysteresis model, playback filters, then dry mix,
 * loudness-matched gain and downsampling. prepare() must come first: it sizes the delay rings, and
 * an empty ring makes process() copy its input through. process() turns the parameters into
 * smoothed controls once per chunk of up to 32 frames, redesigns filters whose settings moved, and
 * hands the chunk to runFrames(). The stages there pass their signals through the shared work_
 * buffers, so their order is fixed, and the tape filters must be designed before their gain is
 * read.
 */
#include "core/modules/tone/sat_tape_dsp.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "core/engine/dsp/cookbook.h"
#include "core/engine/dsp/one_pole.h"
#include "core/engine/dsp/rate_scale.h"
#include "core/modules/tone/sat_tape_math.h"

namespace zul::modules::sat_tape::dsp {

namespace {

using zul::dsp::Biquad;
using zul::dsp::Cookbook;
using zul::dsp::designCookbook;
using zul::dsp::setIdentity;
using zul::dsp::tickf;

constexpr double kPi = std::numbers::pi;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// Wrapping with & needs a ring size that is a power of two; it also takes index -1 to the last
// slot.
constexpr int kMask = TapqorDSP::kRingSize - 1;

// Per tape speed.
constexpr float kBandwidthHz[3] = {12000.0f, 18000.0f, 26000.0f};
// Added to the machine's own record shelf. The de-emphasis takes the same shelf off again, so this
// mainly shifts how hard the treble drives the tape.
constexpr float kRecShelfOffsetDb[3] = {2.0f, 0.0f, -1.5f};
constexpr float kBumpHz[3] = {45.0f, 62.0f, 95.0f};
constexpr float kWowDepth[3] = {1.4f, 1.0f, 0.7f};
constexpr float kHissOffsetDb[3] = {3.0f, 0.0f, -3.0f};

// Per bias ("Under", "Norm", "Over"); the 6 kHz shelf's A = 10^(dB/40) of
// +1.5 dB and -2 dB ("Norm" has none).
constexpr float kBiasReversibility[3] = {-0.06f, 0.0f, 0.04f};
constexpr float kBiasDriveDb[3] = {1.5f, 0.0f, -1.5f};
constexpr double kBiasShelfA[3] = {1.0901844923851276, 1.0, 0.8912509381337456};

// Machine presence bell, by machine.
constexpr float kBellHz[3] = {1200.0f, 1500.0f, 1400.0f};
constexpr float kBellDb[3] = {1.6f, 1.0f, 2.0f};

// Largest wow and flutter deviations of any machine and speed (2.4 % and
// 0.4 %, times the 7.5 ips depth 1.4), as fractions.
constexpr double kMaxWow = 0.0336;
constexpr double kMaxFlutter = 0.0056;

// Both comparisons are false for NaN, so it ends at lo. std::clamp would let a NaN through, and
// the one-pole control smoothing would then hold it for good.
float clampTo(float v, float lo, float hi) { return v > lo ? (v < hi ? v : hi) : lo; }  // NaN -> lo
float dbToGain(float db) { return std::pow(10.0f, db / 20.0f); }
double angular(double hz) { return 2.0 * kPi * hz; }

void matchedPeak(Biquad& b, double hz, double gainDb, double q, double rate) {
    b.designMatched(zul::dsp::peakingPrototype(std::pow(10.0, gainDb / 40.0), angular(hz), q), rate, hz);
}

// Takes the shelf's A = 10^(dB/40) directly, unlike matchedPeak, which takes dB.
void matchedHighShelf(Biquad& b, double hz, double a, double q, double rate) {
    b.designMatched(zul::dsp::highShelfPrototype(a, angular(hz), q), rate, hz);
}

// Two floats through a function of the double lanes, rounded back.
struct FloatPair {
    float v[2];
};
template <class F>
[[gnu::always_inline]] inline FloatPair throughLanes(const float (&x)[2], F f) {
    // _mm_store_pd needs a 16-byte aligned target.
    alignas(16) double y[2];
    _mm_store_pd(y, f(_mm_cvtps_pd(_mm_setr_ps(x[0], x[1], 0.0f, 0.0f))));
    return {{static_cast<float>(y[0]), static_cast<float>(y[1])}};
}
[[gnu::always_inline]] inline FloatPair tanhPair(const float (&x)[2]) {
    return throughLanes(x, [](__m128d v) { return lanes::tanh(v); });
}
// x^p for x ≥ 0 (below 1e-30 as at 1e-30, whose power vanishes beside 1).
[[gnu::always_inline]] inline FloatPair powPair(const float (&x)[2], double p) {
    return throughLanes(x, [p](__m128d v) {
        return lanes::exp(_mm_mul_pd(_mm_set1_pd(p), lanes::log(_mm_max_pd(v, _mm_set1_pd(1e-30)))));
    });
}

// Cubic (Catmull-Rom) read of the ring at pos, 0 <= pos < ring size.
float readCubic(const float* ring, float pos) {
    // The cast truncates, which equals rounding down just because pos is not negative; t then lies
    // in 0..1.
    const int j = static_cast<int>(pos);
    const float t = pos - static_cast<float>(j);
    // Reads up to two samples ahead of pos, so the delay must stay long enough that these are
    // already written.
    const float xm1 = ring[(j - 1) & kMask], x0 = ring[j & kMask], x1 = ring[(j + 1) & kMask],
                x2 = ring[(j + 2) & kMask];
    const float c1 = 0.5f * (x1 - xm1);
    const float c2 = xm1 - 2.5f * x0 + 2.0f * x1 - 0.5f * x2;
    const float c3 = 0.5f * (x2 - xm1) + 1.5f * (x0 - x1);
    // At t = 0 this is exactly x0 and at t = 1 it is x1, so a whole-sample delay passes through
    // without any filtering.
    return ((c3 * t + c2) * t + c1) * t + x0;
}

}  // namespace

void TapqorDSP::Stereo::clear() {
    sideHigh.clear();
    midHigh.clear();
    for (Biquad& b : midAllpass) b.clear();
    msMid = msSide = 0.0f;
}

// Sets everything that depends on the rate and allocates the rings. fs2_ is assigned first because
// the designs below read it, and the caches are spoiled so that the next designFor() and chunk
// design the tape filters anew.
void TapqorDSP::prepare(float sampleRate) {
    Hysteresis::loadTables();
    sr_ = sampleRate;
    fs2_ = 2.0f * sampleRate;
    const double fs2 = fs2_;
    const auto onePoleK = [fs2](double tau) { return static_cast<float>(zul::dsp::onePoleCoefficient(tau, fs2)); };
    const auto decayK = [fs2](double tau) { return static_cast<float>(zul::dsp::onePoleDecay(tau, fs2)); };

    // The controls step once per 32-frame chunk, so the 30 ms constant is computed at sr_ / 32: 45
    // steps at 48 kHz.
    kCtl_ = static_cast<float>(zul::dsp::onePoleCoefficient(0.03, sr_ / 32.0));
    dcR_ = zul::dsp::dcBlockerPole(5.0f, sr_);
    // The drift's walk and the hiss draw a number per sub-sample: as slow a
    // walk and as much noise below 20 kHz as at 48 kHz at every rate.
    driftStep_ = zul::dsp::stepAtRate(1e-5f, sr_);
    // White noise spreads its power over the whole band, so holding its density takes an amplitude
    // that grows with the square root of the rate.
    noiseScale_ = static_cast<float>(std::sqrt(zul::dsp::samplesAtRate(1.0, sr_)));
    // The 30 kHz filter is used where it sits well below half the doubled rate, that is for sample
    // rates above 37.5 kHz: 44.1 kHz gives 35280 > 30000, 32 kHz gives 25600 and leaves it off.
    const bool topOn = 0.4f * fs2_ > 30000.0f;
    for (Channel& c : ch_) {
        c.hissHigh.design(300.0f, fs2_, kSingle);
        c.split.design(2500.0f, fs2_, kSingle);
        c.crackleLow.design(900.0f, fs2_, kSingle);
        c.crackleHigh.design(7000.0f, fs2_, kSingle);
        for (OutputStage* s : {&c.wetStage, &c.dryStage}) {
            s->low.design(80.0f, fs2_, kSingle);
            s->topOn = topOn;
            if (topOn) s->top.design(30000.0f, fs2_, kSingle);
            s->dc.design(7.0, fs2_, kSingle);
        }
        // A ring that is not empty is also the mark of a prepared core, tested by process() and
        // designFor().
        c.ring.assign(kRingSize, 0.0f);
    }

    for (Section& b : sheen_) designCookbook(b.k, Cookbook::HighPass, 9000.0, fs2, 1.4142);
    modules::KWeighting weighting;
    weighting.design(fs2);
    // Input and output get the same weighting, so that their energies can be compared in the
    // loudness match.
    for (std::array<Section, 2>* k : {&weightIn_, &weightOut_}) {
        (*k)[0].k = weighting.shelf;
        (*k)[1].k = weighting.highPass;
    }
    setIdentity(wet_[kRecBell].k);

    kVu_ = kOut_ = onePoleK(0.3);
    sheenAttack_ = onePoleK(0.0015);
    sheenRelease_ = onePoleK(0.08);
    dropK_ = onePoleK(0.012);
    crackleDecay_ = decayK(0.0004);
    loudness_.prepare(fs2);

    const double sr = sr_;
    designCookbook(stereo_.sideHigh, Cookbook::HighPass, 200.0, sr, 1.4142);
    designCookbook(stereo_.midHigh, Cookbook::HighPass, 200.0, sr, 1.4142);
    const double allpassHz[3] = {650.0, 2100.0, 5800.0};
    for (int i = 0; i < 3; ++i) designCookbook(stereo_.midAllpass[i], Cookbook::AllPass, allpassHz[i], sr, 1.2);
    stereo_.k = static_cast<float>(zul::dsp::onePoleCoefficient(0.25, sr));
    // The needle ticks once per output frame, hence sr_ and not the doubled rate.
    needle_.step = 1.0f / sr_;

    // Values no real setting can come near: indices start at 0, the smoothed bump at 0.4, the
    // record level at 0, and the shelves stay within a few dB.
    cacheSpeed_ = cacheMachine_ = cacheBias_ = -1;
    cacheBump_ = cachePresence_ = -1.0f;
    cacheLf_ = cacheHf_ = 1e9f;

    // Centre of the modulated delay: room for the largest wow and flutter
    // excursion on both sides, with margin for the cubic read.
    const double excursion = fs2 * kMaxWow / (2.0 * kPi * 0.9) + fs2 * kMaxFlutter / (2.0 * kPi * 8.0);
    // A speed deviation d at f Hz moves the delay by d / (2 pi f) seconds. At 48 kHz the excursion
    // is about 570.4 + 10.7 = 581.1 sub-samples, so the centre is 1221 + 8 = 1229, subject to the
    // cap. The sines alone reach one excursion; the rest of the factor 2.1 leaves room for the
    // drift added to them.
    centreDelay_ = static_cast<float>(std::min<double>(kMaxCentreDelay, std::ceil(2.1 * excursion) + 8.0));

    reset();
}

// Clears signal state but keeps coefficients, designs and their caches. The random generator
// restarts as well, so a run after a reset draws the same sequence, and clearing primed_ makes the
// next block take its controls at once instead of gliding.
void TapqorDSP::reset() {
    os_ = {};
    for (Channel& c : ch_) {
        c.hysteresis.M = c.hysteresis.Hprev = 0.0;
        for (OnePole* p : {&c.split, &c.hissHigh, &c.hissLow, &c.crackleLow, &c.crackleHigh}) p->clear();
        c.wetStage.clear();
        c.dryStage.clear();
        c.dcIn = c.dcOut = 0.0f;
        c.sheenEnv = 0.0f;
        c.msOut = 1e-6f;
        c.crackle = 0.0f;
        std::fill(c.ring.begin(), c.ring.end(), 0.0f);
    }
    for (Section& b : wet_) b.clear();
    for (Section& b : sheen_) b.clear();
    for (Section& b : weightIn_) b.clear();
    for (Section& b : weightOut_) b.clear();
    write_ = 0;
    phase_.fill(0.0);
    drift_ = 0.0f;
    random_ = {};
    dropGain_ = dropTarget_ = 1.0f;
    dropCounter_ = 0;
    vuMs_ = 0.0f;
    needle_.clear();
    loudness_.clear();
    stereo_.clear();
    primed_ = false;
}

// Designs all that depends on speed, machine and bias. It runs a 50 ms test signal through the
// model, which is costly, so designFor() calls it on a change of these three and not per block.
void TapqorDSP::design(int speed, int machine, int bias) {
    const Machine& m = kMachines[machine];
    const double fs2 = fs2_;
    const double c = std::clamp(static_cast<double>(m.hystC + kBiasReversibility[bias]), 0.5, 0.97);
    for (Channel& ch : ch_) {
        ch.hysteresis.a = m.hystA;
        ch.hysteresis.k = m.hystK;
        ch.hysteresis.c = c;
        ch.hysteresis.T = 1.0 / fs2;
    }

    // Small-signal gain of the model: a 1 kHz sine of 0.01 for 50 ms, the
    // RMS ratio of magnetisation to field over the second half.
    Hysteresis probe;
    // The probe must carry the same constants as the channels, alpha included, or the measured
    // gain would not fit them. Being a separate object, it leaves the channels' magnetisation
    // alone.
    probe.a = m.hystA;
    probe.k = m.hystK;
    probe.c = c;
    probe.alpha = ch_[0].hysteresis.alpha;
    probe.T = 1.0 / fs2;
    // At 48 kHz this is 4800 sub-samples. The sums start after 2400, once the loop has settled,
    // and cover about 25 periods of the sine.
    const int n = static_cast<int>(0.05 * fs2);
    double sumM = 0.0, sumH = 0.0;
    for (int i = 0; i < n; ++i) {
        const double h = 0.01 * std::sin(2.0 * kPi * 1000.0 * i / fs2);
        const double mag = probe.tick(h);
        if (i > n / 2) {
            sumM += mag * mag;
            sumH += h * h;
        }
    }
    // process() divides by this gain and by the drive, so quiet signals come back near their
    // original level whatever the machine or bias.
    hystGain_ = std::sqrt(sumM / std::max(1e-30, sumH));

    // The cap keeps the corner below half the doubled rate.
    const float bw = std::min(0.45f * fs2_, kBandwidthHz[speed] * m.bandwidthScale);
    matchedPeak(wet_[kMachineBell].k, kBellHz[machine], kBellDb[machine], 0.7, fs2);
    for (Channel& ch : ch_) ch.hissLow.design(std::max(1.0f, std::min(16000.0f, bw)), fs2_, kSingle);

    // Record pre-emphasis and its exact inverse for playback.
    const double recA = std::pow(10.0, (m.recShelfDb + kRecShelfOffsetDb[speed]) / 40.0);
    matchedHighShelf(wet_[kRecShelf].k, m.recShelfHz, recA, 0.6, fs2);
    const Biquad& rs = wet_[kRecShelf].k;
    Biquad& de = wet_[kDeEmphasis].k;
    // The inverse of B/A is A/B, so the coefficients swap places, all divided by b0 to make the
    // denominator start with 1 again. This needs a nonzero b0 and shelf zeros inside the unit
    // circle, otherwise the inverse would grow without bound.
    de.b0 = 1.0 / rs.b0;
    de.b1 = rs.a1 / rs.b0;
    de.b2 = rs.a2 / rs.b0;
    de.a1 = rs.b1 / rs.b0;
    de.a2 = rs.b2 / rs.b0;

    // Gives 1 at 15 ips and 0.825 at 7.5 ips, so the low cut follows the tape speed, but less than
    // in proportion.
    const double lowCutFactor = kSpeedIps[speed] / 15.0 * 0.35 + 0.65;
    designCookbook(wet_[kLowCut].k, Cookbook::HighPass, std::max(12.0, m.bumpHzScale * 18.0 * lowCutFactor), fs2, 1.2);
    designCookbook(wet_[kBandwidth1].k, Cookbook::LowPass, bw, fs2, 1.24);
    designCookbook(wet_[kBandwidth2].k, Cookbook::LowPass, std::min(0.45 * fs2, 1.6 * bw), fs2, 1.1);
    if (bias == 1)
        setIdentity(wet_[kBiasShelf].k);
    else
        matchedHighShelf(wet_[kBiasShelf].k, 6000.0, kBiasShelfA[bias], 0.7, fs2);
}

// Head bump as a bell with a shallower dip at 2.3 times its frequency. With amount * bumpDb = 4,
// the bell is +4 dB and the dip -1.4 dB; under 0.01 dB both become flat.
void TapqorDSP::designBump(int speed, int machine, float amount) {
    const Machine& m = kMachines[machine];
    const double g = amount * m.bumpDb;
    Biquad& bell = wet_[kBumpBell].k;
    Biquad& dip = wet_[kBumpDip].k;
    if (g < 0.01) {
        setIdentity(bell);
        setIdentity(dip);
        return;
    }
    const double f = kBumpHz[speed] * m.bumpHzScale;
    matchedPeak(bell, f, g, 1.2, fs2_);
    matchedPeak(dip, 2.3 * f, -0.35 * g, 1.4, fs2_);
}

// hfPlus6 already holds the 6 dB designFor() adds, so the treble shelf is flat at a REPRO HF of -6
// and lifts by 6 dB at 0.
void TapqorDSP::designRepro(float lf, float hfPlus6) {
    if (std::fabs(lf) < 0.01f)
        setIdentity(wet_[kReproLf].k);
    else
        wet_[kReproLf].k.designMatched(zul::dsp::lowShelfPrototype(std::pow(10.0, lf / 40.0), angular(100.0), 0.7),
                                       fs2_, 100.0);
    if (std::fabs(hfPlus6) < 0.01f)
        setIdentity(wet_[kReproHf].k);
    else
        matchedHighShelf(wet_[kReproHf].k, 7000.0, std::pow(10.0, hfPlus6 / 40.0), 0.6, fs2_);
}

// A broad bell at 2.4 kHz that grows with the record level: 1.5 dB at 5, 3 dB at 10.
void TapqorDSP::designPresence(float recLevel) {
    const double x = 0.3 * recLevel;  // dB
    if (x < 0.01)
        setIdentity(wet_[kRecBell].k);
    else
        matchedPeak(wet_[kRecBell].k, 2400.0, x, 0.5, fs2_);
}

// Widens one output frame in place. What it adds goes into the side alone, so left + right stays 2
// * mid and a mono sum does not change.
void TapqorDSP::runStereo(float& left, float& right, float hot) {
    Stereo& s = stereo_;
    const float mid = 0.5f * (left + right);
    const float side = 0.5f * (left - right);
    const float sideHigh = tickf(s.sideHigh, side);
    float m = mid;
    for (Biquad& b : s.midAllpass) m = tickf(b, m);
    const float midAllpass = tickf(s.midHigh, m);
    s.msMid += (mid * mid - s.msMid) * s.k;
    s.msSide += (side * side - s.msSide) * s.k;
    // Left this late so that the filters and level followers keep running while hot is 0;
    // otherwise they would start from stale state when the record level rises.
    if (!(hot > 0.0005f)) return;
    // The synthetic side from the mid fades as real side appears: a side-to-mid RMS ratio of 0.2
    // gives a weight of 0.5, and 0.4 or more gives 0.
    const float weight = clampTo(1.0f - 2.5f * std::sqrt(s.msSide / std::max(1e-12f, s.msMid)), 0.0f, 1.0f);
    const float wide = side + hot * (sideHigh + 1.1f * weight * midAllpass);
    left = mid + wide;
    right = mid - wide;
}

// Designs just what has changed since the last call, so calling it on every block is cheap when
// the settings stand still.
void TapqorDSP::designFor(const TapqorParams& p) {
    if (ch_[0].ring.empty()) return;  // not prepared
    const int speed = std::clamp(p.speed, 0, 2);
    const int machine = std::clamp(p.machine, 0, 2);
    const int bias = std::clamp(p.bias, 0, 2);
    if (speed != cacheSpeed_ || machine != cacheMachine_ || bias != cacheBias_) {
        design(speed, machine, bias);
        cacheSpeed_ = speed;
        cacheMachine_ = machine;
        cacheBias_ = bias;
        // The bump's frequency and depth depend on speed and machine, so the next chunk must
        // redesign it even if its amount has not moved.
        cacheBump_ = -1.0f;
    }
    const float lf = clampTo(p.reproLf, -4.0f, 4.0f);
    const float hf = clampTo(p.reproHf, -8.0f, 8.0f) + 6.0f;
    // Compares with the values last designed, not last seen, so a slow sweep in tiny steps still
    // triggers a redesign once it adds up to more than 0.01 dB.
    if (std::fabs(lf - cacheLf_) > 0.01f || std::fabs(hf - cacheHf_) > 0.01f) {
        designRepro(lf, hf);
        cacheLf_ = lf;
        cacheHf_ = hf;
    }
}

void TapqorDSP::process(const float* const* in, float* const* out, int channels, int frames, const TapqorParams& p) {
    const int nch = std::min(channels, 2);
    if (frames <= 0 || nch <= 0) return;
    if (ch_[0].ring.empty()) {  // not prepared
        for (int c = 0; c < nch; ++c)
            if (out[c] != in[c]) std::memmove(out[c], in[c], static_cast<std::size_t>(frames) * sizeof(float));
        return;
    }

    // Must come before the constants below, as norm reads the hystGain_ measured in design().
    designFor(p);
    const int speed = std::clamp(p.speed, 0, 2);
    const int machine = std::clamp(p.machine, 0, 2);
    const int bias = std::clamp(p.bias, 0, 2);
    const Machine& m = kMachines[machine];
    const int cal = std::clamp(p.cal, 0, 2);
    const float calDb = cal == 0 ? -6.0f : cal == 1 ? -3.0f : 0.0f;

    Controls target;
    target.rec = clampTo(p.recLevel, 0.0f, 10.0f);
    // 2.4 dB per unit below 5 and 0.48 above: 0 gives -12 dB, 5 gives 0 dB, 10 gives +2.4 dB.
    target.recDb = target.rec <= 5.0f ? (target.rec - 5.0f) * 2.4f : (target.rec - 5.0f) * 0.48f;
    target.wow = clampTo(p.wowFlutter, 0.0f, 10.0f) / 10.0f;
    target.hiss = clampTo(p.noise, 0.0f, 10.0f) / 10.0f;
    target.bump = 0.4f + clampTo(p.headBump, 0.0f, 10.0f) / 10.0f;
    target.mix = clampTo(p.mix, 0.0f, 100.0f) / 100.0f;
    target.level = clampTo(p.levelOut, -12.0f, 12.0f);
    const bool autoGain = p.autoGain >= 0.5f;

    if (!primed_) {
        ctl_ = target;
        primed_ = true;
    }

    Chunk k{};
    const float depth = kWowDepth[speed];
    // Peak delay swing in sub-samples, taken at 0.9 Hz, between the two wow rates: 1 % at depth 1
    // and 48 kHz gives 960 / 5.65, about 170.
    k.wowDepth = m.wowPercent * 0.01f * depth * fs2_ / (kTwoPi * 0.9f);
    k.flutterDepth = m.flutterPercent * 0.01f * depth * fs2_ / (kTwoPi * 8.0f);
    k.sheenGain = dbToGain(m.sheenDb) - 1.0f;
    k.autoGain = autoGain;
    k.gCal = dbToGain(m.tapeDriveDb + calDb + kBiasDriveDb[bias]);
    k.norm = 1.0 / (hystGain_ * k.gCal);
    const float hissOffsetDb = kHissOffsetDb[speed];

    // The controls take one step per chunk, short ones included: a block of 40 frames makes two
    // steps.
    for (int start = 0; start < frames; start += 32) {
        const int end = std::min(frames, start + 32);
        Controls& c = ctl_;
        c.rec += (target.rec - c.rec) * kCtl_;
        c.recDb += (target.recDb - c.recDb) * kCtl_;
        c.wow += (target.wow - c.wow) * kCtl_;
        c.hiss += (target.hiss - c.hiss) * kCtl_;
        c.bump += (target.bump - c.bump) * kCtl_;
        c.mix += (target.mix - c.mix) * kCtl_;
        c.level += (target.level - c.level) * kCtl_;

        // 0.02 of record level is 0.006 dB of the bell, so the glide is followed in fine steps
        // without a design in every chunk.
        if (std::fabs(c.rec - cachePresence_) > 0.02f) {
            designPresence(c.rec);
            cachePresence_ = c.rec;
        }
        // Stereo widening starts above a record level of 5: 7.5 gives 0.15, 10 gives 0.3.
        k.hot = clampTo((c.rec - 5.0f) / 5.0f, 0.0f, 1.0f) * 0.3f;
        if (std::fabs(c.bump - cacheBump_) > 0.002f) {
            designBump(speed, machine, c.bump);
            cacheBump_ = c.bump;
        }
        // Rebuilt after the redesigns above, since a section may have turned flat or stopped being
        // so. The list keeps the order of the section indices from kDeEmphasis on.
        playbackCount_ = 0;
        for (int sec = kDeEmphasis; sec < kSections; ++sec)
            if (!wet_[static_cast<std::size_t>(sec)].passes())
                playback_[static_cast<std::size_t>(playbackCount_++)] = &wet_[static_cast<std::size_t>(sec)];
        k.recGain = dbToGain(c.recDb);
        // Half the noise control is about 9 dB less hiss. The calibration is taken off, so a tape
        // driven 6 dB lower hisses 6 dB louder. The threshold keeps zero out of the logarithm.
        k.hissLevel =
            c.hiss > 1e-4f ? dbToGain(30.0f * std::log10(c.hiss) + m.noiseDb - calDb + hissOffsetDb) * noiseScale_
                           : 0.0f;
        k.wowShape = std::pow(c.wow, 1.3f);
        // No wear up to a wow control of 0.3; 0.65 gives 0.5^1.3, about 0.41. Clicks and dropouts
        // both hang on it.
        k.wear = std::pow(clampTo((c.wow - 0.3f) / 0.7f, 0.0f, 1.0f), 1.3f);
        // Events per second turned into a chance per sub-sample: up to 7 clicks a second in each
        // channel.
        k.clickRate = 7.0f * k.wear / fs2_;
        k.dropRate = 0.45f * k.wear / fs2_;
        k.clickScale = 0.4f + 0.6f * k.wear;

        if (nch == 2)
            runFrames<2>(in, out, start, end, k, channels > 1);
        else
            runFrames<1>(in, out, start, end, k, false);
    }
}

template <int N>
void TapqorDSP::runFrames(const float* const* in, float* const* out, int start, int end, const Chunk& k,
                          bool stereo) {
    // The chunk's frames stage by stage: each stage runs over all of the
    // chunk's sub-samples before the next, its state carried from one to the
    // next as before, so every value is the one a sub-sample at a time gave.
    // Short loops let the processor overlap consecutive sub-samples' chains.
    const int frames = end - start, count = 2 * frames;
    Work& w = work_;
    // The whole chunk of input is read here before the last loop writes any output, so in and out
    // may be the same buffers.
    for (int i = 0; i < frames; ++i) {
        if constexpr (N == 2) {
            const float x[2] = {in[0][start + i] * k.recGain, in[1][start + i] * k.recGain};
            float first[2], second[2];
            os_.upPair(x, first, second);
            for (int c = 0; c < 2; ++c) {
                w.v[2 * i][c] = first[c];
                w.v[2 * i + 1][c] = second[c];
            }
        } else {
            os_.up(0, in[0][start + i] * k.recGain, w.v[2 * i][0], w.v[2 * i + 1][0]);
            w.v[2 * i][1] = w.v[2 * i + 1][1] = 0.0f;
        }
    }
    for (int j = 0; j < count; ++j) transport<N>(j, k);
    for (int j = 0; j < count; ++j) record<N>(j, k);
    if constexpr (N == 2) {
        // Works in place: field goes in as the field record() wrote and comes out as what
        // playback() reads.
        Hysteresis::runPair(ch_[0].hysteresis, ch_[1].hysteresis, w.field, count);
    } else {
        // The second lane carries a copy, so the one model ticks as in a pair.
        Hysteresis twin = ch_[0].hysteresis;
        for (int j = 0; j < count; ++j) w.field[j][1] = w.field[j][0];
        Hysteresis::runPair(ch_[0].hysteresis, twin, w.field, count);
    }
    for (int j = 0; j < count; ++j) playback<N>(j, k);
    finish<N>(count, k);
    levels<N>(count, k);
    for (int i = 0; i < frames; ++i) {
        float base[2] = {};
        if constexpr (N == 2)
            os_.downPair(w.v[2 * i], w.v[2 * i + 1], base);
        else
            base[0] = os_.down(0, w.v[2 * i][0], w.v[2 * i + 1][0]);
        for (int c = 0; c < N; ++c) {
            Channel& s = ch_[static_cast<std::size_t>(c)];
            const float v = base[c];
            out[c][start + i] = zul::dsp::dcBlock(v, s.dcIn, s.dcOut, dcR_);
        }
        // Needs both channels of this frame already written, so it stands after the channel loop.
        if (stereo) runStereo(out[0][start + i], out[1][start + i], k.hot);
        // The factor is +15 dB, so an RMS of about 0.178 gives the needle 1.0.
        needle_.tick(std::sqrt(std::max(0.0f, w.vu[i])) * 5.623413f);
    }
}

template <int N>
void TapqorDSP::transport(int j, const Chunk& k) {
    Work& w = work_;
    // Wow (two slow sines and a random drift) and flutter.
    static constexpr float kRateHz[4] = {0.73f, 1.13f, 7.3f, 11.9f};
    // The phases advance even with the wow at zero, so turning it up joins a motion already under
    // way.
    for (int q = 0; q < 4; ++q) {
        // In double: a float phase rounds steps of a millionth by percents.
        phase_[q] += static_cast<double>(kRateHz[q] / fs2_);
        if (phase_[q] >= 1.0) phase_[q] -= 1.0;
    }
    drift_ += (random_.u11() * noiseScale_ - drift_) * driftStep_;
    float delay = centreDelay_;
    if (k.wowShape > 0.0f) {
        const float wow = 0.6f * std::sin(kTwoPi * static_cast<float>(phase_[0])) +
                          0.4f * std::sin(kTwoPi * static_cast<float>(phase_[1])) + drift_;
        const float flutter = 0.7f * std::sin(kTwoPi * static_cast<float>(phase_[2])) +
                              0.3f * std::sin(kTwoPi * static_cast<float>(phase_[3]));
        delay += k.wowShape * (k.wowDepth * wow + k.flutterDepth * flutter);
    }

    // Dropouts: 40..150 ms dips to 0.30..0.75 while the tape is worn.
    if (dropCounter_ > 0) {
        // A running dropout blocks the draw for a new one, so dips do not overlap. At its end just
        // the target returns to 1.
        if (--dropCounter_ == 0) dropTarget_ = 1.0f;
    } else if (k.wear > 0.0f && random_.u01() < k.dropRate) {
        dropTarget_ = 1.0f - (0.25f + 0.45f * random_.u01());
        dropCounter_ = static_cast<int>((0.04f + 0.11f * random_.u01()) * fs2_);
    }
    // The 12 ms glide rounds the edges of a dip. Both channels share this gain, and finish()
    // applies it to the wet signal alone.
    dropGain_ += (dropTarget_ - dropGain_) * dropK_;
    w.drop[j] = dropGain_;

    float pos = static_cast<float>(write_) - delay;
    while (pos < 0.0f) pos += static_cast<float>(kRingSize);
    const int centre = static_cast<int>(centreDelay_);
    for (int c = 0; c < N; ++c) {
        float* ring = ch_[static_cast<std::size_t>(c)].ring.data();
        ring[write_] = w.v[j][c];
        // The dry signal is read at the whole centre delay, where the wet read also lands when
        // there is no modulation, so the two stay aligned for the mix.
        w.dry[j][c] = ring[(write_ - centre) & kMask];
        w.y[j][c] = readCubic(ring, pos);
    }
    if constexpr (N == 1) w.dry[j][1] = w.y[j][1] = 0.0f;
    // Moves on after both channels have written, since they share one write position.
    write_ = (write_ + 1) & kMask;
    vuMs_ += (w.y[j][0] * w.y[j][0] - vuMs_) * kVu_;
    if (j & 1) w.vu[j / 2] = vuMs_;

    // Hiss and crackle: they hear nothing of the signal, and take their
    // random numbers after the transport's in each sub-sample.
    for (int c = 0; c < N; ++c) {
        Channel& s = ch_[static_cast<std::size_t>(c)];
        float n = 0.0f;
        if (k.hissLevel > 0.0f) {
            // Three uniform draws summed come closer to a bell-shaped distribution than one;
            // subtracting the low-pass then removes what lies below 300 Hz.
            float e = random_.u11();
            e += random_.u11();
            e += random_.u11();
            e -= s.hissHigh.lp(e);
            n = k.hissLevel * s.hissLow.lp(e);
        }
        if (k.wear > 0.0f) {
            if (random_.u01() < k.clickRate) {
                const float sign = random_.u11() < 0.0f ? -1.0f : 1.0f;
                // A click starts between -40 and -24 dB, scaled by the wear, and replaces whatever
                // is left of the one before.
                s.crackle = sign * dbToGain(16.0f * random_.u01() - 40.0f) * k.clickScale;
            }
            if (s.crackle != 0.0f) {
                float b = s.crackle * (0.6f + 0.4f * random_.u11());
                b -= s.crackleLow.lp(b);
                n += s.crackleHigh.lp(b);
                s.crackle *= crackleDecay_;
                // The decay would otherwise run on towards zero for a long time; cutting it off
                // here ends the burst and skips its filters.
                if (std::fabs(s.crackle) < 1e-6f) s.crackle = 0.0f;
            }
        }
        w.noise[j][c] = n;
    }
}

template <int N>
void TapqorDSP::record(int j, const Chunk& k) {
    Work& w = work_;
    float y[2] = {w.y[j][0], w.y[j][1]};
    wet_[kRecShelf].run<N>(y);
    float lp[2] = {}, arg[2] = {};
    for (int c = 0; c < N; ++c) {
        lp[c] = ch_[static_cast<std::size_t>(c)].split.lp(y[c]);
        // Just the band above the 2.5 kHz split is limited, with a ceiling of 0.4 in driven level.
        // Small values pass tanh almost unchanged, and the gCal division at the end of the limiter
        // undoes this scaling.
        arg[c] = (y[c] - lp[c]) * k.gCal / 0.4f;
    }
    const FloatPair soft = tanhPair(arg);
    for (int c = 0; c < N; ++c) {
        const float limited = lp[c] + 0.4f * soft.v[c] / k.gCal;
        w.field[j][c] = static_cast<double>(limited) * k.gCal;
    }
}

template <int N>
void TapqorDSP::playback(int j, const Chunk& k) {
    Work& w = work_;
    // The playback sections and the sheen's high-passes in double lanes
    // (a mono core's second lane idles at zero).
    __m128d wide = _mm_mul_pd(_mm_set_pd(N == 2 ? w.field[j][1] : 0.0, w.field[j][0]), _mm_set1_pd(k.norm));
    for (int sec = 0; sec < playbackCount_; ++sec) wide = playback_[static_cast<std::size_t>(sec)]->runWide(wide);
    const __m128d highWide = sheen_[1].runWide(sheen_[0].runWide(wide));
    alignas(16) double out[2], outHigh[2];
    _mm_store_pd(out, wide);
    _mm_store_pd(outHigh, highWide);
    for (int c = 0; c < N; ++c) {
        w.y[j][c] = static_cast<float>(out[c]);
        w.high[j][c] = static_cast<float>(outHigh[c]);
    }
}

template <int N>
void TapqorDSP::finish(int count, const Chunk& k) {
    Work& w = work_;
    // Sheen: the band above 9 kHz, compressed against its envelope and
    // limited to a ceiling that follows the level.
    for (int j = 0; j < count; ++j)
        for (int c = 0; c < N; ++c) {
            Channel& s = ch_[static_cast<std::size_t>(c)];
            const float y = w.y[j][c];
            s.msOut += (y * y - s.msOut) * kOut_;
            const float ah = std::fabs(w.high[j][c]);
            s.sheenEnv += (ah - s.sheenEnv) * (ah > s.sheenEnv ? sheenAttack_ : sheenRelease_);
            // The floor keeps the ratio below from dividing by zero in silence.
            w.thr[j][c] = std::max(3e-5f, 0.2f * std::sqrt(s.msOut));
            w.ratio[j][c] = s.sheenEnv / w.thr[j][c];
        }
    for (int j = 0; j < count; ++j) {
        const FloatPair power = powPair(w.ratio[j], 0.7);
        float shaped[2] = {};
        for (int c = 0; c < N; ++c) {
            // An envelope far below the threshold leaves the sheen whole, and one at the threshold
            // halves it.
            const float z = w.high[j][c] * k.sheenGain / (1.0f + power.v[c]);
            // The 1e-9 keeps the division defined for a machine whose sheen gain is 0.
            w.lim[j][c] = 1.4f * k.sheenGain * w.thr[j][c] + 1e-9f;
            shaped[c] = z / w.lim[j][c];
        }
        const FloatPair sheen = tanhPair(shaped);
        for (int c = 0; c < N; ++c) w.y[j][c] += w.lim[j][c] * sheen.v[c];
    }
    for (int j = 0; j < count; ++j) {
        float weightedIn[2] = {w.dry[j][0], N == 2 ? w.dry[j][1] : 0.0f};
        weightIn_[0].run<N>(weightedIn);
        weightIn_[1].run<N>(weightedIn);
        float energyIn = 0.0f;
        for (int c = 0; c < N; ++c) energyIn += weightedIn[c] * weightedIn[c];
        w.energyIn[j] = energyIn;
    }
    for (int j = 0; j < count; ++j)
        for (int c = 0; c < N; ++c) {
            Channel& s = ch_[static_cast<std::size_t>(c)];
            float u = w.y[j][c] * w.drop[j];
            // Soft saturation of the lows: q(27 + q²)/(27 + 9q²) on 2.6x the band below 80 Hz.
            const float l = s.wetStage.low.lp(u);
            // Low levels pass unchanged, because the 2.6 is divided out again. At the clamp of 3
            // the curve gives 3 * 36 / 108 = 1 with zero slope, so it flattens smoothly and holds
            // the lows within 1 / 2.6, about 0.38.
            const float q = clampTo(2.6f * l, -3.0f, 3.0f);
            u = u - l + q * (27.0f + q * q) / (27.0f + 9.0f * q * q) / 2.6f;
            u = s.wetStage.blockDc(u);
            // The dry path gets the same kind of filtering as the wet one, so that a partial mix
            // does not add signals with different phase shifts.
            const float dryOut = s.dryStage.blockDc(w.dry[j][c]);
            w.v[j][c] = dryOut + (u - dryOut) * ctl_.mix;
        }
    for (int j = 0; j < count; ++j) {
        float weightedOut[2] = {w.v[j][0], N == 2 ? w.v[j][1] : 0.0f};
        weightOut_[0].run<N>(weightedOut);
        weightOut_[1].run<N>(weightedOut);
        float energyOut = 0.0f;
        for (int c = 0; c < N; ++c) energyOut += weightedOut[c] * weightedOut[c];
        w.energyOut[j] = energyOut;
    }
}

template <int N>
void TapqorDSP::levels(int count, const Chunk& k) {
    static_assert(kChunkSubSamples <= modules::LoudnessMatch::kMaxRun);
    Work& w = work_;
    // The loudness match over the chunk at once, then the gains two
    // sub-samples to a call of the exponential (lane for lane the same).
    alignas(16) float gate[kChunkSubSamples] = {}, gainDb[kChunkSubSamples + 1] = {};
    // The gate follows the level of the weighted dry input, not that of the tape output.
    for (int j = 0; j < count; ++j) gate[j] = std::sqrt(w.energyIn[j]);
    loudness_.run(gate, w.energyOut, w.energyIn, count, k.autoGain, ctl_.level, gainDb);
    if (k.autoGain)
        for (int j = 0; j < count; ++j) gainDb[j] -= ctl_.recDb;  // the record gain is taken off again
    gainDb[count] = 0.0f;
    constexpr double kScale = std::numbers::ln10 / 20.0;
    for (int j = 0; j < count; j += 2) {
        alignas(16) double gainLanes[2];
        _mm_store_pd(gainLanes, lanes::exp(_mm_set_pd(static_cast<double>(gainDb[j + 1]) * kScale,
                                                      static_cast<double>(gainDb[j]) * kScale)));
        for (int h = 0; h < 2 && j + h < count; ++h) {
            const float gain = static_cast<float>(gainLanes[h]);
            // Noise is added after the gain and outside the energy measurement, so neither the
            // makeup nor the output level lifts it; it follows the mix alone.
            for (int c = 0; c < N; ++c) w.v[j + h][c] = w.noise[j + h][c] * ctl_.mix + w.v[j + h][c] * gain;
        }
    }
}

// Sets the modulation from the song position, so playing from the same place gives the same phases
// and seed. The delay rings, filters and smoothed controls are left as they are.
void TapqorDSP::followSong(double seconds) {
    static constexpr double kRateHz[4] = {0.73, 1.13, 7.3, 11.9};
    for (int q = 0; q < 4; ++q) {
        const double at = kRateHz[q] * seconds;
        // Keeps the fraction of the turns made so far: 10.5 s at 0.73 Hz is 7.665 turns, hence a
        // phase of 0.665.
        phase_[static_cast<std::size_t>(q)] = static_cast<float>(at - std::floor(at));
    }
    const auto frames = static_cast<std::uint64_t>(std::max(0.0, std::round(seconds * static_cast<double>(fs2_))));
    // Spreads neighbouring positions over the range 1..2147483646, so the seed is never 0; time 0
    // and negative times both give 1.
    random_.state = static_cast<std::int32_t>((frames * 2654435761u) % 0x7ffffffeu) + 1;
    drift_ = 0.0f;
}

}  // namespace zul::modules::sat_tape::dsp

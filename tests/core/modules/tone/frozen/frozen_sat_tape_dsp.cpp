/*
 * Simulates a tape machine at twice the sample rate. process() limits the settings, redesigns
 * filters whose settings moved and glides the controls once per 32 frames. runFrames() then
 * doubles the rate, sends both sub-samples through runSubSample(), halves the rate, removes DC and
 * widens the stereo image. Wet and dry signals are read from one delay ring, the dry one at the
 * fixed centre delay, which keeps them aligned for the mix. prepare() must come first; until then
 * process() only copies its input.
 */
#include "frozen/frozen_sat_tape_dsp.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "core/engine/dsp/cookbook.h"
#include "core/engine/dsp/rate_scale.h"
#include "core/modules/tone/fast_tanh.h"

namespace zul::modules::frozen::sat_tape::dsp {

namespace {

using zul::dsp::Biquad;
using zul::dsp::Cookbook;
using zul::dsp::designCookbook;
using zul::dsp::setIdentity;
using zul::dsp::tickf;

constexpr double kPi = std::numbers::pi;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// Wrapping with & needs a ring size that is a power of two; it then also maps an index of -1 to
// the last slot.
constexpr int kMask = TapqorDSP::kRingSize - 1;

// Per tape speed.
constexpr float kBandwidthHz[3] = {12000.0f, 18000.0f, 26000.0f};
constexpr float kRecShelfOffsetDb[3] = {2.0f, 0.0f, -1.5f};
constexpr float kBumpHz[3] = {45.0f, 62.0f, 95.0f};
// The first entry is part of kMaxWow and kMaxFlutter. A larger depth here needs larger limits
// there, or the moving read can use up the margin of the centre delay.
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

float clampTo(float v, float lo, float hi) { return v > lo ? (v < hi ? v : hi) : lo; }  // NaN -> lo
float dbToGain(float db) { return std::pow(10.0f, db / 20.0f); }
double angular(double hz) { return 2.0 * kPi * hz; }

// The prototype takes A, the square root of the linear gain: +6 dB gives A = 1.41, and its square
// is 2.0.
void matchedPeak(Biquad& b, double hz, double gainDb, double q, double rate) {
    b.designMatched(zul::dsp::peakingPrototype(std::pow(10.0, gainDb / 40.0), angular(hz), q), rate, hz);
}

void matchedHighShelf(Biquad& b, double hz, double a, double q, double rate) {
    b.designMatched(zul::dsp::highShelfPrototype(a, angular(hz), q), rate, hz);
}

// Cubic (Catmull-Rom) read of the ring at pos, 0 <= pos < ring size.
float readCubic(const float* ring, float pos) {
    // Truncation equals rounding down only because pos is not negative. With a whole pos, t is 0
    // and the result is exactly ring[j]. The read also needs the two samples after j to have been
    // written.
    const int j = static_cast<int>(pos);
    const float t = pos - static_cast<float>(j);
    const float xm1 = ring[(j - 1) & kMask], x0 = ring[j & kMask], x1 = ring[(j + 1) & kMask],
                x2 = ring[(j + 2) & kMask];
    const float c1 = 0.5f * (x1 - xm1);
    const float c2 = xm1 - 2.5f * x0 + 2.0f * x1 - 0.5f * x2;
    const float c3 = 0.5f * (x2 - xm1) + 1.5f * (x0 - x1);
    return ((c3 * t + c2) * t + c1) * t + x0;
}

}  // namespace

void TapqorDSP::OnePole::tune(float hz, float rate) {
    // The 0.49 limit keeps the tangent finite near half the rate. A corner at a quarter of the
    // rate gives t = 1 and g = 0.5.
    const float t = std::tan(std::numbers::pi_v<float> * std::min(hz, 0.49f * rate) / rate);
    g = t / (1.0f + t);
}

void TapqorDSP::Stereo::clear() {
    sideHigh.clear();
    midHigh.clear();
    for (Biquad& b : midAllpass) b.clear();
    msMid = msSide = 0.0f;
}

// Sets everything that depends on the rate, sizes the rings and ends with reset(). Filters that
// depend on settings are left to the next process(), which the invalid cache values below force to
// design them.
void TapqorDSP::prepare(float sampleRate) {
    sr_ = sampleRate;
    fs2_ = 2.0f * sampleRate;
    const double fs2 = fs2_;
    const auto onePoleK = [fs2](double tau) { return static_cast<float>(1.0 - std::exp(-1.0 / (tau * fs2))); };
    const auto decayK = [fs2](double tau) { return static_cast<float>(std::exp(-1.0 / (tau * fs2))); };

    // The controls move once per 32 frames, so their 30 ms constant is counted in chunks: at 48
    // kHz that is 45 chunks and a step of about 0.022.
    kCtl_ = static_cast<float>(1.0 - std::exp(-1.0 / (sr_ / 32.0 * 0.03)));
    dcR_ = 1.0f - 10.0f * std::numbers::pi_v<float> / sr_;
    // As the live machine: the drift's walk and the hiss kept alike at every rate.
    driftStep_ = zul::dsp::stepAtRate(1e-5f, sr_);
    noiseScale_ = static_cast<float>(std::sqrt(zul::dsp::samplesAtRate(1.0, sr_)));
    // The 30 kHz pole is used only where it lies well below half the doubled rate, that is at
    // sample rates above 37.5 kHz: on at 44.1 kHz, off at 32 kHz.
    const bool topOn = 0.4f * fs2_ > 30000.0f;
    for (Channel& c : ch_) {
        c.kIn.design(fs2);
        c.kOut.design(fs2);
        c.hissHigh.tune(300.0f, fs2_);
        c.split.tune(2500.0f, fs2_);
        c.crackleLow.tune(900.0f, fs2_);
        c.crackleHigh.tune(7000.0f, fs2_);
        for (OutputStage* s : {&c.wetStage, &c.dryStage}) {
            s->low.tune(80.0f, fs2_);
            s->topOn = topOn;
            if (topOn) s->top.tune(30000.0f, fs2_);
            s->r7 = 1.0f - 14.0f * std::numbers::pi_v<float> / fs2_;
        }
        // process() takes an empty ring as the sign that prepare() has not run.
        c.ring.assign(kRingSize, 0.0f);
    }

    for (Section& b : sheen_) designCookbook(b.k, Cookbook::HighPass, 9000.0, fs2, 1.4142);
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
    stereo_.k = static_cast<float>(1.0 - std::exp(-1.0 / (0.25 * sr)));
    needle_.step = 1.0f / sr_;

    // None of these can match a real setting, so each comparison in process() fails once and
    // triggers its design.
    cacheSpeed_ = cacheMachine_ = cacheBias_ = -1;
    cacheBump_ = cachePresence_ = -1.0f;
    cacheLf_ = cacheHf_ = 1e9f;

    // Centre of the modulated delay: room for the largest wow and flutter
    // excursion on both sides, with margin for the cubic read.
    const double excursion = fs2 * kMaxWow / (2.0 * kPi * 0.9) + fs2 * kMaxFlutter / (2.0 * kPi * 8.0);
    // A speed deviation d at frequency f swings the delay by d * rate / (2 pi f) samples. At a
    // doubled rate of 96 kHz the sum is about 581, giving ceil(2.1 * 581.1) + 8 = 1229 unless
    // kMaxCentreDelay is smaller. Rounding to a whole sample lets the dry path read the ring
    // without interpolation.
    centreDelay_ = static_cast<float>(std::min<double>(kMaxCentreDelay, std::ceil(2.1 * excursion) + 8.0));

    reset();
}

// Clears signal memory but keeps the cache markers, so settings that have not moved cause no new
// design. The random generator is not restarted.
void TapqorDSP::reset() {
    os_ = {};
    for (Channel& c : ch_) {
        c.kIn.clear();
        c.kOut.clear();
        c.hysteresis.M = c.hysteresis.Hprev = 0.0;
        for (OnePole* p : {&c.split, &c.hissHigh, &c.hissLow, &c.crackleLow, &c.crackleHigh}) p->s = 0.0f;
        c.wetStage.clear();
        c.dryStage.clear();
        c.dcIn = c.dcOut = 0.0f;
        c.sheenEnv = 0.0f;
        // A small positive start instead of 0 for the level that sets the sheen threshold.
        c.msOut = 1e-6f;
        c.crackle = 0.0f;
        std::fill(c.ring.begin(), c.ring.end(), 0.0f);
    }
    for (Section& b : wet_) b.clear();
    for (Section& b : sheen_) b.clear();
    write_ = 0;
    phase_.fill(0.0);
    drift_ = 0.0f;
    dropGain_ = dropTarget_ = 1.0f;
    dropCounter_ = 0;
    vuMs_ = 0.0f;
    needle_.clear();
    loudness_.clear();
    stereo_.clear();
    // Makes the next process() take the controls at once instead of gliding from their values
    // before the reset.
    primed_ = false;
}

// Indices must already lie within 0 to 2. process() calls this on a change of speed, machine or
// bias, so the cost of the gain probe below falls into that block: 4800 model steps at a doubled
// rate of 96 kHz.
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
    // The measurement uses its own model, so the magnetisation of the playing channels is not
    // disturbed. alpha and substepFactor are copied because this method does not set them.
    probe.a = m.hystA;
    probe.k = m.hystK;
    probe.c = c;
    probe.alpha = ch_[0].hysteresis.alpha;
    probe.T = 1.0 / fs2;
    probe.substepFactor = ch_[0].hysteresis.substepFactor;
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
    // process() divides by this gain to bring small signals back to their level before the tape.
    hystGain_ = std::sqrt(sumM / std::max(1e-30, sumH));

    const float bw = std::min(0.45f * fs2_, kBandwidthHz[speed] * m.bandwidthScale);
    matchedPeak(wet_[kMachineBell].k, kBellHz[machine], kBellDb[machine], 0.7, fs2);
    for (Channel& ch : ch_) ch.hissLow.tune(std::max(1.0f, std::min(16000.0f, bw)), fs2_);

    // Record pre-emphasis and its exact inverse for playback.
    const double recA = std::pow(10.0, (m.recShelfDb + kRecShelfOffsetDb[speed]) / 40.0);
    matchedHighShelf(wet_[kRecShelf].k, m.recShelfHz, recA, 0.6, fs2);
    const Biquad& rs = wet_[kRecShelf].k;
    Biquad& de = wet_[kDeEmphasis].k;
    // Swaps numerator and denominator and divides by b0 so that the leading denominator
    // coefficient is 1 again. The shelf's zeros become poles here, so the shelf must keep them
    // inside the unit circle. Both filters have to be designed together, or the tape would colour
    // even quiet signals.
    de.b0 = 1.0 / rs.b0;
    de.b1 = rs.a1 / rs.b0;
    de.b2 = rs.a2 / rs.b0;
    de.a1 = rs.b1 / rs.b0;
    de.a2 = rs.b2 / rs.b0;

    // A speed of 15 gives a factor of 1.0 and a speed of 30 gives 1.35, so the low cut rises with
    // speed; the next line keeps it at 12 Hz or above.
    const double lowCutFactor = kSpeedIps[speed] / 15.0 * 0.35 + 0.65;
    designCookbook(wet_[kLowCut].k, Cookbook::HighPass, std::max(12.0, m.bumpHzScale * 18.0 * lowCutFactor), fs2, 1.2);
    designCookbook(wet_[kBandwidth1].k, Cookbook::LowPass, bw, fs2, 1.24);
    designCookbook(wet_[kBandwidth2].k, Cookbook::LowPass, std::min(0.45 * fs2, 1.6 * bw), fs2, 1.1);
    if (bias == 1)
        setIdentity(wet_[kBiasShelf].k);
    else
        matchedHighShelf(wet_[kBiasShelf].k, 6000.0, kBiasShelfA[bias], 0.7, fs2);
}

void TapqorDSP::designBump(int speed, int machine, float amount) {
    const Machine& m = kMachines[machine];
    // The dip sits above the bell and follows it: a 2 dB bell at 62 Hz brings a -0.7 dB dip at
    // 142.6 Hz. A bell under 0.01 dB switches both off.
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

void TapqorDSP::designPresence(float recLevel) {
    // REC LEVEL 4.7 gives a bell of 1.41 dB and 10 gives 3 dB.
    const double x = 0.3 * recLevel;  // dB
    if (x < 0.01)
        setIdentity(wet_[kRecBell].k);
    else
        matchedPeak(wet_[kRecBell].k, 2400.0, x, 0.5, fs2_);
}

// Changes only the side signal, so left + right stays 2 * mid and a mono sum is not altered by the
// widening.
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
    // Tested only after the filters and energies have advanced, so they hold current history when
    // widening sets in.
    if (!(hot > 0.0005f)) return;
    // Fades the added mid signal out as the input gets wider: a side to mid RMS ratio of 0 gives
    // weight 1, 0.2 gives 0.5, and 0.4 or more gives 0.
    const float weight = clampTo(1.0f - 2.5f * std::sqrt(s.msSide / std::max(1e-12f, s.msMid)), 0.0f, 1.0f);
    const float wide = side + hot * (sideHigh + 1.1f * weight * midAllpass);
    left = mid + wide;
    right = mid - wide;
}

void TapqorDSP::process(const float* const* in, float* const* out, int channels, int frames, const TapqorParams& p) {
    const int nch = std::min(channels, 2);
    if (frames <= 0 || nch <= 0) return;
    if (ch_[0].ring.empty()) {  // not prepared
        for (int c = 0; c < nch; ++c)
            if (out[c] != in[c]) std::memmove(out[c], in[c], static_cast<std::size_t>(frames) * sizeof(float));
        return;
    }

    const int speed = std::clamp(p.speed, 0, 2);
    const int machine = std::clamp(p.machine, 0, 2);
    const int bias = std::clamp(p.bias, 0, 2);
    if (speed != cacheSpeed_ || machine != cacheMachine_ || bias != cacheBias_) {
        design(speed, machine, bias);
        cacheSpeed_ = speed;
        cacheMachine_ = machine;
        cacheBias_ = bias;
        // The bump frequency depends on speed and machine, so it is designed again even if its
        // amount has not moved. The playback shelves and the record bell depend on neither.
        cacheBump_ = -1.0f;
    }
    const Machine& m = kMachines[machine];
    const int cal = std::clamp(p.cal, 0, 2);
    // Drive relative to the "+9" setting. The hiss level below subtracts it, so "+3" drives the
    // tape 6 dB less and has 6 dB more hiss.
    const float calDb = cal == 0 ? -6.0f : cal == 1 ? -3.0f : 0.0f;

    Controls target;
    target.rec = clampTo(p.recLevel, 0.0f, 10.0f);
    // Two slopes meet at 0 dB: 0 gives -12 dB, 4.7 gives -0.72 dB, 5 gives 0 dB and 10 gives +2.4
    // dB.
    target.recDb = target.rec <= 5.0f ? (target.rec - 5.0f) * 2.4f : (target.rec - 5.0f) * 0.48f;
    target.wow = clampTo(p.wowFlutter, 0.0f, 10.0f) / 10.0f;
    target.hiss = clampTo(p.noise, 0.0f, 10.0f) / 10.0f;
    // Part of the bump belongs to the machine: the knob at 0 still leaves 0.4 of it, and 10 gives
    // 1.4.
    target.bump = 0.4f + clampTo(p.headBump, 0.0f, 10.0f) / 10.0f;
    target.mix = clampTo(p.mix, 0.0f, 100.0f) / 100.0f;
    target.level = clampTo(p.levelOut, -12.0f, 12.0f);
    const float lf = clampTo(p.reproLf, -4.0f, 4.0f);
    // The shelf is offset from its knob: 0 means +6 dB, -6 is flat, and the range becomes -2 to
    // +14 dB.
    const float hf = clampTo(p.reproHf, -8.0f, 8.0f) + 6.0f;
    const bool autoGain = p.autoGain >= 0.5f;

    if (std::fabs(lf - cacheLf_) > 0.01f || std::fabs(hf - cacheHf_) > 0.01f) {
        designRepro(lf, hf);
        cacheLf_ = lf;
        cacheHf_ = hf;
    }
    if (!primed_) {
        ctl_ = target;
        primed_ = true;
    }

    Chunk k{};
    const float depth = kWowDepth[speed];
    // Turns a speed deviation into a delay swing in samples, with 0.9 Hz standing for both wow
    // sines. One percent at depth 1 and a doubled rate of 96 kHz is about 170 samples.
    k.wowDepth = m.wowPercent * 0.01f * depth * fs2_ / (kTwoPi * 0.9f);
    k.flutterDepth = m.flutterPercent * 0.01f * depth * fs2_ / (kTwoPi * 8.0f);
    k.sheenGain = dbToGain(m.sheenDb) - 1.0f;
    k.autoGain = autoGain;
    k.gCal = dbToGain(m.tapeDriveDb + calDb + kBiasDriveDb[bias]);
    // Removes both the drive and the model's small-signal gain, so calibration and bias change how
    // hard the tape saturates and not how loud quiet signals are.
    k.norm = 1.0 / (hystGain_ * k.gCal);
    const float hissOffsetDb = kHissOffsetDb[speed];

    // 100 frames run as chunks of 32, 32, 32 and 4, and each chunk moves the controls by one step,
    // whatever its length.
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

        if (std::fabs(c.rec - cachePresence_) > 0.02f) {
            designPresence(c.rec);
            cachePresence_ = c.rec;
        }
        // Widening starts above REC LEVEL 5 and reaches 0.3 at 10; 7.5 gives 0.15.
        k.hot = clampTo((c.rec - 5.0f) / 5.0f, 0.0f, 1.0f) * 0.3f;
        if (std::fabs(c.bump - cacheBump_) > 0.002f) {
            designBump(speed, machine, c.bump);
            cacheBump_ = c.bump;
        }
        k.recGain = dbToGain(c.recDb);
        // Half the noise setting lowers the hiss by about 9 dB. The threshold keeps log10 away
        // from 0 and switches the hiss off.
        k.hissLevel =
            c.hiss > 1e-4f ? dbToGain(30.0f * std::log10(c.hiss) + m.noiseDb - calDb + hissOffsetDb) * noiseScale_
                           : 0.0f;
        k.wowShape = std::pow(c.wow, 1.3f);
        // Wear begins only above WOW & FLUTTER 3 and reaches 1 at 10; 6.5 gives 0.5 to the power
        // 1.3, about 0.41.
        k.wear = std::pow(clampTo((c.wow - 0.3f) / 0.7f, 0.0f, 1.0f), 1.3f);
        // Chances per sub-sample: at full wear about 7 clicks a second in each channel and, while
        // no dropout is running, 0.45 dropouts a second for both together.
        k.clickRate = 7.0f * k.wear / fs2_;
        k.dropRate = 0.45f * k.wear / fs2_;
        k.clickScale = 0.4f + 0.6f * k.wear;

        if (nch == 2)
            runFrames<2>(in, out, start, end, k, channels > 1);
        else
            runFrames<1>(in, out, start, end, k, false);
    }
}

// N is the channel count, fixed at compile time so that the inner loops unroll. Each frame is read
// before it is written, which allows processing in place.
template <int N>
void TapqorDSP::runFrames(const float* const* in, float* const* out, int start, int end, const Chunk& k,
                          bool stereo) {
    for (int i = start; i < end; ++i) {
        float sub[2][2] = {};  // [sub-sample][channel]
        // The record gain is applied before the ring, so the dry path carries it too; auto gain
        // relies on this when it takes the gain off again.
        for (int c = 0; c < N; ++c) os_.up(c, in[c][i] * k.recGain, sub[0][c], sub[1][c]);
        runSubSample<N>(sub[0], k);
        runSubSample<N>(sub[1], k);
        for (int c = 0; c < N; ++c) {
            Channel& s = ch_[static_cast<std::size_t>(c)];
            const float v = os_.down(c, sub[0][c], sub[1][c]);
            // One-pole DC blocker at about 5 Hz, run after decimation. dcIn and dcOut hold the
            // last input and output.
            const float y = v - s.dcIn + dcR_ * s.dcOut;
            s.dcIn = v;
            s.dcOut = y;
            out[c][i] = y;
        }
        if (stereo) runStereo(out[0][i], out[1][i], k.hot);
        // The factor is +15 dB, so an RMS level of 0.178 reaches the needle as 1.0.
        needle_.tick(std::sqrt(std::max(0.0f, vuMs_)) * 5.623413f);
    }
}

// Replaces v by the output for one step at twice the rate. Random numbers come from one shared
// generator, so adding or moving a draw changes all later noise, clicks and dropouts.
template <int N>
void TapqorDSP::runSubSample(float (&v)[2], const Chunk& k) {
    // Wow (two slow sines and a random drift) and flutter.
    static constexpr float kRateHz[4] = {0.73f, 1.13f, 7.3f, 11.9f};
    // Phases count cycles and advance even with the wow off, so turning it up does not restart the
    // motion.
    for (int j = 0; j < 4; ++j) {
        phase_[j] += static_cast<double>(kRateHz[j] / fs2_);
        if (phase_[j] >= 1.0) phase_[j] -= 1.0;
    }
    drift_ += (random_.u11() * noiseScale_ - drift_) * driftStep_;
    // Without wow the delay stays a whole number, so the cubic read returns the very sample the
    // dry path takes.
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
        // A running dropout ends by its counter even if the wear falls to 0 meanwhile, and no new
        // one starts until then. dropGain_ smooths both edges over 12 ms.
        if (--dropCounter_ == 0) dropTarget_ = 1.0f;
    } else if (k.wear > 0.0f && random_.u01() < k.dropRate) {
        dropTarget_ = 1.0f - (0.25f + 0.45f * random_.u01());
        dropCounter_ = static_cast<int>((0.04f + 0.11f * random_.u01()) * fs2_);
    }
    dropGain_ += (dropTarget_ - dropGain_) * dropK_;

    // Both channels move through each stage together, so their independent
    // filter chains overlap.
    float pos = static_cast<float>(write_) - delay;
    while (pos < 0.0f) pos += static_cast<float>(kRingSize);
    const int centre = static_cast<int>(centreDelay_);
    float y[2] = {}, dry[2];
    for (int c = 0; c < N; ++c) {
        float* ring = ch_[static_cast<std::size_t>(c)].ring.data();
        // Written before the reads, and write_ moves on only after the loop, so both channels use
        // the same position.
        ring[write_] = v[c];
        dry[c] = ring[(write_ - centre) & kMask];
        y[c] = readCubic(ring, pos);
    }
    write_ = (write_ + 1) & kMask;
    // The meter follows the first channel only, taken after the wow and before the record shelf.
    vuMs_ += (y[0] * y[0] - vuMs_) * kVu_;

    double field[2];
    wet_[kRecShelf].run<N>(y);
    for (int c = 0; c < N; ++c) {
        Channel& s = ch_[static_cast<std::size_t>(c)];
        const float e = y[c];
        const float lp = s.split.run(e);
        // Only the part above 2.5 kHz is limited, to 0.4 in field units: with gCal = 2 its ceiling
        // is 0.2 here. Small highs pass unchanged, because the factors inside and outside the tanh
        // cancel.
        const float limited = lp + 0.4f * modules::tanhFast((e - lp) * k.gCal / 0.4f) / k.gCal;
        field[c] = static_cast<double>(limited) * k.gCal;
    }
    if constexpr (N == 2)
        Hysteresis::tickPair(ch_[0].hysteresis, ch_[1].hysteresis, field[0], field[1]);
    else
        field[0] = ch_[0].hysteresis.tick(field[0]);
    for (int c = 0; c < N; ++c) y[c] = static_cast<float>(field[c] * k.norm);
    // The sections run in index order from the de-emphasis on. The record shelf has already run
    // ahead of the tape and must stay below kDeEmphasis, or it would be applied twice.
    for (int sec = kDeEmphasis; sec < kSections; ++sec) wet_[static_cast<std::size_t>(sec)].run<N>(y);
    float high[2] = {y[0], y[1]};
    sheen_[0].run<N>(high);
    sheen_[1].run<N>(high);

    float energyIn = 0.0f, energyOut = 0.0f;
    for (int c = 0; c < N; ++c) {
        Channel& s = ch_[static_cast<std::size_t>(c)];
        float u = y[c];
        s.msOut += (u * u - s.msOut) * kOut_;
        // Sheen: the band above 9 kHz, compressed against its envelope and
        // limited to a ceiling that follows the level.
        const float h = high[c];
        const float ah = std::fabs(h);
        s.sheenEnv += (ah - s.sheenEnv) * (ah > s.sheenEnv ? sheenAttack_ : sheenRelease_);
        // The threshold is a fifth of the running RMS level, with a floor that keeps the division
        // below defined in silence.
        const float thr = std::max(3e-5f, 0.2f * std::sqrt(s.msOut));
        // An envelope equal to the threshold halves the added band; far below it the full sheen
        // gain applies.
        const float z = h * k.sheenGain / (1.0f + std::pow(s.sheenEnv / thr, 0.7f));
        // The tiny offset keeps z / lim defined when the sheen gain is 0.
        const float lim = 1.4f * k.sheenGain * thr + 1e-9f;
        u += lim * modules::tanhFast(z / lim);

        u *= dropGain_;
        // Soft saturation of the lows: q(27 + q²)/(27 + 9q²) on 2.6x the band below 80 Hz.
        const float l = s.wetStage.low.run(u);
        // At 3 the curve reaches 3 * 36 / 108 = 1, and beyond it would rise again, hence the
        // clamp. Quiet lows pass at unit gain, while loud ones stop at 1 / 2.6 = 0.385.
        const float q = clampTo(2.6f * l, -3.0f, 3.0f);
        u = u - l + q * (27.0f + q * q) / (27.0f + 9.0f * q * q) / 2.6f;
        u = s.wetStage.blockDc(u);
        // The dry signal has a stage of its own with the same tuning, so both paths get the same
        // phase shift before they are mixed.
        const float dryOut = s.dryStage.blockDc(dry[c]);
        const float o = dryOut + (u - dryOut) * ctl_.mix;
        v[c] = o;

        const float ki = s.kIn.run(dry[c]);
        const float ko = s.kOut.run(o);
        energyIn += ki * ki;
        energyOut += ko * ko;
    }

    // Energies are summed over the channels and give one common gain, which preserves the stereo
    // balance.
    loudness_.measure(std::sqrt(energyIn), energyOut, energyIn);
    float gainDb = loudness_.gainDb(k.autoGain, ctl_.level);
    // At REC LEVEL 4.7 this adds 0.72 dB.
    if (k.autoGain) gainDb -= ctl_.recDb;  // the record gain is taken off again
    const float gain = dbToGain(gainDb);

    for (int c = 0; c < N; ++c) {
        Channel& s = ch_[static_cast<std::size_t>(c)];
        float n = 0.0f;
        if (k.hissLevel > 0.0f) {
            float e = random_.u11();
            // The sum of three uniform values is closer to a bell-shaped distribution than one.
            // Subtracting the low-passed part leaves the band above 300 Hz.
            e += random_.u11();
            e += random_.u11();
            e -= s.hissHigh.run(e);
            n = k.hissLevel * s.hissLow.run(e);
        }
        if (k.wear > 0.0f) {
            if (random_.u01() < k.clickRate) {
                const float sign = random_.u11() < 0.0f ? -1.0f : 1.0f;
                // A click starts between -40 and -24 dB, scaled by the wear, and replaces one that
                // is still fading.
                s.crackle = sign * dbToGain(16.0f * random_.u01() - 40.0f) * k.clickScale;
            }
            if (s.crackle != 0.0f) {
                float b = s.crackle * (0.6f + 0.4f * random_.u11());
                b -= s.crackleLow.run(b);
                n += s.crackleHigh.run(b);
                s.crackle *= crackleDecay_;
                // Ends the fade, so the branch is skipped until the next click.
                if (std::fabs(s.crackle) < 1e-6f) s.crackle = 0.0f;
            }
        }
        // Noise is added after the loudness gain, so it neither enters the measurement nor moves
        // with the makeup. It follows the mix, and a fully dry signal has none.
        v[c] = n * ctl_.mix + v[c] * gain;
    }
}

}  // namespace zul::modules::frozen::sat_tape::dsp

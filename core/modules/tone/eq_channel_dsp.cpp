/*
 * Runs a one- or two-channel strip at twice the sample rate: equaliser, linked RMS compressor,
 * saturation, parallel mix and output gain. prepare derives the rate-dependent constants and ends
 * in reset. process works in chunks of up to 32 frames, smooths the knobs once per chunk and calls
 * designSet and compensationDb when a stepped choice or a band gain has moved. Within a chunk the
 * stages run one after another over short local buffers. Filter, detector and compressor state
 * stays in the object between calls, so one instance serves one signal, with its blocks in order.
 */
#include "core/modules/tone/eq_channel_dsp.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "core/engine/dsp/biquad_lanes.h"
#include "core/engine/dsp/cookbook.h"
#include "core/engine/dsp/one_pole.h"
#include "core/modules/tone/fir_eq_frame.h"

namespace zul::modules::eq_channel::dsp {

namespace {

using zul::dsp::Analog2;
using zul::dsp::Biquad;
using zul::dsp::highShelfPrototype;
using zul::dsp::lowShelfPrototype;
using zul::dsp::peakingPrototype;
using zul::dsp::setIdentity;

constexpr double kPi = std::numbers::pi;

// Rational tanh approximation u(u² + 27)/(9u² + 27).
float softClip(float u) {
    // Reaches exactly 1 with zero slope at u = 3 (3 · 36 / 108) and climbs again beyond it, so
    // callers clamp u to ±3 first.
    return u * (u * u + 27.0f) / (9.0f * u * u + 27.0f);
}

// |H(jω)|² of an analog prototype.
double analogPower(const Analog2& p, double w) {
    // With s = jω the square term turns into -ω², so the even coefficients form the real part and
    // the odd one the imaginary part.
    const double nr = p.num0 - p.num2 * w * w, ni = p.num1 * w;
    const double dr = p.den0 - p.den2 * w * w, di = p.den1 * w;
    return (nr * nr + ni * ni) / std::max(1e-300, dr * dr + di * di);
}

// |H(e^jθ)|² of a bank's sections in cascade.
double bankPower(const DynqorDSP::Bank& bank, double theta) {
    // theta is in radians per sub-sample, since the sections run at the doubled rate.
    const std::complex<double> z1 = std::polar(1.0, -theta), z2 = z1 * z1;
    double p = 1.0;
    for (const Biquad& b : bank)
        p *= std::norm(b.b0 + b.b1 * z1 + b.b2 * z2) / std::max(1e-300, std::norm(1.0 + b.a1 * z1 + b.a2 * z2));
    return p;
}

}  // namespace

double DynqorDSP::kWeight(double hz) {
    const double w = 2.0 * kPi * hz;
    return analogPower(modules::kKShelf, w) * analogPower(modules::kKHighPass, w);
}

void DynqorDSP::prepare(float sampleRate) {
    fs_ = sampleRate;
    fs2_ = 2.0f * sampleRate;
    const double fs2 = fs2_;
    auto coef = [fs2](double seconds) { return static_cast<float>(zul::dsp::onePoleCoefficient(seconds, fs2)); };
    auto lowPassGain = [fs2](double hz) {
        // The limit of 0.49 of the rate keeps the tangent short of its pole at half the rate.
        const double t = std::tan(kPi * std::min(hz, 0.49 * fs2) / fs2);
        return static_cast<float>(t / (1.0 + t));
    };

    g90_ = lowPassGain(90.0);
    // The 60 kHz low-pass switches on above a 75 kHz base rate: at 96 kHz (0.4 · 192000 = 76800)
    // but not at 48 kHz (38400).
    lp60On_ = 0.4 * fs2 > 60000.0;
    g60_ = lp60On_ ? lowPassGain(60000.0) : 0.0f;
    r7_ = static_cast<float>(zul::dsp::dcBlockerPole(7.0, fs2));
    // Taken at the base rate because this blocker runs after the down-sampling, unlike the one
    // using r7_.
    r3_ = static_cast<float>(zul::dsp::dcBlockerPole(3.0, fs_));

    envK_ = coef(0.005);
    // 2400 entries at 48 kHz. At least one is kept because process divides by the length and reads
    // an empty ring as not prepared.
    ring_.assign(static_cast<std::size_t>(std::max(1L, std::lroundf(0.025f * fs2_))), 0.0f);

    fastAtt_ = coef(0.010);
    fastRel_ = coef(0.080);
    slowAtt_ = coef(0.3);
    slowRel_ = coef(1.2);
    grK_ = coef(0.002);

    loudness_.prepare(fs2);
    kA_.design(fs2);
    kB_.design(fs2);
    needle_.step = 1.0f / fs_;
    // process applies this once per 32-frame chunk, hence the rate of fs/32 (1500 steps a second
    // at 48 kHz). A different chunk length needs a different factor here.
    blockK_ = static_cast<float>(zul::dsp::onePoleCoefficient(0.03, fs_ * 0.03125));
    reset();
}

void DynqorDSP::reset() {
    os_ = modules::OS2{};
    dcX_.fill(0.0f);
    dcY_.fill(0.0f);
    for (Bank& bank : bank_)
        for (Biquad& b : bank) b.clear();
    brit_ = {};
    std::fill(ring_.begin(), ring_.end(), 0.0f);
    // The sum has to be cleared together with the ring, as process only adds the newest entry and
    // takes off the oldest.
    ringSum_ = 0.0;
    ringPos_ = 0;
    env_ = 0.0f;
    fast_ = slow_ = gr_ = 0.0f;
    gain_ = 1.0f;
    kA_.clear();
    kB_.clear();
    loudness_.clear();
    needle_.clear();
    // key_ can keep its old value, because the first process after this forces a redesign.
    started_ = false;
}

// Builds the sections in the order they run. Gains come from the argument and not from set.gain,
// so that process can pass smoothed values while the stepped frequencies switch at once. A band
// under 0.001 dB becomes the identity, which process leaves out of its lanes.
void DynqorDSP::designSet(Bank& bank, const EqSet& set, const std::array<float, 5>& gains,
                          const DynqorParams& p) const {
    const double fs2 = fs2_;
    const bool brit = p.voice == 0;
    // Caps the matching point while the prototype keeps the true frequency. At a doubled rate of
    // 96 kHz the 40 kHz air step is matched at 15 kHz.
    auto matchAt = [fs2](double f) { return std::min({f, 0.42 * fs2, 15000.0}); };

    // High-pass: bilinear first-order plus a matched Q 1 pair, third-order Butterworth.
    if (set.hpf <= 0) {
        setIdentity(bank[0]);
        setIdentity(bank[1]);
    } else {
        const double f = kHpfHz[std::min(set.hpf, 4)];
        const double t = std::tan(kPi * f / fs2);
        const double w0 = 2.0 * kPi * f;
        // The identity clears the second-order terms, since the lines below set just b0, b1 and
        // a1. Opposite b0 and b1 block DC.
        setIdentity(bank[0]);
        bank[0].b0 = 1.0 / (1.0 + t);
        bank[0].b1 = -bank[0].b0;
        bank[0].a1 = (t - 1.0) / (1.0 + t);
        // At f the analog pair has unit gain and the first-order part 0.707, so the cascade is 3
        // dB down there.
        bank[1].designMatched({1.0, 0.0, 0.0, 1.0, w0, w0 * w0}, fs2, f);
    }

    // Low shelf; the two lowest steps sit at 20 and 40 Hz, broad and 1.25 times stronger.
    {
        const int k = std::clamp(set.freq[0], 0, 4);
        // A 4 dB setting becomes 5 dB on steps 0 and 1, whose kLowHz entries (15 and 35) are not
        // used.
        const double g = k < 2 ? gains[0] * 1.25 : gains[0];
        const double f = k == 0 ? 20.0 : k == 1 ? 40.0 : kLowHz[k];
        const double q = k < 2 ? 0.35 : brit ? 1.1 : 0.75;
        if (std::fabs(g) < 0.001)
            setIdentity(bank[2]);
        else
            bank[2].designMatched(lowShelfPrototype(std::pow(10.0, g / 40.0), 2.0 * kPi * f, q), fs2, matchAt(f));
    }

    // Mid bells with a stepped or automatic Q.
    auto midBell = [&](Biquad& b, double g, double f, int qIndex) {
        if (std::fabs(g) < 0.001) {
            setIdentity(b);
            return;
        }
        // The automatic Q of voice 1 narrows the bell as it grows, for boost and cut alike: 3 dB
        // gives 0.8, 9 dB gives 1.4.
        const double q = qIndex > 0 ? kQTable[std::min(qIndex, 4)] : brit ? 0.9 : 0.5 + 0.1 * std::fabs(g);
        // Dividing by 40 gives the square root of the linear gain, the form cookbook prototypes
        // take: 6 dB gives 1.41, and the peak reaches its square, 2.0.
        b.designMatched(peakingPrototype(std::pow(10.0, g / 40.0), 2.0 * kPi * f, q), fs2, matchAt(f));
    };
    midBell(bank[3], gains[1], kLmHz[std::clamp(set.freq[1], 0, 4)], p.lowMidQ);
    midBell(bank[4], gains[2], kHmHz[std::clamp(set.freq[2], 0, 4)], p.highMidQ);

    // High shelf.
    {
        const double f = kHighHz[std::clamp(set.freq[3], 0, 3)];
        if (std::fabs(gains[3]) < 0.001)
            setIdentity(bank[5]);
        else
            bank[5].designMatched(highShelfPrototype(std::pow(10.0, gains[3] / 40.0), 2.0 * kPi * f, brit ? 0.6 : 0.9),
                                  fs2, matchAt(f));
    }

    // Air: boost only; the 40 kHz step is stronger and broader.
    {
        // A negative gain becomes 0 here and so ends in the identity below.
        const double g = std::max(0.0f, gains[4]);
        const int k = std::clamp(set.freq[4], 0, 4);
        const double f = kAirHz[k];
        if (g < 0.001)
            setIdentity(bank[6]);
        else
            bank[6].designMatched(
                peakingPrototype(std::pow(10.0, (k == 4 ? g * 1.3 : g) / 40.0), 2.0 * kPi * f, k == 4 ? 0.3 : 0.45),
                fs2, matchAt(f));
    }
}

float DynqorDSP::compensationDb(const Bank& a, const Bank* b) const {
    double weighted = 0.0, weights = 0.0;
    for (int k = 0; k < 48; ++k) {
        // Log-spaced points, about 1.15 times apart: k = 0 gives 25 Hz and k = 47 gives 20 kHz.
        const double f = 25.0 * std::pow(800.0, k / 47.0);
        const double w = kWeight(f);
        const double theta = 2.0 * kPi * f / fs2_;
        double p = bankPower(a, theta);
        // Dividing by 1.1 keeps two flat banks at a mean of 1, hence 0 dB of makeup.
        if (b) p = (p + 0.1 * bankPower(*b, theta)) / 1.1;
        weighted += w * p;
        weights += w;
    }
    // A weighted mean power of 4 returns about -6 dB. The floor caps the makeup at +120 dB and
    // keeps the logarithm finite.
    return static_cast<float>(-10.0 * std::log10(std::max(1e-12, weighted / weights)));
}

// Swaps the low part for its clipped copy. Dividing by drive keeps small signals at unit gain and
// limits the low part to 1/drive, 0.3125 at full analog where drive is 3.2. drive must not be
// zero; process passes at least 1.
float DynqorDSP::britSaturate(Brit& s, float y, float drive) const {
    // Only the part below 90 Hz is shaped.
    const float low = zul::dsp::tptLowPass(y, s.lp90, g90_);
    const float t = std::clamp(drive * low, -3.0f, 3.0f);
    const float z = y - low + softClip(t) / drive;
    float w = zul::dsp::dcBlock(z, s.dcX, s.dcY, r7_);
    if (lp60On_) w = zul::dsp::tptLowPass(w, s.lp60, g60_);
    return w;
}

// Reads a whole chunk of input into x before writing that chunk's output, which is what lets in
// and out alias.
void DynqorDSP::process(const float* const* in, float* const* out, int channels, int frames, const DynqorParams& p) {
    const int ch2 = std::min(channels, 2);
    if (ch2 < 1) return;
    if (ring_.empty()) {  // not prepared
        modules::passThrough(in, out, ch2, static_cast<unsigned>(frames));
        return;
    }
    const bool midSide = channels >= 2 && p.mode == 1;

    // Targets.
    const float comp01 = std::clamp(p.comp, 0.0f, 10.0f) / 10.0f;
    const float analog01 = std::clamp(p.analog, 0.0f, 100.0f) / 100.0f;
    const float outputT = std::clamp(p.output, -12.0f, 12.0f);
    const float mixT = std::clamp(p.mix, 0.0f, 100.0f) / 100.0f;
    // comp 3 gives a threshold of -13.2 dB, a ratio of 2.25 and so a slope of 1 - 1/2.25 = 0.556;
    // comp 10 gives -30 dB and a ratio of 4.
    const float thresholdT = -6.0f - 24.0f * comp01;
    const float slopeT = 1.0f - 1.0f / (1.5f + 2.5f * comp01);

    // "Punch": a biased soft clipper whose drive divisor falls from 16 to about 4.6.
    const float punchQ = 16.0f * std::exp2(-4.0f * std::min(1.0f, 0.45f * analog01));
    const float britDrive = 1.0f + 2.2f * analog01;

    if (!started_) {
        output_ = outputT;
        mix_ = mixT;
        threshold_ = thresholdT;
        slope_ = slopeT;
        mainGain_ = p.main.gain;
        sideGain_ = p.side.gain;
        started_ = true;
        redesign_ = true;
    }
    const bool autoGain = p.autoGain >= 0.5f;
    const int n = static_cast<int>(ring_.size());
    const float invN = 1.0f / static_cast<float>(n);

    // Glides a band gain and asks for a redesign while it moves. The jump to the target within
    // 0.002 dB cuts off the long tail of the glide, and with it further redesigns.
    auto smoothGain = [this](float& v, float target) {
        const float d = target - v;
        if (std::fabs(d) <= 0.0001f) return;
        v = std::fabs(d) < 0.002f ? target : v + d * blockK_;
        redesign_ = true;
    };

    // 32 frames give 64 sub-samples, the size of the local arrays below; a longer chunk would
    // overrun them.
    for (int start = 0; start < frames; start += 32) {
        const int end = std::min(frames, start + 32);
        output_ += (outputT - output_) * blockK_;
        mix_ += (mixT - mix_) * blockK_;
        threshold_ += (thresholdT - threshold_) * blockK_;
        slope_ += (slopeT - slope_) * blockK_;
        for (int i = 0; i < 5; ++i) {
            smoothGain(mainGain_[i], p.main.gain[i]);
            smoothGain(sideGain_[i], p.side.gain[i]);
        }
        // The key holds the stepped choices, which switch without a glide. Gain moves reach the
        // test below through redesign_.
        Key key;
        key.voice = p.voice;
        key.mode = p.mode;
        key.lowMidQ = p.lowMidQ;
        key.highMidQ = p.highMidQ;
        key.hpf = {p.main.hpf, p.side.hpf};
        for (int i = 0; i < 5; ++i) {
            key.freq[static_cast<std::size_t>(i)] = p.main.freq[static_cast<std::size_t>(i)];
            key.freq[static_cast<std::size_t>(i + 5)] = p.side.freq[static_cast<std::size_t>(i)];
        }
        const bool keyChanged = !(key == key_);
        if (keyChanged) key_ = key;
        if (keyChanged || redesign_) {
            const bool sideBank = p.mode == 1;
            designSet(bank_[0], p.main, mainGain_, p);
            // In L/R mode bank 1 repeats the main set but keeps its own filter state for the
            // second channel.
            designSet(bank_[1], sideBank ? p.side : p.main, sideBank ? sideGain_ : mainGain_, p);
            staticDb_ = compensationDb(bank_[0], sideBank ? &bank_[1] : nullptr);
            staticGain_ = std::pow(10.0f, staticDb_ / 20.0f);
            redesign_ = false;
        }

        // Both channels' banks in the two lanes of one vector; sections at
        // rest as the identity (bands at 0 dB, filter off) in both pass the
        // signal through unchanged and are passed over.
        std::array<zul::dsp::BiquadLanes, kSections> lanes;
        std::array<int, kSections> laneAt;
        int nLanes = 0;
        for (int k = 0; k < kSections; ++k)
            if (!zul::dsp::passesThrough(bank_[0][k]) || (ch2 > 1 && !zul::dsp::passesThrough(bank_[1][k]))) {
                // The lane carries this section's filter state through the chunk; laneAt records
                // where to store it back.
                lanes[nLanes] = zul::dsp::BiquadLanes(bank_[0][k], bank_[1][k]);
                laneAt[nLanes++] = k;
            }

        // Each stage over the chunk's sub-samples (channels side by side), so
        // that the decibel conversions, which wait on nothing in their own
        // loops, overlap: the up-sampling, equaliser and detector; the levels
        // in dB; the gain computer and ballistics; the gains; the saturation,
        // mix and loudness; the output gains; the down-sampling.
        const int count = end - start;
        const int subs = 2 * count;
        // x starts at zero so that the unused second channel stays silent in mono.
        float x[64][2] = {}, dry[64][2], level[64], gain[64], outDb[64];
        for (int i = 0; i < count; ++i) {
            if (ch2 > 1) {
                const float u[2] = {in[0][start + i], in[1][start + i]};
                float first[2], second[2];
                os_.upPair(u, first, second);
                for (int c = 0; c < 2; ++c) {
                    x[2 * i][c] = first[c];
                    x[2 * i + 1][c] = second[c];
                }
            } else {
                os_.up(0, in[0][start + i], x[2 * i][0], x[2 * i + 1][0]);
            }
        }
        for (int t = 0; t < subs; ++t) {
            float* v = x[t];
            if (midSide) {
                // L = 1 and R = 0.5 become M = 0.75 and S = 0.25; the plain sum and difference
                // after the equaliser restore them. Bank 0 thus shapes the mid and bank 1 the
                // side.
                const float m = 0.5f * (v[0] + v[1]), sd = 0.5f * (v[0] - v[1]);
                v[0] = m;
                v[1] = sd;
            }
            {
                zul::block::Double2 e2 = zul::dsp::widen(v[0], v[1]);
                for (int k = 0; k < nLanes; ++k) e2 = zul::dsp::roundToFloat(lanes[k].tick(e2));
                float e[2];
                zul::dsp::narrow(e2, e[0], e[1]);
                // The static makeup sits ahead of the detector, so the compressor sees the level
                // with the equaliser's gain already compensated.
                for (int c = 0; c < ch2; ++c) v[c] = autoGain ? e[c] * staticGain_ : e[c];
            }
            if (midSide) {
                const float m = v[0], sd = v[1];
                v[0] = m + sd;
                v[1] = m - sd;
            }
            // The equalised signal before compression: the mix blends against it and the loudness
            // loop takes it as the reference.
            dry[t][0] = v[0];
            dry[t][1] = v[1];

            // Detector: 25 ms running mean square, smoothed with 5 ms.
            float ms = 0.0f;
            // One level is formed for both channels, so they get the same gain and the stereo
            // balance holds.
            for (int c = 0; c < ch2; ++c) ms += v[c] * v[c];
            ms /= static_cast<float>(ch2);
            ringSum_ += ms - ring_[static_cast<std::size_t>(ringPos_)];
            ring_[static_cast<std::size_t>(ringPos_)] = ms;
            ringPos_ = ringPos_ + 1 == n ? 0 : ringPos_ + 1;
            // Rounding can leave the running sum slightly below zero, hence the clamp.
            env_ += (static_cast<float>(std::max(0.0, ringSum_)) * invN - env_) * envK_;
            // Doubling puts a full-scale sine (mean square 0.5) at 1, that is 0 dB. The floor is
            // -120 dB and keeps the logarithm finite.
            level[t] = std::max(1e-12f, 2.0f * env_);
        }

        // Gain computer: 10 dB soft knee.
        if (comp01 > 0.0f)
            for (int t = 0; t < subs; ++t) level[t] = 10.0f * std::log10(level[t]);
        for (int t = 0; t < subs; ++t) {
            float g = 0.0f;
            if (comp01 > 0.0f) {
                // The knee curve meets both neighbours: at over = 5 it gives -slope · 100 / 20,
                // the straight line's -5 · slope, and at -5 it gives 0. At the threshold itself
                // the reduction is 1.25 · slope.
                const float over = level[t] - threshold_;
                if (over < -5.0f)
                    g = 0.0f;
                else if (over <= 5.0f)
                    g = -slope_ * (over + 5.0f) * (over + 5.0f) / 20.0f;
                else
                    g = -slope_ * over;
                g = std::max(-40.0f, g);
            }
            // Reduction is negative, so a target at or above the state means letting go and picks
            // the release coefficient.
            fast_ += (g - fast_) * (fast_ <= g ? fastRel_ : fastAtt_);
            slow_ += (g - slow_) * (slow_ <= g ? slowRel_ : slowAtt_);
            // The lower value is the deeper reduction: the fast stage catches peaks, while the
            // slow one holds on after sustained compression.
            gr_ += (std::min(fast_, slow_) - gr_) * grK_;
            // With the knob at zero this ends the release tail, so the gain becomes exactly 1.
            if (comp01 == 0.0f && gr_ > -0.0001f) fast_ = slow_ = gr_ = 0.0f;
            gain[t] = gr_;
        }
        for (int t = 0; t < subs; ++t) gain[t] = std::pow(10.0f, gain[t] / 20.0f);

        for (int t = 0; t < subs; ++t) {
            float wet[2] = {};
            for (int c = 0; c < ch2; ++c) {
                float y = x[t][c] * gain[t];
                if (analog01 > 0.0f) {
                    if (p.voice == 0) {
                        y = britSaturate(brit_[static_cast<std::size_t>(c)], y, britDrive);
                    } else {
                        // The 0.04 bias makes the clipper asymmetric. Subtracting its output at
                        // that bias maps silence to 0, and 1.001425 undoes the slope of about
                        // 0.9986 there, so small signals keep unit gain.
                        const float u = std::clamp(y / punchQ + 0.04f, -3.0f, 3.0f);
                        y = (softClip(u) - 0.0399810448f) * 1.001425f * punchQ;
                    }
                }
                wet[c] = dry[t][c] + (y - dry[t][c]) * mix_;
            }

            // Loudness loop: processed against equalised, both K-weighted.
            const float ka = kA_.run(wet[0] + wet[1]);
            const float kb = kB_.run(dry[t][0] + (ch2 > 1 ? dry[t][1] : 0.0f));
            loudness_.measure(std::fabs(kb), static_cast<double>(ka) * ka, static_cast<double>(kb) * kb);
            outDb[t] = loudness_.gainDb(autoGain, output_);
            for (int c = 0; c < ch2; ++c) x[t][c] = wet[c];
        }
        for (int t = 0; t < subs; ++t) outDb[t] = std::pow(10.0f, outDb[t] / 20.0f);

        for (int i = 0; i < count; ++i) {
            for (int t = 2 * i; t < 2 * i + 2; ++t)
                for (int c = 0; c < ch2; ++c) x[t][c] *= outDb[t];
            float down[2];
            if (ch2 > 1) os_.downPair(x[2 * i], x[2 * i + 1], down);
            else down[0] = os_.down(0, x[2 * i][0], x[2 * i + 1][0]);
            for (int c = 0; c < ch2; ++c) {
                const auto k = static_cast<std::size_t>(c);
                // The voice 1 saturator has no blocker of its own, so this one also removes the
                // offset its asymmetric curve leaves.
                out[c][start + i] = zul::dsp::dcBlock(down[c], dcX_[k], dcY_[k], r3_);
            }
            // The needle ticks once per output frame, matching its step of 1/fs_, and follows the
            // second sub-sample's gain.
            gain_ = gain[2 * i + 1];
            needle_.tick(gain_);
        }
        // The lanes are local to the chunk, so the filter state has to return to the banks or the
        // next chunk would start from stale values.
        for (int k = 0; k < nLanes; ++k) lanes[k].store(bank_[0][laneAt[k]], bank_[1][laneAt[k]], ch2 > 1);
    }
}

}  // namespace zul::modules::eq_channel::dsp

/*
 * Adds level-dependent harmonics to three upper bands at twice the sample rate, then evens out the
 * loudness. Each chunk of up to 32 frames is up-sampled into a working signal x and a clean copy
 * a, which pass through the three units in series. A unit splits both at its crossover, follows
 * the clean band's level and adds a tanh-shaped share of that band to x. The two signals are then
 * mixed, K-weighted and measured for the gain match, down-sampled and freed of DC, while the
 * energy of the added part drives the needle. prepare() must run before process().
 */
#include "core/modules/tone/enh_exciter_dsp.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "core/engine/block_tanh.h"
#include "core/engine/dsp/cookbook.h"
#include "core/engine/dsp/one_pole.h"
#include "core/modules/dynamics/decibels4.h"

namespace zul::modules::enh_exciter::dsp {

namespace {

using zul::dsp::Biquad;
using zul::dsp::tickf;

// Gain ceiling (dB), threshold below the clean RMS (dB) and clip scale, by band.
constexpr float kCeilingDb[3] = {13.0f, 14.0f, 15.0f};
constexpr float kThresholdDb[3] = {-10.0f, -11.0f, -14.0f};
constexpr float kClipScale[3] = {1.4f, 1.4f, 1.4f};

// Highest crossover, as a share of the rate the units run at.
constexpr double kHighestCrossover = 0.45;

float clampTo(float v, float lo, float hi) { return v > lo ? (v < hi ? v : hi) : lo; }  // NaN -> lo

}  // namespace

void SatqorDSP::Unit::design(double freq, double rate, int band) {
    ceilingDb_ = kCeilingDb[band];
    // Converts dB to a linear factor: −10 dB gives 0.316, so the first band's threshold lies at
    // about a third of the clean RMS.
    threshold_ = std::pow(10.0f, kThresholdDb[band] / 20.0f);
    clipScale_ = kClipScale[band];
    // Below 16 kHz sample rates the upper crossovers lie at or beyond the
    // Nyquist frequency of the doubled rate, where the bilinear design has
    // poles outside the unit circle. Held below it, such a unit excites what
    // its slope reaches of the top of the base band.
    freq = std::min(freq, kHighestCrossover * rate);
    Biquad lp, hp;
    zul::dsp::designCookbook(lp, zul::dsp::Cookbook::LowPass, freq, rate, 1.4142);
    zul::dsp::designCookbook(hp, zul::dsp::Cookbook::HighPass, freq, rate, 1.4142);
    // Each coefficient is copied into both lanes, so one tick filters the two channels together.
    for (auto [k, b] : {std::pair{&lp_, &lp}, std::pair{&hp_, &hp}})
        *k = {_mm_set1_pd(b->b0), _mm_set1_pd(b->b1), _mm_set1_pd(b->b2), _mm_set1_pd(b->a1), _mm_set1_pd(b->a2)};
}

// Expects a drive of 0 to 1; a negative one would make the power NaN. The 1 is subtracted because
// excite() adds its result to a signal that already contains the band once. With the 13 dB
// ceiling, a drive of 0.5 gives 8.6 dB, a factor of 2.68, and so a gain_ of 1.68.
void SatqorDSP::Unit::setDrive(float drive) {
    drive_ = drive;
    gain_ = std::pow(10.0f, ceilingDb_ * std::pow(drive, 0.6f) / 20.0f) - 1.0f;
}

SatqorDSP::Unit::Bands SatqorDSP::Unit::runSections(__m128d x, __m128d a) {
    // Every section's output is rounded to single precision, as one channel
    // at a time through zul::dsp::tickf would.
    const auto round = [](__m128d v) { return _mm_cvtps_pd(_mm_cvtpd_ps(v)); };
    // Both signals go through two low-pass and two high-pass sections in cascade. They share
    // coefficients but need separate states, since x carries what earlier units added and a does
    // not.
    Bands b;
    b.low = _mm_cvtpd_ps(x_[kLow2].tick(lp_, round(x_[kLow1].tick(lp_, x))));
    b.high = _mm_cvtpd_ps(x_[kHigh2].tick(hp_, round(x_[kHigh1].tick(hp_, x))));
    b.ah = _mm_cvtpd_ps(a_[kHigh2].tick(hp_, round(a_[kHigh1].tick(hp_, a))));
    b.al = _mm_cvtpd_ps(a_[kLow2].tick(lp_, round(a_[kLow1].tick(lp_, a))));
    return b;
}

SatqorDSP::Unit::Stage SatqorDSP::Unit::analyse(const float* x, float* a, int channels, float msK, float attack,
                                                float release) {
    // The two channels in lanes 0 and 1 throughout; lanes run the same
    // single-precision operations one channel at a time would. Only the
    // first `channels` lanes are written back.
    const bool stereo = channels > 1;
    const __m128 xs = _mm_setr_ps(x[0], stereo ? x[1] : 0.0f, 0.0f, 0.0f);
    const __m128 as = _mm_setr_ps(a[0], stereo ? a[1] : 0.0f, 0.0f, 0.0f);
    Bands b;
    if (stereo) {
        b = runSections(_mm_cvtps_pd(xs), _mm_cvtps_pd(as));
    } else {  // lane 1 keeps the second channel's state
        const std::array<Lanes, 4> keptX = x_, keptA = a_;
        b = runSections(_mm_cvtps_pd(xs), _mm_cvtps_pd(as));
        for (std::size_t i = 0; i < 4; ++i)
            for (auto [now, kept] : {std::pair{&x_[i], &keptX[i]}, std::pair{&a_[i], &keptA[i]}}) {
                // _mm_move_sd takes its low lane from the second argument and its high lane from
                // the first. Channel 0 thus moves on, while channel 1 returns to the saved state
                // instead of being fed the silence in its lane.
                now->z1 = _mm_move_sd(kept->z1, now->z1);
                now->z2 = _mm_move_sd(kept->z2, now->z2);
            }
    }

    __m128 ms = _mm_setr_ps(meanSquare_[0], meanSquare_[1], 0.0f, 0.0f);
    __m128 env = _mm_setr_ps(envelope_[0], envelope_[1], 0.0f, 0.0f);
    // The mean square follows the whole clean signal before the split, whereas the envelope below
    // follows only its upper band. Their ratio therefore tells how strong the band is relative to
    // the full signal.
    ms = _mm_add_ps(ms, _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(as, as), ms), _mm_set1_ps(msK)));
    const __m128 mag = _mm_andnot_ps(_mm_set1_ps(-0.0f), b.ah);
    const __m128 rising = _mm_cmplt_ps(env, mag);
    // Picks a coefficient per lane, so one channel can be in its attack while the other releases.
    const __m128 k1 = _mm_or_ps(_mm_and_ps(rising, _mm_set1_ps(attack)), _mm_andnot_ps(rising, _mm_set1_ps(release)));
    env = _mm_add_ps(env, _mm_mul_ps(_mm_sub_ps(mag, env), k1));
    // max(3e-5, v) as maxps(v, 3e-5), which keeps 3e-5 for NaN.
    const __m128 r = _mm_max_ps(_mm_mul_ps(_mm_set1_ps(threshold_), _mm_sqrt_ps(ms)), _mm_set1_ps(3e-5f));

    float msOut[4], envOut[4], sum[4], upper[4], ratio[4], rOut[4], aOut[4];
    _mm_storeu_ps(msOut, ms);
    _mm_storeu_ps(envOut, env);
    _mm_storeu_ps(sum, _mm_add_ps(b.low, b.high));
    _mm_storeu_ps(upper, b.ah);
    _mm_storeu_ps(ratio, _mm_div_ps(env, r));
    _mm_storeu_ps(rOut, r);
    _mm_storeu_ps(aOut, _mm_add_ps(b.al, b.ah));
    for (int c = 0; c < (stereo ? 2 : 1); ++c) {  // a fixed count, not copied through memcpy calls
        meanSquare_[c] = msOut[c];
        envelope_[c] = envOut[c];
        // The clean signal is replaced by the sum of its own two bands, so it undergoes the same
        // crossover phase shift as x. Without this, x − a in process() would contain filter
        // differences as well as the added harmonics.
        a[c] = aOut[c];
    }
    return {{sum[0], sum[1]}, {upper[0], upper[1]}, {ratio[0], ratio[1]}, {rOut[0], rOut[1]}};
}

void SatqorDSP::Unit::excite(const Stage* stages, int n, float (*x)[2]) const {
    using zul::block::Float4;
    // The smoothed drive only creeps towards zero, so this cutoff ends the tanh work. At 0.0001
    // the gain_ of the 13 dB band is already down to about 0.006. The negated test also sends a
    // NaN drive this way.
    if (!(drive_ > 0.0001f)) {
        for (int s = 0; s < n; ++s)
            for (int c = 0; c < 2; ++c) x[s][c] = stages[s].sum[c];
        return;
    }
    // Two sub-samples of both channels in the four lanes of a group; the
    // tanh of four groups at a time, their chains interleaved.
    constexpr int kGroups = 4;
    for (int s0 = 0; s0 < n; s0 += 2 * kGroups) {
        Float4 sum[kGroups], bound[kGroups], arg[kGroups];
        for (int g = 0; g < kGroups; ++g) {
            const int s = s0 + 2 * g;
            // Past the end, the last stage is repeated to fill the lanes. With n = 10, the second
            // pass holds stages 8 and 9 and six copies of stage 9, whose results the s < n test
            // below discards.
            const Stage& p = stages[s < n ? s : n - 1];
            const Stage& q = stages[s + 1 < n ? s + 1 : n - 1];
            const Float4 ratio = {p.ratio[0], p.ratio[1], q.ratio[0], q.ratio[1]};
            const Float4 r = {p.r[0], p.r[1], q.r[0], q.r[1]};
            const Float4 upper = {p.upper[0], p.upper[1], q.upper[0], q.upper[1]};
            sum[g] = Float4{p.sum[0], p.sum[1], q.sum[0], q.sum[1]};
            const Float4 power = {std::pow(ratio[0], 0.7f), std::pow(ratio[1], 0.7f), std::pow(ratio[2], 0.7f),
                                  std::pow(ratio[3], 0.7f)};
            // The louder the band is against its threshold, the less it is driven: a ratio of 1
            // gives k = 2 and halves the drive, a ratio of 10 gives about 6.
            const Float4 k = 1.0f + power;
            // The most that can be added to the signal in either direction, since tanh stays
            // within ±1.
            bound[g] = (clipScale_ * gain_) * r + 1e-9f;
            // Because bound contains gain_, the gain practically cancels out here. Drive thus sets
            // how much is added, while the band's level against r sets how strongly it is bent.
            arg[g] = (gain_ * upper) / (k * bound[g]);
        }
        // Works in place: from here on arg holds the tanh values.
        zul::block::tanh4xN(arg);
        for (int g = 0; g < kGroups; ++g) {
            const Float4 y = sum[g] + bound[g] * arg[g];
            for (int h = 0; h < 2; ++h) {
                const int s = s0 + 2 * g + h;
                if (s < n) {
                    x[s][0] = y[2 * h];
                    x[s][1] = y[2 * h + 1];
                }
            }
        }
    }
}

void SatqorDSP::Unit::clear() {
    x_ = {};
    a_ = {};
    for (int c = 0; c < 2; ++c) {
        envelope_[c] = 0.0f;
        // Starts from an RMS of 0.001 rather than zero, so the first threshold is not simply the
        // 3e-5 floor. The coefficients are left alone, so clearing needs no new design().
        meanSquare_[c] = 1e-6f;
    }
}

void SatqorDSP::prepare(float sampleRate) {
    fs_ = sampleRate;
    fs2_ = 2.0f * sampleRate;
    const double fs2 = fs2_;
    // The controls are smoothed once per 32-frame chunk, hence the rate divided by 32. Changing
    // the chunk length in process() means changing this too.
    c32_ = static_cast<float>(zul::dsp::onePoleCoefficient(0.03, fs_ / 32.0));
    for (zul::dsp::DcBlocker& d : dc_) d.design(5.0, fs_, zul::dsp::DesignArithmetic::Single);
    // These filters, like the averages below, are fed sub-samples and so are designed for the
    // doubled rate.
    for (auto* bank : {&kClean_, &kMixed_})
        for (modules::KWeighting& k : *bank) k.design(fs2);
    msK_ = static_cast<float>(zul::dsp::onePoleCoefficient(0.3, fs2));
    attack_ = static_cast<float>(zul::dsp::onePoleCoefficient(0.0015, fs2));
    release_ = static_cast<float>(zul::dsp::onePoleCoefficient(0.08, fs2));
    loudness_.prepare(fs2);
    needle_.step = 1.0f / fs_;
    // No list position equals −1, so the next process() designs all three units for the new rate.
    unitIndex_.fill(-1);
    reset();
}

void SatqorDSP::reset() {
    os_ = {};
    for (zul::dsp::DcBlocker& d : dc_) d.clear();
    for (auto* bank : {&kClean_, &kMixed_})
        for (modules::KWeighting& k : *bank) k.clear();
    for (Unit& u : units_) u.clear();
    loudness_.clear();
    needle_.clear();
    // These seeds give an energy ratio of 1e-5, or −50 dB, which even with the 11 dB offset in
    // process() falls below the needle's −30 dB limit.
    harmonicEnergy_ = 1e-14f;
    cleanEnergy_ = 1e-9f;
    // Makes the next block take its control values at once instead of gliding from the old ones.
    primed_ = false;
}

float SatqorDSP::process(const float* const* in, float* const* out, int channels, int frames, const SatqorParams& p) {
    const int nch = std::min(channels, 2);
    if (frames <= 0 || nch <= 0) return needle_.position;

    const int lists[3] = {p.lowFreq, p.midFreq, p.highFreq};
    for (int b = 0; b < 3; ++b) {
        const int i = std::clamp(lists[b], 0, 3);
        // A redesign happens only when the list position changes. The filter states carry over, as
        // design() replaces coefficients and constants but clears nothing.
        if (i != unitIndex_[b]) {
            units_[b].design(kUnitHz[4 * b + i], fs2_, b);
            unitIndex_[b] = i;
        }
    }

    const float driveT[3] = {clampTo(p.lowDrive, 0.0f, 10.0f) * 0.1f, clampTo(p.midDrive, 0.0f, 10.0f) * 0.1f,
                             clampTo(p.highDrive, 0.0f, 10.0f) * 0.1f};
    const float levelInT = clampTo(p.levelIn, -12.0f, 12.0f);
    const float levelOutT = clampTo(p.levelOut, -12.0f, 12.0f);
    const float mixT = clampTo(p.mix, 0.0f, 100.0f) / 100.0f;
    const bool autoGain = p.autoGain >= 0.5f;
    if (!primed_) {
        std::copy(std::begin(driveT), std::end(driveT), drive_.begin());
        levelIn_ = levelInT;
        levelOut_ = levelOutT;
        mix_ = mixT;
        primed_ = true;
    }

    // The fixed arrays below are sized for this chunk: 32 frames are 64 sub-samples. A shorter
    // last chunk still takes one full smoothing step.
    for (int start = 0; start < frames; start += 32) {
        const int end = std::min(frames, start + 32);
        for (int b = 0; b < 3; ++b) {
            drive_[b] += (driveT[b] - drive_[b]) * c32_;
            units_[b].setDrive(drive_[b]);
        }
        levelIn_ += (levelInT - levelIn_) * c32_;
        levelOut_ += (levelOutT - levelOut_) * c32_;
        mix_ += (mixT - mix_) * c32_;
        const float gIn = std::pow(10.0f, levelIn_ / 20.0f);

        // Each stage over the whole chunk's sub-samples (channels side by
        // side): the up-sampling, each unit's analysis then its excitation
        // (the powers and tanh four at a time), the mix and loudness, the
        // gains four at a time, the down-sampling, then the needle.
        const int count = end - start;
        const int n = 2 * count;  // sub-samples
        float x[64][2] = {}, a[64][2];
        for (int i = 0; i < count; ++i) {
            float u[2] = {in[0][start + i] * gIn, nch > 1 ? in[1][start + i] * gIn : 0.0f}, first[2] = {},
                  second[2] = {};
            if (nch > 1) os_.upPair(u, first, second);
            else os_.up(0, u[0], first[0], second[0]);
            for (int c = 0; c < 2; ++c) {
                x[2 * i][c] = first[c];
                x[2 * i + 1][c] = second[c];
            }
        }
        for (int s = 0; s < n; ++s)
            for (int c = 0; c < 2; ++c) a[s][c] = x[s][c];
        for (Unit& u : units_) {
            Unit::Stage stages[64];
            // The analysis must go through the sub-samples in order, because its filters and
            // followers depend on the previous one. The excitation keeps no state, so it can
            // follow in groups.
            for (int s = 0; s < n; ++s) stages[s] = u.analyse(x[s], a[s], nch, msK_, attack_, release_);
            u.excite(stages, n, x);
        }

        alignas(16) float gainDb[64 + 3] = {};
        float energies[32][2];  // harmonic and clean energy at each frame's end
        float levels[64], wet[64], dry[64];  // the loudness match's steps, taken after the loop
        for (int s = 0; s < n; ++s) {
            float eH = 0.0f, eC = 0.0f, eo = 0.0f, ei = 0.0f;
            for (int c = 0; c < nch; ++c) {
                const float mixed = a[s][c] + (x[s][c] - a[s][c]) * mix_;
                // Must be taken before x is overwritten with the mix below. The needle thus shows
                // the full amount of added harmonics whatever MIX is set to.
                const float added = x[s][c] - a[s][c];
                eH += added * added;
                eC += a[s][c] * a[s][c];
                const float ko = kMixed_[c].run(mixed);
                const float ki = kClean_[c].run(a[s][c]);
                eo += ko * ko;
                ei += ki * ki;
                x[s][c] = mixed;
            }
            harmonicEnergy_ += (eH - harmonicEnergy_) * msK_;
            cleanEnergy_ += (eC - cleanEnergy_) * msK_;
            // The second sub-sample of each pair closes a frame, so s = 5 fills entry 2.
            if (s % 2 == 1) {
                energies[s / 2][0] = harmonicEnergy_;
                energies[s / 2][1] = cleanEnergy_;
            }

            levels[s] = std::sqrt(ei);
            wet[s] = eo;
            dry[s] = ei;
        }
        loudness_.run(levels, wet, dry, n, autoGain, levelOut_, gainDb);
        // Both signals given to the match were measured after the input gain, so it cannot see
        // that gain itself. With LEVEL IN at 12 dB, 12 dB is subtracted here.
        if (autoGain)
            for (int s = 0; s < n; ++s) gainDb[s] -= levelIn_;  // the input gain is taken back out
        for (int s = 0; s < n; s += 4) {
            for (int j = 0; j < 4 && s + j < n; ++j) {
                const float g = std::pow(10.0f, gainDb[s + j] / 20.0f);
                for (int c = 0; c < nch; ++c) x[s + j][c] *= g;
            }
        }

        for (int i = 0; i < count; ++i) {
            float v[2];
            if (nch > 1) os_.downPair(x[2 * i], x[2 * i + 1], v);
            else v[0] = os_.down(0, x[2 * i][0], x[2 * i + 1][0]);
            for (int c = 0; c < nch; ++c) {
                out[c][start + i] = dc_[static_cast<std::size_t>(c)].tick(v[c]);
            }
        }

        for (int i = 0; i < count; i += 4) {
            alignas(16) float ratio[4] = {1.0f, 1.0f, 1.0f, 1.0f};
            for (int j = 0; j < 4 && i + j < count; ++j)
                ratio[j] = std::max(1e-14f, energies[i + j][0]) / std::max(1e-12f, energies[i + j][1]);
            // A harmonic energy of one hundredth of the clean energy is −20 dB, reads as −9 dB
            // with the offset, and sends about 0.355 to the needle.
            const zul::block::Float4 ratioDb = 10.0f * dyn::log10x4(zul::block::load4(ratio)) + 11.0f;
            zul::block::Float4 held;
            for (int j = 0; j < 4; ++j) held[j] = clampTo(ratioDb[j], -30.0f, 6.0f);
            const zul::block::Float4 level = dyn::exp10x4(held / 20.0f);
            // One tick per frame, matching the step of 1 / fs_ set in prepare(). The padded lanes
            // of a short last group are left out, or the needle would run ahead of time.
            for (int j = 0; j < 4 && i + j < count; ++j) needle_.tick(level[j]);
        }
    }
    return needle_.position;
}

}  // namespace zul::modules::enh_exciter::dsp

/*
 * Runs up to two channels through seven tone bands, four cut sections and an optional saturator,
 * then blends the result with a delayed dry signal and applies gain. Work proceeds in steps of at
 * most 32 frames: the controls glide towards their targets, design refreshes the coefficients if
 * they moved enough, and the non-idle sections are loaded into two-lane filters. The frame helper
 * calls back once for the doubled-rate samples and once to finish each base-rate frame. Filter
 * memory returns to the per-channel sections at the end of a step, so it carries over to the next.
 */
#include "core/modules/tone/eq_program_dsp.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/engine/dsp/biquad_lanes.h"
#include "core/engine/dsp/cookbook.h"

namespace zul::modules::eq_program::dsp {

namespace {

using zul::dsp::Analog2;
using zul::dsp::Biquad;
using zul::dsp::BiquadLanes;
using zul::dsp::narrow;
using zul::dsp::roundToFloat;
using zul::dsp::widen;
using zul::block::Double2;
using zul::dsp::highShelfPrototype;
using zul::dsp::lowShelfPrototype;
using modules::passThrough;
using zul::dsp::peakingPrototype;
using zul::dsp::setIdentity;

// Knob-to-curve tables at knob positions 0, 2.5, 5, 7.5 and 10.
constexpr float lbG[5] = {0.0f, 0.75f, 6.0f, 12.0f, 18.75f};       // low boost, dB
// Corner ratios are base-10 exponents applied to the selected low frequency. At 60 Hz the boost
// corner falls from about 3.2 kHz at knob 0 to about 129 Hz at knob 10, so a stronger boost is
// also narrower.
constexpr float lbR[5] = {1.733f, 1.733f, 0.9f, 0.6f, 0.333f};     // low boost corner ratio, log10
constexpr float lbQ[5] = {0.6f, 0.6f, 0.5f, 0.5f, 0.4f};           // low boost shelf Q
constexpr float laG[5] = {0.0f, -0.75f, -5.25f, -12.0f, -20.0f};   // low attenuation, dB
constexpr float laR[5] = {1.8f, 1.8f, 1.167f, 0.8f, 0.5f};         // low attenuation corner ratio, log10
constexpr float laQ[5] = {0.4f, 0.4f, 0.5f, 0.5f, 0.4f};           // low attenuation shelf Q
constexpr float hbG[5] = {0.0f, 1.0f, 3.25f, 6.62f, 12.0f};        // high boost, dB
constexpr float haG[5] = {0.0f, -1.88f, -5.75f, -12.0f, -22.88f};  // high attenuation, dB
constexpr float pkN[5] = {0.0f, 0.04f, 0.32f, 0.64f, 1.0f};        // mid band, fraction of 10 dB

// Piecewise-linear curve value at knob v (0..10).
float curve(const float (&t)[5], float v) {
    // The clamp and the cap on i keep i + 1 inside the table. Knob 6 gives x = 2.4, i = 2 and f =
    // 0.4, so the low boost is 6 + 6 · 0.4 = 8.4 dB. Knob 10 gives x = 4, but i stays at 3 with f
    // = 1, which yields the last entry.
    const float x = std::clamp(v, 0.0f, 10.0f) / 2.5f;
    const int i = std::min(static_cast<int>(x), 3);
    const float f = x - static_cast<float>(i);
    return t[i] + (t[i + 1] - t[i]) * f;
}

// The bound comes from the array's own type, so a table can grow without a separate count to
// maintain. Indices out of range land on the nearest end.
template <std::size_t N>
int clampIndex(int i, const float (&)[N]) {
    return std::clamp(i, 0, static_cast<int>(N) - 1);
}

enum class Shape { LowShelf, HighShelf, Peak };

// One band of gain g dB at f Hz; the identity below 0.001 dB.
void band(Biquad& b, Shape shape, double g, double f, double q, double fs2, double matchHz) {
    if (std::fabs(g) < 0.001) {
        setIdentity(b);
        return;
    }
    // The prototypes take the square root of the linear gain, hence 40 rather than 20: 6 dB gives
    // a of about 1.41, and a² is about 2.
    const double a = std::pow(10.0, g / 40.0);
    const double w = 2.0 * std::numbers::pi * f;
    const Analog2 proto = shape == Shape::LowShelf    ? lowShelfPrototype(a, w, q)
                          : shape == Shape::HighShelf ? highShelfPrototype(a, w, q)
                                                      : peakingPrototype(a, w, q);
    b.designMatched(proto, fs2, matchHz);
}

}  // namespace

// The frame must be prepared first because design, which runs later from process, takes its
// doubled rate from there. The needle advances once per base-rate frame, so its step is one
// base-rate sample period.
void PultqorDSP::prepare(float sampleRate) {
    frame_.prepare(sampleRate);
    vu_.step = 1.0f / sampleRate;
    reset();
}

void PultqorDSP::reset() {
    frame_.clear(true);
    for (int c = 0; c < 2; ++c) {
        for (Biquad& b : band_[static_cast<std::size_t>(c)]) b.clear();
        for (Biquad& b : cut_[static_cast<std::size_t>(c)]) b.clear();
    }
    vu_.clear();
    // The wet share starts at zero even though the knobs snap to their targets on the next process
    // call, so processing fades in from the dry signal.
    processMix_ = 0.0f;
    first_ = true;
    // Neither value can match a real setting: knobs lie in 0..10 and clamped list indices are
    // never negative. The next design call therefore recomputes everything.
    cacheKnob_.fill(-1e9f);
    cacheList_.fill(-1);
}

void PultqorDSP::design(const PultqorParams& p, bool lowCutOn, bool highCutOn) {
    const std::array<int, kLists> lists = {
        clampIndex(p.lowFreq, kPtLowHz),     clampIndex(p.highFreq, kPtHighHz),
        clampIndex(p.attenFreq, kPtAttenHz), clampIndex(p.midLowFreq, kPtMidLowHz),
        clampIndex(p.dipFreq, kPtDipHz),     clampIndex(p.midHighFreq, kPtMidHighHz),
        clampIndex(p.lowCut, kPtLowCutHz),   clampIndex(p.highCut, kPtHighCutHz),
    };
    bool same = lists == cacheList_ && lowCutOn == cacheLowCut_ && highCutOn == cacheHighCut_;
    // The comparison is with the knobs of the last design, not of the last step, so a slow glide
    // still triggers a redesign once it has drifted more than 0.002. The remainder left at the end
    // of a glide is negligible: on the steepest part of the low boost curve it is about 0.005 dB.
    for (int i = 0; i < kKnobs && same; ++i) same = std::fabs(knob_[i] - cacheKnob_[i]) <= 0.002f;
    if (same) return;
    cacheKnob_ = knob_;
    cacheList_ = lists;
    cacheLowCut_ = lowCutOn;
    cacheHighCut_ = highCutOn;

    const double fs2 = frame_.fs2;
    const double top = std::min(15000.0, 0.42 * fs2);  // highest match frequency
    auto& b = band_[0];

    const double lowHz = kPtLowHz[lists[0]];
    const float lb = knob_[kKLowBoost], la = knob_[kKLowAtten];
    // Boost and attenuation share one selected frequency but have different corners, so they don't
    // cancel. With 60 Hz and both knobs at 5, the boost is 6 dB with a corner near 477 Hz and the
    // cut is 5.25 dB with a corner near 881 Hz. The deep bass gains 0.75 dB while the region above
    // it dips.
    const double lbHz = lowHz * std::pow(10.0, curve(lbR, lb));
    const double laHz = lowHz * std::pow(10.0, curve(laR, la));
    band(b[kLowBoost], Shape::LowShelf, curve(lbG, lb), lbHz, curve(lbQ, lb), fs2, std::min(top, lbHz));
    band(b[kLowAtten], Shape::LowShelf, curve(laG, la), laHz, curve(laQ, la), fs2, std::min(top, laHz));

    // The centre is held below the Nyquist limit of the doubled rate. The 10 kHz choice is centred
    // at 10590 Hz.
    const double hbHz = std::min(0.45 * fs2, kPtHighHz[lists[1]] * 1.059);
    // Bandwidth lowers Q geometrically: 2.5 at 0, about 0.87 at 5 and 0.3 at 10. It has no effect
    // on the peak gain.
    const double hbQ = 2.5 * std::pow(0.12, knob_[kKBandwidth] / 10.0);
    band(b[kHighBoost], Shape::Peak, curve(hbG, knob_[kKHighBoost]), hbHz, hbQ, fs2, std::min(top, hbHz));
    const double haHz = std::min(0.42 * fs2, kPtAttenHz[lists[2]] * 0.708);
    band(b[kHighAtten], Shape::HighShelf, curve(haG, knob_[kKHighAtten]), haHz, 0.4, fs2, std::min(15000.0, haHz));

    const double plHz = kPtMidLowHz[lists[3]], dHz = kPtDipHz[lists[4]], phHz = kPtMidHighHz[lists[5]];
    // The three mid bands share one curve scaled to 10 dB, with the sign reversed for the dip.
    // Knob 5 gives 3.2 dB, and knob 10 gives the full 10 dB.
    band(b[kMidPeakLow], Shape::Peak, 10.0 * curve(pkN, knob_[kKPeakLow]), plHz, 1.0, fs2, std::min(top, plHz));
    band(b[kMidDip], Shape::Peak, -10.0 * curve(pkN, knob_[kKDip]), dHz, 1.0, fs2, std::min(top, dHz));
    band(b[kMidPeakHigh], Shape::Peak, 10.0 * curve(pkN, knob_[kKPeakHigh]), phHz, 1.0, fs2, std::min(top, phHz));

    // Cuts: a bilinear first-order section and a matched Q 1 section, 18 dB/octave.
    auto& c = cut_[0];
    if (lowCutOn) {
        const double fc = kPtLowCutHz[lists[6]];
        const double t = std::tan(std::numbers::pi * fc / fs2);
        const double w = 2.0 * std::numbers::pi * fc;
        // Only b0, b1 and a1 are written below, so the identity has to be set first to clear the
        // second-order terms left by earlier coefficients.
        setIdentity(c[kLowCut1]);
        c[kLowCut1].b0 = 1.0 / (1.0 + t);
        c[kLowCut1].b1 = -c[kLowCut1].b0;
        c[kLowCut1].a1 = (t - 1.0) / (t + 1.0);
        // The first-order section is 3 dB down at fc and this Q 1 section is at unity there.
        // Together they form a third-order Butterworth response. The 0 Hz "off" entry of the table
        // is never used here, because lowCutOn requires an index above 0.
        c[kLowCut2].designMatched({1.0, 0.0, 0.0, 1.0, w, w * w}, fs2, fc);
    } else {
        setIdentity(c[kLowCut1]);
        setIdentity(c[kLowCut2]);
    }
    if (highCutOn) {
        const double fc = kPtHighCutHz[lists[7]];
        const double t = std::tan(std::numbers::pi * fc / fs2);
        const double w = 2.0 * std::numbers::pi * fc;
        setIdentity(c[kHighCut1]);
        c[kHighCut1].b0 = c[kHighCut1].b1 = t / (1.0 + t);
        c[kHighCut1].a1 = (t - 1.0) / (t + 1.0);
        c[kHighCut2].designMatched({0.0, 0.0, w * w, 1.0, w, w * w}, fs2, std::min(top, fc));
    } else {
        setIdentity(c[kHighCut1]);
        setIdentity(c[kHighCut2]);
    }

    // Only coefficients are copied to the second channel. Its filter memory must stay its own, or
    // the channels would leak into each other.
    for (int i = 0; i < kBands; ++i) band_[1][i].copyCoefficients(b[i]);
    for (int i = 0; i < kCuts; ++i) cut_[1][i].copyCoefficients(c[i]);
}

void PultqorDSP::process(const float* const* in, float* const* out, unsigned channels, unsigned frames,
                         const PultqorParams& p) {
    const int nch = static_cast<int>(std::min(channels, 2u));
    if (nch == 0) return;
    // Without a prepared frame there are no filters or delay lines to run, so the input is handed
    // through and no state changes.
    if (!frame_.prepared()) {
        passThrough(in, out, nch, frames);
        return;
    }

    // Targets for this block.
    const float program = p.programIn >= 0.5f ? 1.0f : 0.0f;
    const float mid = p.midIn >= 0.5f ? 1.0f : 0.0f;
    const bool filters = p.filterIn >= 0.5f;
    const bool lowCutOn = filters && p.lowCut > 0;
    const bool highCutOn = filters && p.highCut < 10;
    // A section switched out has its gain targets set to zero, so it glides to flat instead of
    // jumping. Bandwidth is left unscaled because it only shapes the high peak and adds no gain by
    // itself.
    const std::array<float, kKnobs> target = {
        std::clamp(p.lowBoost, 0.0f, 10.0f) * program,  std::clamp(p.lowAtten, 0.0f, 10.0f) * program,
        std::clamp(p.highBoost, 0.0f, 10.0f) * program, std::clamp(p.highAtten, 0.0f, 10.0f) * program,
        std::clamp(p.midPeakLow, 0.0f, 10.0f) * mid,    std::clamp(p.midDip, 0.0f, 10.0f) * mid,
        std::clamp(p.midPeakHigh, 0.0f, 10.0f) * mid,   std::clamp(p.bandwidth, 0.0f, 10.0f),
    };
    const float outputT = std::clamp(p.output, -12.0f, 12.0f);
    const float analogT = std::clamp(p.analog, 0.0f, 100.0f) / 100.0f;
    const float filterMixT = lowCutOn || highCutOn ? 1.0f : 0.0f;
    bool active = analogT > 0.0f || lowCutOn || highCutOn;
    // The loop stops before bandwidth, whose default of 5 would otherwise keep the processing
    // active with flat settings. When nothing is active the output fades to the delayed dry
    // signal.
    for (int i = 0; i < kKBandwidth; ++i) active = active || target[i] > 0.0001f;
    const float processMixT = active ? 1.0f : 0.0f;
    // The first block after a reset starts at its settings instead of sweeping there from stale
    // values. processMix_ is deliberately absent, so the fade-in still happens.
    if (first_) {
        knob_ = target;
        output_ = outputT;
        analog_ = analogT;
        filterMix_ = filterMixT;
        first_ = false;
    }
    const bool autoGain = p.autoGain >= 0.5f;

    for (unsigned start = 0; start < frames; start += 32) {
        const unsigned end = std::min(frames, start + 32);
        const float k = frame_.knobK;
        for (int i = 0; i < kKnobs; ++i) knob_[i] += (target[i] - knob_[i]) * k;
        output_ += (outputT - output_) * k;
        analog_ += (analogT - analog_) * k;
        filterMix_ += (filterMixT - filterMix_) * k;
        processMix_ += (processMixT - processMix_) * k;
        // An exponential glide would approach zero without a clean end. Snapping it lets finish
        // select the exact dry sample.
        if (processMixT == 0.0f && processMix_ < 0.0001f) processMix_ = 0.0f;
        // This must follow the smoothing, since design reads knob_, and precede the loading of the
        // lanes, which take the coefficients it writes.
        design(p, lowCutOn, highCutOn);

        // Tube colouring: a biased rational tanh whose drive rises with ANALOG.
        const float drive = 16.0f * std::exp2(-4.0f * std::clamp(analog_ * 0.5f, 0.0f, 1.0f));
        const bool saturate = analog_ > 0.0001f;

        // The bands, cuts and tube over `count` sub-samples of both channels,
        // the channels in the two lanes of one vector.
        // Sections at rest as the identity (bands at 0 dB, cuts off) pass the
        // signal through unchanged and are passed over.
        std::array<BiquadLanes, kBands> bands;
        std::array<BiquadLanes, kCuts> cuts;
        std::array<int, kBands> bandAt;
        std::array<int, kCuts> cutAt;
        int nBands = 0, nCuts = 0;
        // With one channel the right-hand section isn't part of the output, so its condition must
        // not keep a band running.
        const auto resting = [nch](const Biquad& l, const Biquad& r) {
            return zul::dsp::passesThrough(l) && (nch < 2 || zul::dsp::passesThrough(r));
        };
        for (int b = 0; b < kBands; ++b)
            if (!resting(band_[0][b], band_[1][b])) {
                bands[nBands] = BiquadLanes(band_[0][b], band_[1][b]);
                // Active bands are packed together, so their original positions have to be kept
                // for storing. If just the low attenuation and the mid dip are active, nBands is 2
                // and bandAt starts with 1, 5.
                bandAt[nBands++] = b;
            }
        for (int b = 0; b < kCuts; ++b)
            if (!resting(cut_[0][b], cut_[1][b])) {
                cuts[nCuts] = BiquadLanes(cut_[0][b], cut_[1][b]);
                cutAt[nCuts++] = b;
            }
        const auto equalise = [&](float* left, float* right, int count) {
            for (int k = 0; k < count; ++k) {
                Double2 e = widen(left[k], right[k]);
                for (int b = 0; b < nBands; ++b) e = roundToFloat(bands[b].tick(e));
                Double2 f = e;
                for (int b = 0; b < nCuts; ++b) f = roundToFloat(cuts[b].tick(f));
                float y[2], ef[2], ff[2];
                narrow(e, ef[0], ef[1]);
                narrow(f, ff[0], ff[1]);
                for (int c = 0; c < 2; ++c) {
                    // Both the signal before the cuts and the one after them are kept, so the cuts
                    // can be faded in without a step.
                    y[c] = ef[c] + (ff[c] - ef[c]) * filterMix_;
                    if (saturate) {
                        // The 0.15 bias makes the curve asymmetric. At ±3 the rational function
                        // reaches exactly ±1, and the clamp stops it from growing beyond that.
                        const float u = std::clamp(y[c] / drive + 0.15f, -3.0f, 3.0f);
                        // The subtracted constant is the curve's value at the bias, so silence
                        // stays at zero. The factor 1.0201629 offsets the slope lost there, and
                        // multiplying by drive undoes the division, leaving quiet signals close to
                        // unity gain.
                        y[c] = (u * (u * u + 27.0f) / (9.0f * u * u + 27.0f) - 0.14900745f) * 1.0201629f * drive;
                    }
                }
                left[k] = y[0];
                right[k] = y[1];
            }
        };
        // The rest of frame i once its processed samples are back.
        const auto finish = [&](unsigned i, const float* x, const float* wet) {
            float result[2] = {};
            for (int c = 0; c < nch; ++c) {
                // The dry sample must come from the delay line, because the wet one arrives 96
                // samples late and mixing it with the current input would comb-filter.
                const float dry = frame_.swapDry(c, x[c]);
                result[c] = processMix_ > 0.0f ? dry + (wet[c] - dry) * processMix_ : dry;
                frame_.weigh(c, dry, result[c]);
            }
            // Loudness is compared before the gain is applied, so the makeup doesn't measure
            // itself. One gain serves both channels, which preserves the stereo balance.
            const float gain = frame_.endFrame(autoGain, output_);
            float level = 0.0f;
            for (int c = 0; c < nch; ++c) {
                out[c][i] = result[c] * gain;
                level += std::fabs(out[c][i]);
            }
            // The needle follows the mean absolute level after gain: outputs of 0.4 and -0.2 feed
            // it 0.3.
            vu_.tick(level / static_cast<float>(nch));
        };

        frame_.run(in, nch, start, end, equalise, finish);
        // The lanes live for one step, so their memory has to go back before the next step builds
        // new ones. In mono the right-hand sections are left untouched.
        for (int b = 0; b < nBands; ++b) bands[b].store(band_[0][bandAt[b]], band_[1][bandAt[b]], nch > 1);
        for (int b = 0; b < nCuts; ++b) cuts[b].store(cut_[0][cutAt[b]], cut_[1][cutAt[b]], nch > 1);
    }
}

}  // namespace zul::modules::eq_program::dsp

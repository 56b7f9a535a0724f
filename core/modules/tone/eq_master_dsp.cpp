/*
 * Equalises up to two channels with a low shelf, three bell bands and a high shelf at an
 * oversampled rate, then applies one output gain to both. process smooths the gains every 32
 * frames and calls design, which rebuilds the filters only after a large enough change. It then
 * hands frame_.run two callbacks: one filters sub-samples in place, the other weighs dry against
 * processed samples and writes the output. Until prepare has run, process passes the input
 * through. Filter state lives in ch_ between chunks.
 */
#include "core/modules/tone/eq_master_dsp.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/engine/dsp/biquad_lanes.h"
#include "core/engine/dsp/cookbook.h"

namespace zul::modules::eq_master::dsp {

namespace {

using zul::dsp::Analog2;
using zul::dsp::Biquad;
using zul::dsp::BiquadLanes;
using zul::dsp::Float2;
using zul::dsp::Shelf1Lanes;
using zul::dsp::roundToFloat;
using zul::block::Double2;


// Low has no residue below the band, so its prototype's gain at DC is exactly 1; Bell keeps an
// equal residue on both sides.
enum class BandKind { Low, Bell };

// One bell of gain g (dB, after range scaling) at step q. The added term
// K·(residue)/(s² + (w/Q)s + w²) reaches |K| at f and leaves a small
// shelf-like residue W/D at the ends; a cut is the reciprocal of the boost.
void bell(Biquad& b, BandKind kind, double g, double f, int q, double fs2) {
    const bool boost = g >= 0.0;
    const double p = (boost ? kBoostG[q] : kCutG[q]) * g;
    if (std::fabs(p) < 0.0001) {
        zul::dsp::setIdentity(b);
        return;
    }
    const double bq = boost ? kBoostQ[q] : kCutQ[q];
    const double r = std::pow(10.0, p / 20.0);
    const double w = 2.0 * std::numbers::pi * f;
    // Holds wr · bq to at most 0.054; the 0.07 limit takes over for bq below about 0.77.
    const double wr = std::min(0.054 / bq, 0.07);
    const double hi = wr;
    const double lo = kind == BandKind::Low ? 0.0 : wr;
    // A residue on one side only adds a quadrature part at f; dividing by d brings the size of the
    // added term back to |K|.
    const double d = kind == BandKind::Low ? std::sqrt(1.0 + (wr * bq) * (wr * bq)) : 1.0;
    // A cut works from the inverse gain and then swaps numerator and denominator: r = 2 and r =
    // 0.5 both give k = 1.
    const double k = boost ? r - 1.0 : 1.0 / r - 1.0;
    const double e2 = 1.0 + k * hi / d, e1 = (w / bq) * (1.0 + k / d), e0 = w * w * (1.0 + k * lo / d);
    const Analog2 proto = boost ? Analog2{e2, e1, e0, 1.0, w / bq, w * w} : Analog2{1.0, w / bq, w * w, e2, e1, e0};
    b.designMatched(proto, fs2, f);
}

// Copies the five coefficients and rounds the state to single precision.
void copyCoefficientsRoundingState(Biquad& to, const Biquad& from) {
    to.copyCoefficients(from);
    to.z1 = static_cast<float>(to.z1);
    to.z2 = static_cast<float>(to.z2);
}

}  // namespace

void MastqorDSP::prepare(float sampleRate) {
    frame_.prepare(sampleRate);
    reset();
}

void MastqorDSP::reset() {
    frame_.clear(true);  // the dry reference too: nothing of the last render is heard again
    for (Filters& c : ch_) {
        c.lowShelf.clear();
        c.highShelf.clear();
        for (Biquad& b : c.band) b.clear();
    }
    first_ = true;
    // No gain in use lies within 0.002 of -1e9 and clamped list steps are never -1, so the next
    // design call cannot take its early return.
    cacheGain_.fill(-1e9f);
    cacheList_.fill(-1);
}

void MastqorDSP::design(const MastqorParams& p, bool lowShift) {
    const std::array<int, 6> lists = {std::clamp(p.lowFreq, 0, 23),  std::clamp(p.midFreq, 0, 23),
                                      std::clamp(p.highFreq, 0, 23), std::clamp(p.lowQ, 0, 4),
                                      std::clamp(p.midQ, 0, 4),      std::clamp(p.highQ, 0, 4)};
    bool same = lists == cacheList_ && lowShift == cacheShift_;
    // Compares with the gains of the last design, not of the previous chunk, so a slow glide adds
    // up until it passes 0.002 dB and triggers a rebuild.
    for (int i = 0; i < kGains && same; ++i) same = std::fabs(gain_[i] - cacheGain_[i]) <= 0.002f;
    if (same) return;
    cacheGain_ = gain_;
    cacheList_ = lists;
    cacheShift_ = lowShift;

    const double fs2 = frame_.fs2;
    Filters& c0 = ch_[0];
    Biquad designed[3];
    bell(designed[0], BandKind::Low, gain_[kLowG], kLowHz[lists[0]] * 1.025, lists[3], fs2);
    bell(designed[1], BandKind::Bell, gain_[kMidG], kMidHz[lists[1]] * 1.025, lists[4], fs2);
    // The high band stays below the base-rate Nyquist frequency.
    bell(designed[2], BandKind::Bell, gain_[kHighG], std::min(0.477 * frame_.fs, kHighHz[lists[2]] * 1.025), lists[5],
         fs2);
    c0.lowShelf.design(true, lowShift ? 83.3 : 41.4, gain_[kLowShelfG], lowShift ? 0.03 : 0.015, fs2);
    c0.highShelf.design(false, 11624.0, gain_[kHighShelfG], 0.0, fs2);

    for (Filters& c : ch_) {
        for (int i = 0; i < 3; ++i) copyCoefficientsRoundingState(c.band[static_cast<std::size_t>(i)], designed[i]);
        // The first channel's shelves were designed in place above; the second channel takes over
        // their coefficients.
        if (&c == &c0) continue;
        c.lowShelf.copyCoefficients(c0.lowShelf);
        c.highShelf.copyCoefficients(c0.highShelf);
    }
}

void MastqorDSP::process(const float* const* in, float* const* out, unsigned channels, unsigned frames,
                         const MastqorParams& p) {
    const int nch = static_cast<int>(std::min(channels, 2u));
    if (nch == 0) return;
    if (!frame_.prepared()) {
        modules::passThrough(in, out, nch, frames);
        return;
    }

    // The knobs cover ±12 and the range shrinks them: with a table entry of 6, a knob at 8 becomes
    // 4 dB.
    const float scale = kRangeDb[std::clamp(p.range, 0, 2)] / 12.0f;
    auto scaled = [scale](float v) { return std::clamp(v, -12.0f, 12.0f) * scale; };
    // The order has to match the gain indices that design reads.
    const std::array<float, kGains> target = {scaled(p.lowShelf), scaled(p.lowGain), scaled(p.midGain),
                                              scaled(p.highGain), scaled(p.highShelf)};
    const float outputT = std::clamp(p.output, -12.0f, 12.0f);
    // The first block after a reset starts at its targets instead of gliding there from old
    // values.
    if (first_) {
        gain_ = target;
        output_ = outputT;
        first_ = false;
    }
    const bool lowShift = p.lowShift >= 0.5f;
    const bool autoGain = p.autoGain >= 0.5f;

    for (unsigned start = 0; start < frames; start += 32) {
        const unsigned end = std::min(frames, start + 32);
        // Smoothing has to come before design, which reads gain_.
        for (int i = 0; i < kGains; ++i) gain_[i] += (target[i] - gain_[i]) * frame_.knobK;
        output_ += (outputT - output_) * frame_.knobK;
        design(p, lowShift);

        // The shelves and bands over `count` sub-samples of both channels, the
        // channels in two vector lanes; bands at rest as the identity (no gain)
        // pass the signal through unchanged and are passed over.
        Shelf1Lanes lowShelf(ch_[0].lowShelf, ch_[1].lowShelf), highShelf(ch_[0].highShelf, ch_[1].highShelf);
        std::array<BiquadLanes, 3> bands;
        std::array<int, 3> bandAt;
        int nBands = 0;
        for (int b = 0; b < 3; ++b)
            if (!zul::dsp::passesThrough(ch_[0].band[b]) || (nch > 1 && !zul::dsp::passesThrough(ch_[1].band[b]))) {
                bands[nBands] = BiquadLanes(ch_[0].band[b], ch_[1].band[b]);
                // bandAt maps a packed lane back to its band for the store after the run.
                bandAt[nBands++] = b;
            }
        const auto equalise = [&](float* left, float* right, int count) {
            for (int k = 0; k < count; ++k) {
                // The shelves work in single precision, the bands in double with a rounding after
                // each one.
                Double2 v = __builtin_convertvector(lowShelf.tick(Float2{left[k], right[k]}), Double2);
                for (int b = 0; b < nBands; ++b) v = roundToFloat(bands[b].tick(v));
                const Float2 y = highShelf.tick(__builtin_convertvector(v, Float2));
                left[k] = y[0];
                right[k] = y[1];
            }
        };
        // The rest of frame i once its processed samples are back.
        const auto finish = [&](unsigned i, const float* x, const float* result) {
            // swapDry takes this frame's input and returns the dry sample to weigh against the
            // result. Both channels are weighed before endFrame yields the one gain they share.
            for (int c = 0; c < nch; ++c) frame_.weigh(c, frame_.swapDry(c, x[c]), result[c]);
            const float gain = frame_.endFrame(autoGain, output_);
            for (int c = 0; c < nch; ++c) out[c][i] = result[c] * gain;
        };

        frame_.run(in, nch, start, end, equalise, finish);
        // The filters advanced in the lanes during the run, so their state goes back into ch_,
        // where the next chunk loads it.
        lowShelf.store(ch_[0].lowShelf, ch_[1].lowShelf, nch > 1);
        highShelf.store(ch_[0].highShelf, ch_[1].highShelf, nch > 1);
        for (int b = 0; b < nBands; ++b) bands[b].store(ch_[0].band[bandAt[b]], ch_[1].band[bandAt[b]], nch > 1);
    }
}

}  // namespace zul::modules::eq_master::dsp

/*
 * Applies a smoothed gain to the audio and measures what comes out. run() adds up the weighted
 * energy of its channels until a 100 ms block is full, pushBlock() turns the block means into
 * momentary, short-term and gated integrated readings, and writeMeters() publishes these at the
 * end of each run() call. init() must come first, as it designs the filters and sizes the history
 * that pushBlock() writes to; restart() drops the measurement for clear(), RESET and MATCH alike.
 */
#include "core/modules/dynamics/loudness_meter.h"

#include <algorithm>
#include <cmath>

#include "core/engine/dsp/one_pole.h"

namespace zul::modules {

namespace {

// A mean square of 0.1 gives −10.691. Silence gives −1e9 instead of the logarithm's minus
// infinity, so later comparisons and clamps work on a finite number.
double loudnessOf(double meanSquare) {
    return meanSquare > 0.0 ? 10.0 * std::log10(meanSquare) - 0.691 : -1e9;
}

}  // namespace

LoudnessMeter::LoudnessMeter() {
    target_ = addList("TARGET", {"-9", "-14", "-16", "-23"}, 1);
    gain_ = addKnob("GAIN", -24, 24, 0, Unit::Decibels);
    match_ = addSwitch("MATCH", false);
    reset_ = addSwitch("RESET", false);
    const auto meter = [this](const char* name, float min, float max, float def) {
        const int i = addKnob(name, min, max, def, Unit::Decibels);
        paramList[std::size_t(i)].isMeter = true;
        return i;
    };
    momentaryMeter_ = meter("MOMENTARY", -70, 0, -70);
    shortTermMeter_ = meter("SHORT TERM", -70, 0, -70);
    integratedMeter_ = meter("INTEGRATED", -70, 0, -70);
    peakMeter_ = meter("PEAK", -70, 6, -70);
    diffMeter_ = meter("DIFF", -48, 48, 0);
    addLevelMeter();
    preset("Default", {1, 0, 0, 0});
    preset("Club / CD -9", {0, 0, 0, 0});
    preset("Apple Music -16", {2, 0, 0, 0});
    preset("EBU R128 -23", {3, 0, 0, 0});
}

void LoudnessMeter::init() {
    for (dsp::KWeighting& k : weighting_) k.design(sampleRate, dsp::KWeighting::Fit::Loudness);
    blockLength_ = std::max(1L, std::lround(0.1 * sampleRate));
    history_.assign(kHistory, 0.0);
    gate_.allocate();
}

void LoudnessMeter::clear() {
    for (dsp::KWeighting& k : weighting_) k.clear();
    smoothGain_ = std::pow(10.0f, valueList[std::size_t(gain_)] / 20.0f);
    peakAcc_ = 0.0f;
    restart();
}

float LoudnessMeter::target() const {
    const long i = std::lround(valueList[std::size_t(target_)]);
    return kTargets[std::size_t(std::clamp(i, 0L, 3L))];
}

// Old ring and history values may stay in place, since the zeroed counts keep pushBlock() from
// reading them. Filters and smoothGain_ are left alone, so the audio runs on without a jump.
void LoudnessMeter::restart() {
    blockCount_ = 0;
    blockSum_ = 0.0;
    ringPos_ = ringCount_ = 0;
    historyPos_ = historyCount_ = 0;
    gate_.clear();
    momentary_ = shortTerm_ = integrated_ = peakHold_ = -1e9;
    peakAcc_ = 0.0f;
    for (const int m : {momentaryMeter_, shortTermMeter_, integratedMeter_, peakMeter_})
        valueList[std::size_t(m)] = -70.0f;
    valueList[std::size_t(diffMeter_)] = 0.0f;
}

void LoudnessMeter::pushBlock(double meanSquare) {
    ring_[std::size_t(ringPos_)] = meanSquare;
    ringPos_ = (ringPos_ + 1) % kRingBlocks;
    const int before = ringCount_;
    ringCount_ = std::min(ringCount_ + 1, kRingBlocks);

    // Means of the newest 4 (400 ms) and of all up to 30 (3 s) blocks.
    double sum4 = 0.0, sumAll = 0.0;
    for (int i = 0; i < ringCount_; ++i) {
        // ringPos_ already points past the newest block; adding kRingBlocks keeps the operand from
        // going negative: ringPos_ 0 and i 0 give slot 29.
        const double v = ring_[std::size_t((ringPos_ - 1 - i + kRingBlocks) % kRingBlocks)];
        if (i < 4) sum4 += v;
        sumAll += v;
    }
    const double momentaryMs = sum4 / std::min(ringCount_, 4);
    momentary_ = loudnessOf(momentaryMs);
    shortTerm_ = loudnessOf(sumAll / ringCount_);

    // Gated integration over 400 ms blocks with 75 % overlap: an absolute gate
    // at −70 LUFS, then a relative gate 10 LU below the absolute-gated mean.
    if (before >= 3) {
        // Once the history is full, historyPos_ marks the oldest entry, which the gate must give
        // up before its value is overwritten.
        if (historyCount_ == kHistory) gate_.add(history_[std::size_t(historyPos_)], -1);  // the oldest leaves
        history_[std::size_t(historyPos_)] = momentaryMs;
        gate_.add(momentaryMs, 1);
        historyPos_ = (historyPos_ + 1) % kHistory;
        historyCount_ = std::min(historyCount_ + 1, kHistory);
    }
    if (gate_.passed() > 0) {
        int kept = 0;
        // A tenth of the mean power is 10 LU less: a passed mean of 0.01 puts the gate at 0.001,
        // unless the absolute gate is higher.
        const double gated = gate_.meanAbove(std::max(0.1 * gate_.passedMean(), LoudnessGate::kAbsoluteGate), kept);
        integrated_ = kept > 0 ? loudnessOf(gated) : -1e9;
    }

    if (peakAcc_ > 0.0f) peakHold_ = std::max(peakHold_, 20.0 * std::log10(double(peakAcc_)));
    peakAcc_ = 0.0f;
}

void LoudnessMeter::writeMeters() {
    const auto clamped = [](double v, double hi) { return float(std::clamp(v, -70.0, hi)); };
    valueList[std::size_t(momentaryMeter_)] = clamped(momentary_, 0.0);
    valueList[std::size_t(shortTermMeter_)] = clamped(shortTerm_, 0.0);
    valueList[std::size_t(integratedMeter_)] = clamped(integrated_, 0.0);
    valueList[std::size_t(peakMeter_)] = clamped(peakHold_, 6.0);
    valueList[std::size_t(diffMeter_)] =
        integrated_ > -70.0 ? float(std::clamp(integrated_ - target(), -48.0, 48.0)) : 0.0f;
}

void LoudnessMeter::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    float& resetSwitch = valueList[std::size_t(reset_)];
    // RESET goes first: if MATCH is on too, it finds no integrated loudness and leaves GAIN alone.
    if (resetSwitch >= 0.5f) {
        restart();
        resetSwitch = 0.0f;
    }
    float& matchSwitch = valueList[std::size_t(match_)];
    if (matchSwitch >= 0.5f) {
        // integrated_ already contains GAIN, so the difference is added to it: −18 measured
        // against −14 moves GAIN from 2 to 6 dB. The old measurement no longer fits the new gain,
        // hence the restart.
        const double d = target() - integrated_;
        if (integrated_ > -70.0 && std::abs(d) >= 0.1) {
            float& gain = valueList[std::size_t(gain_)];
            const double moved = std::min(gain + d, 24.0);
            gain = std::max(float(std::round(moved * 10.0) / 10.0), -24.0f);
            restart();
        }
        matchSwitch = 0.0f;
    }

    const float g = std::pow(10.0f, valueList[std::size_t(gain_)] / 20.0f);
    const float c = float(dsp::onePoleCoefficient(0.02, sampleRate));
    for (unsigned i = 0; i < frames; ++i) {
        smoothGain_ += (g - smoothGain_) * c;
        for (unsigned ch = 0; ch < channels; ++ch) {
            const float y = in[ch][i] * smoothGain_;
            out[ch][i] = y;
            peakAcc_ = std::max(peakAcc_, std::abs(y));
            const double z = weighting_[ch].run(y);
            blockSum_ += z * z;
        }
        if (++blockCount_ >= blockLength_) {
            // Channel energies are summed, not averaged: the division is by frames alone. The
            // counters outlive a call, so a block may span several calls.
            pushBlock(blockSum_ / blockLength_);
            blockCount_ = 0;
            blockSum_ = 0.0;
        }
    }
    writeMeters();
}

void LoudnessMeter::settle() noexcept {
    Native::settle();
    smoothGain_ = std::pow(10.0f, valueList[std::size_t(gain_)] / 20.0f);
}

}  // namespace zul::modules

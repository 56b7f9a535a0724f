#include "core/modules/tone/loudness_match.h"

#include <algorithm>
#include <cmath>

#include "core/engine/dsp/one_pole.h"
#include "core/modules/dynamics/decibels4.h"

namespace zul::modules {

void LoudnessMatch::prepare(double rate) {
    power_ = dsp::onePoleCoefficient(1.2, rate);
    release_ = static_cast<float>(dsp::onePoleDecay(0.3, rate));
    glide_ = static_cast<float>(dsp::onePoleDecay(0.08, rate));
    clear();
}

void LoudnessMatch::clear() {
    gate_ = 0.0f;
    wetPower_ = dryPower_ = 0.0;
    differenceStale_ = false;
    difference_ = 0.0f;
    makeup_ = 0.0f;
}

void LoudnessMatch::measure(float level, double wetEnergy, double dryEnergy) {
    gate_ = level > gate_ ? level : level + (gate_ - level) * release_;
    if (!(gate_ > 0.00316f)) return;  // below -50 dBFS everything holds
    wetPower_ += power_ * (wetEnergy - wetPower_);
    dryPower_ += power_ * (dryEnergy - dryPower_);
    if (wetPower_ > 1e-12 && dryPower_ > 1e-12) {
        wetAtDifference_ = wetPower_;
        dryAtDifference_ = dryPower_;
        differenceStale_ = true;
    }
}

float LoudnessMatch::differenceDb() const {
    if (differenceStale_) {
        difference_ = static_cast<float>(10.0 * std::log10(wetAtDifference_ / dryAtDifference_));
        differenceStale_ = false;
    }
    return difference_;
}

float LoudnessMatch::gainDb(bool autoGain, float outputDb) {
    if (autoGain) {
        const float target = std::clamp(-differenceDb(), -40.0f, 40.0f);
        makeup_ = target + (makeup_ - target) * glide_;
        return makeup_;
    }
    makeup_ *= glide_;
    return makeup_ + outputDb;
}

void LoudnessMatch::run(const float* level, const float* wet, const float* dry, int frames, bool autoGain,
                        float outputDb, float* gainDb) {
    frames = std::min(frames, kMaxRun);
    // A local copy steps, whose states stay in registers (a store to gainDb
    // could alias the members); it is copied back at the end.
    LoudnessMatch s = *this;
    if (!autoGain) {
        for (int i = 0; i < frames; ++i) {
            s.measure(level[i], wet[i], dry[i]);
            gainDb[i] = s.gainDb(false, outputDb);
        }
        *this = s;
        return;
    }
    // The ratios where gainDb would form a difference; their logarithms in
    // pairs (log10x2 is within 1e-15 of log10, far inside the float the
    // difference is rounded to); then the makeup's glide.
    alignas(16) double ratio[kMaxRun + 1];
    bool formed[kMaxRun];
    for (int i = 0; i < frames; ++i) {
        s.measure(level[i], wet[i], dry[i]);
        formed[i] = s.differenceStale_;
        ratio[i] = formed[i] ? s.wetAtDifference_ / s.dryAtDifference_ : 1.0;
        s.differenceStale_ = false;
    }
    ratio[frames] = 1.0;
    for (int i = 0; i < frames; i += 2) {
        const ::zul::block::Double2 db = 10.0 * dyn::log10x2(::zul::block::Double2{ratio[i], ratio[i + 1]});
        ratio[i] = db[0];
        ratio[i + 1] = db[1];
    }
    for (int i = 0; i < frames; ++i) {
        if (formed[i]) s.difference_ = static_cast<float>(ratio[i]);
        const float target = std::clamp(-s.difference_, -40.0f, 40.0f);
        s.makeup_ = target + (s.makeup_ - target) * s.glide_;
        gainDb[i] = s.makeup_;
    }
    *this = s;
}

}  // namespace zul::modules

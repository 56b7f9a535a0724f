#include "core/modules/tone/loudness_match.h"

#include <algorithm>
#include <cmath>

namespace zul::nat {

void LoudnessMatch::prepare(double rate) {
    power_ = 1.0 - std::exp(-1.0 / (1.2 * rate));
    release_ = static_cast<float>(std::exp(-1.0 / (0.3 * rate)));
    glide_ = static_cast<float>(std::exp(-1.0 / (0.08 * rate)));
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

}  // namespace zul::nat

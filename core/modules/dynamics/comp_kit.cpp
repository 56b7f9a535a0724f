#include "core/modules/dynamics/comp_kit.h"

#include <numbers>

namespace qor::dyn {

void OnePole::design(double cornerHz, double sampleRate) {
    const double t = std::tan(std::numbers::pi * std::min(cornerHz, 0.49 * sampleRate) / sampleRate);
    g = static_cast<float>(t / (1.0 + t));
}

void DcBlocker::design(double cornerHz, double sampleRate) {
    r = static_cast<float>(1.0 - 2.0 * std::numbers::pi * cornerHz / sampleRate);
}

void ChannelStage::design(double splitHz, double antiAliasHz, double sampleRate) {
    split.design(splitHz, sampleRate);
    antiAlias.design(antiAliasHz, sampleRate);
    antiAliasOn = 0.4 * sampleRate > antiAliasHz;
    dc.design(7.0, sampleRate);
}

void AutoGain::design(double sampleRate) {
    envRelease = decayCoef(0.3, sampleRate);
    avgCoef = 1.0 - std::exp(-1.0 / (1.2 * sampleRate));
    makeupCoef = decayCoef(0.08, sampleRate);
}

}  // namespace qor::dyn

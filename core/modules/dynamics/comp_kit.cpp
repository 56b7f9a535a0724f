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

void designStage(::qor::ChannelStage& s, StageCorners corners, double sampleRate) {
    OnePole split, antiAlias;
    split.design(corners.splitHz, sampleRate);
    antiAlias.design(corners.antiAliasHz, sampleRate);
    DcBlocker dc;
    dc.design(7.0, sampleRate);
    s.splitGain = split.g;
    s.lpGain = antiAlias.g;
    s.lpOn = 0.4 * sampleRate > corners.antiAliasHz;
    s.dcR = dc.r;
}

void CompChannel::design(double sampleRate, StageCorners inCorners, StageCorners outCorners, bool dryInOn,
                         bool dryOutOn) {
    designStage(in, inCorners, sampleRate);
    designStage(out, outCorners, sampleRate);
    sat.design(sampleRate);
    dry.inStage = in;
    dry.outStage = out;
    dry.tailDc.dcR = sat.dc.r;
    dry.inOn = dryInOn;
    dry.outOn = dryOutOn;
    clear();
}

void AutoGain::design(double sampleRate) {
    envRelease = decayCoef(0.3, sampleRate);
    avgCoef = 1.0 - std::exp(-1.0 / (1.2 * sampleRate));
    makeupCoef = decayCoef(0.08, sampleRate);
}

}  // namespace qor::dyn

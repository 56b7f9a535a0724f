/*
 * Connects the shared pitch engine to the module base class: init sizes it for the sample rate,
 * clear empties its signal state and render feeds it one block. Controls and meters share two
 * parallel lists, so the number addMeter returns addresses both the description and the value.
 */
#include "core/modules/space/pitch_module.h"

#include <algorithm>
#include <cmath>

namespace zul::modules {

PitchModule::PitchModule() { tail = 0.1; }

void PitchModule::init() { engine_.init(sampleRate); }

void PitchModule::clear() { engine_.clear(); }

double PitchModule::latencySeconds() const { return engine_.latency() / sampleRate; }

int PitchModule::addMeter(const char* name, float min, float max) {
    ParamInfo p;
    p.name = name;
    p.min = min;
    p.max = max;
    p.def = 0.0f;
    p.unit = Unit::Generic;
    p.isMeter = true;
    paramList.push_back(std::move(p));
    valueList.push_back(0.0f);
    return static_cast<int>(paramList.size()) - 1;
}

void PitchModule::setMeter(int index, double value) {
    const ParamInfo& p = paramList[static_cast<std::size_t>(index)];
    valueList[static_cast<std::size_t>(index)] = std::clamp(static_cast<float>(value), p.min, p.max);
}

int PitchModule::index(int param, int lo, int hi) const {
    return std::clamp(static_cast<int>(std::lround(value(param))), lo, hi);
}

// With one channel the same input serves as left and right and the right output is null, which the
// engine takes as mono. From two channels up, only the first two are processed.
void PitchModule::render(const float* const* in, float* const* out, unsigned channels, unsigned frames,
                         const dwp::Engine::Prm& prm) {
    const int n = static_cast<int>(frames);
    if (channels < 2)
        engine_.process(in[0], in[0], out[0], nullptr, n, prm);
    else
        engine_.process(in[0], in[1], out[0], out[1], n, prm);
}

}  // namespace zul::modules

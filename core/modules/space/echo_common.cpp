#include "core/modules/space/echo_common.h"

#include <algorithm>
#include <cmath>

#include "core/modules/space/time_fx.h"

namespace zul::nat {

EchoCommon::EchoCommon(const Layout& l) : ringSeconds_(l.ringSeconds) {
    iSync = addSwitch("SYNC", l.sync);
    iNote = addList("NOTE", noteNames(), static_cast<int>(l.note));
    iTime = addKnob("TIME", 20, 2000, l.timeMs, Unit::Milliseconds);
    iFeedback = addKnob("FEEDBACK", 0, 110, l.feedback, Unit::Percent);
    iTone = addKnob("TONE", 0, 100, l.tone, Unit::Percent);
    iKnob5 = addKnob(l.knob5, 0, 100, l.knob5Def, Unit::Percent);
    iDuck = addKnob("DUCK", 0, 100, 0, Unit::Percent);
    mixIndex = addKnob("MIX", 0, 100, l.mix, Unit::Percent);
    addLevelMeter();
    tail = l.tailSeconds;

    preset("Default", std::vector<float>(valueList.begin(), valueList.begin() + 8));
    preset("Ducked Vocal", {1, 7, 350, 40, 60, l.knob5Def, 70, 30});
    preset("Dub Spiral", {1, 8, 375, 95, 35, 40, 0, 35});
    preset("Subtle Thickener", {0, 7, 80, 10, 60, 10, 0, 20});
}

void EchoCommon::init() {
    const double fs = sampleRate;
    for (DelayRing& r : line) r.allocate(static_cast<std::size_t>(fs * ringSeconds_) + 4);
    duckAttack_ = static_cast<float>(1.0 - std::exp(-1.0 / (0.005 * fs)));
    duckRelease_ = static_cast<float>(1.0 - std::exp(-1.0 / (0.25 * fs)));
}

void EchoCommon::clear() {
    for (DelayRing& r : line) r.clear();
    duckEnv_ = 0.0f;
    delay_ = -1.0;
}

double EchoCommon::delayTarget() const {
    const double seconds =
        valueList[iSync] >= 0.5f ? noteSeconds(valueList[iNote], tempo) : valueList[iTime] / 1000.0;
    return std::clamp(seconds * sampleRate, 8.0, 4.0 * sampleRate);
}

void EchoCommon::emit(float* const* out, unsigned channels, unsigned n, float gd, float yL, float yR) {
    if (channels >= 2) {
        out[0][n] = gd * yL;
        out[1][n] = gd * yR;
    } else {
        out[0][n] = gd * (yL + yR) * 0.5f;
    }
}

}  // namespace zul::nat

/*
 * Sets up what the echoes share: eight controls, two delay lines, a duck envelope and a delay
 * target in samples. init() sizes the lines for the sample rate, clear() empties them and makes
 * the next glide jump, and emitRun() writes a stretch of finished echoes.
 */
#include "core/modules/space/echo_common.h"

#include <algorithm>
#include <cmath>

#include "core/engine/dsp/one_pole.h"
#include "core/modules/space/time_fx.h"

namespace zul::modules {

// Presets list their values in the order the controls are added here, so the two must change
// together.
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
    // At 48 kHz a 4.2 s line gets 201600 + 4 samples; the rate has to be known by now.
    for (DelayRing& r : line) r.allocate(static_cast<std::size_t>(fs * ringSeconds_) + 4);
    // Ducking closes with a 5 ms time and reopens with 250 ms.
    duckAttack_ = static_cast<float>(dsp::onePoleCoefficient(0.005, fs));
    duckRelease_ = static_cast<float>(dsp::onePoleCoefficient(0.25, fs));
}

void EchoCommon::clear() {
    for (DelayRing& r : line) r.clear();
    duckEnv_ = 0.0f;
    delay_ = -1.0;
}

double EchoCommon::delayTarget() const {
    const double seconds =
        valueList[iSync] >= 0.5f ? noteSeconds(valueList[iNote], tempo) : valueList[iTime] / 1000.0;
    // TIME at 350 ms and 48 kHz gives 16800 samples; a synced note longer than 4 s is held at
    // 192000.
    return std::clamp(seconds * sampleRate, 8.0, 4.0 * sampleRate);
}

void EchoCommon::emitRun(float* const* out, unsigned channels, unsigned start, unsigned count, const float* gd,
                         const float* yL, const float* yR) {
    unsigned i = 0;
    if (channels >= 2) {
        for (; i + 4 <= count; i += 4) {
            const block::Float4 g = block::load4(gd + i);
            block::store4(out[0] + start + i, g * block::load4(yL + i));
            block::store4(out[1] + start + i, g * block::load4(yR + i));
        }
    } else {
        for (; i + 4 <= count; i += 4)
            block::store4(out[0] + start + i,
                          block::load4(gd + i) * (block::load4(yL + i) + block::load4(yR + i)) * 0.5f);
    }
    // Finishes what does not fill a group of four: of 10 frames, the last two go through emit(),
    // whose order of operations the vector loops share.
    for (; i < count; ++i) emit(out, channels, start + i, gd[i], yL[i], yR[i]);
}

}  // namespace zul::modules

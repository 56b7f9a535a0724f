/*
 * Records the input into one ring per channel and plays it back from a varying distance. Each
 * frame moves a linear ramp, bends it into a speed and adds the shortfall from full speed to the
 * lag, which sets the read position. Ramp and lag persist between blocks, so a switch flipped
 * midway continues from there.
 */
#include "core/modules/space/tape_stop.h"

#include <algorithm>
#include <cmath>

namespace zul::modules {

TapeStop::TapeStop() {
    iStop_ = addSwitch("STOP", false);
    iStopTime_ = addKnob("STOP TIME", 50, 3000, 600, Unit::Milliseconds);
    iStartTime_ = addKnob("START TIME", 20, 2000, 200, Unit::Milliseconds);
    iCurve_ = addKnob("CURVE", 0, 100, 50, Unit::Percent);
    addLevelMeter();
    preset("Default", {0, 600, 200, 50});
    preset("Quick Brake", {0, 200, 100, 30});
    preset("Slow Death", {0, 2500, 500, 80});
}

void TapeStop::init() {
    // Six seconds leaves room above the 5.5 second lag cap in run.
    for (DelayRing& l : line_) l.allocate(static_cast<std::size_t>(sampleRate * 6.0) + 4);
}

void TapeStop::clear() {
    for (DelayRing& l : line_) l.clear();
    ramp_ = 1.0f;
    speed_ = 1.0f;
    lag_ = 0.0f;
}

void TapeStop::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    const auto fs = static_cast<float>(sampleRate);
    const bool stop = valueList[iStop_] >= 0.5f;
    const float down = 1.0f / (valueList[iStopTime_] * 0.001f * fs);
    const float up = 1.0f / (valueList[iStartTime_] * 0.001f * fs);
    // Exponent 0.5 to 2.5: at CURVE 50 it is 1.5, so a half-way ramp gives speed 0.35.
    const float exponent = valueList[iCurve_] / 100.0f * 2.0f + 0.5f;
    const float cap = 5.5f * fs;

    for (unsigned n = 0; n < frames; ++n) {
        for (unsigned c = 0; c < channels; ++c) line_[c].write(in[c][n]);
        ramp_ = stop ? std::max(0.0f, ramp_ - down) : std::min(1.0f, ramp_ + up);
        speed_ = std::pow(ramp_, exponent);
        const float w = 1.0f - speed_ + lag_;
        float f = 1.0f;
        if (stop) {
            lag_ = std::min(cap, w);
            // Muted at standstill, since a capped lag would replay old input at normal speed.
            f = ramp_ <= 0.0f ? 0.0f : 1.0f;
        } else {
            // Once up to speed the playback races back to real time, 4 samples per sample.
            lag_ = ramp_ < 1.0f ? std::min(cap, w) : std::min(cap, std::max(w - 4.0f, 0.0f));
        }
        for (unsigned c = 0; c < channels; ++c)
            out[c][n] = lag_ < 1.0f ? in[c][n] : line_[c].read(lag_ + 1.0f) * f;
    }
}

}  // namespace zul::modules

#include "core/modules/dynamics/sidechain_pump.h"

#include <algorithm>
#include <cmath>

#include "core/engine/dsp/one_pole.h"

namespace zul::modules {

namespace {

// Cycle length in beats by RATE ("1/1" .. "1/16"); "1/1" is a whole bar.
constexpr double kBeats[5] = {0, 2, 1, 0.5, 0.25};

// Release shape by CURVE: the duck is held until `start`, then swells back as
// 1 − ((p − start)/(end − start))^exponent and is gone at `end` (cycle fractions).
struct Shape {
    float start, end, exponent;
};
constexpr Shape kShapes[4] = {{0.0f, 0.32f, 1.8f}, {0.02f, 0.58f, 2.2f}, {0.06f, 0.88f, 2.6f}, {0.38f, 0.46f, 1.0f}};

// Corrections of the phase up to this many beats are taken in over
// kSlewSeconds; larger ones are jumps.
constexpr double kSlewBeats = 1.0 / 240.0;
constexpr double kSlewSeconds = 0.04;
constexpr double kRampSeconds = 0.0015;  // the duck comes in over 1.5 ms ...
constexpr double kMaxRamp = 0.02;        // ... but over at most 2 % of the cycle

// Nearest choice (halves away from zero), clamped to 0..last.
int choiceIndex(float v, int last) {
    return int(std::clamp(std::round(double(v)), 0.0, double(last)));
}

}  // namespace

SidechainPump::SidechainPump() {
    rate_ = addList("RATE", {"1/1", "1/2", "1/4", "1/8", "1/16"}, 2);
    curve_ = addList("CURVE", {"1", "2", "3", "4"}, 1);
    depth_ = addKnob("DEPTH", 0, 100, 100, Unit::Percent);
    addLevelMeter();
    addGRMeter();
    preset("Default", {2, 1, 100});
    preset("Eighth Bounce", {3, 0, 80});
    preset("Half Swell", {1, 2, 100});
    preset("Sixteenth Gate", {4, 3, 100});
}

void SidechainPump::clear() {
    phase_ = 0.0;
    bar_ = 4.0;
    rolled_ = false;
    lastGain_ = jumpGain_ = 1.0f;
    jumpLeft_ = 0;
    slew_.clear();
    depthSmooth_ = valueList[std::size_t(depth_)] / 100.0f;
    valueList[std::size_t(grIndex)] = 0.0f;
}

float SidechainPump::duck(double p, int curve, double r) {
    if (p < r) return float(p / r);
    const Shape& s = kShapes[std::clamp(curve, 0, 3)];
    if (p < s.start) return 1.0f;
    if (p >= s.end) return 0.0f;
    return 1.0f - std::pow(float(p - s.start) / (s.end - s.start), s.exponent);
}

void SidechainPump::setTransport(const Transport& t) noexcept {
    const bool rolls = followsSong(t);
    if (rolls) {
        const double bar = sync::barBeats(t);
        const double target = sync::beatsIntoCycle(t, bar);
        double off = target - phase_;
        if (bar == bar_) off -= std::round(off / bar) * bar;  // the nearer way round the bar
        if (rolled_ && bar == bar_ && std::fabs(off) <= kSlewBeats) {
            slew_.start(off, static_cast<unsigned>(kSlewSeconds * sampleRate));
        } else {
            if (rolled_) {
                // A relocation while the song rolled: the gain glides to the new place.
                jumpGain_ = lastGain_;
                jumpFrames_ = std::max(1, static_cast<int>(kRampSeconds * sampleRate));
                jumpLeft_ = jumpFrames_;
            }
            bar_ = bar;
            phase_ = target;
            slew_.clear();
        }
    }
    rolled_ = rolls;
}

void SidechainPump::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    const int rate = choiceIndex(valueList[std::size_t(rate_)], 4);
    const double cycle = rate == 0 ? bar_ : std::min(kBeats[rate], bar_);
    const int curve = choiceIndex(valueList[std::size_t(curve_)], 3);
    const float depth = valueList[std::size_t(depth_)] / 100.0f;
    const float c = float(dsp::onePoleCoefficient(0.02, sampleRate));
    const double increment = tempo / 60.0 / sampleRate;
    const double ramp = std::min(kRampSeconds / (cycle * 60.0 / tempo), kMaxRamp);

    float g = 1.0f;
    for (unsigned i = 0; i < frames; ++i) {
        depthSmooth_ += (depth - depthSmooth_) * c;
        g = 1.0f - depthSmooth_ * duck(std::fmod(phase_, cycle) / cycle, curve, ramp);
        if (jumpLeft_ > 0) g += (jumpGain_ - g) * float(jumpLeft_--) / float(jumpFrames_);
        for (unsigned ch = 0; ch < channels; ++ch) out[ch][i] = in[ch][i] * g;
        phase_ += increment + slew_.next();
        if (phase_ >= bar_) phase_ -= bar_;
        if (phase_ < 0.0) phase_ += bar_;
    }
    lastGain_ = g;
    valueList[std::size_t(grIndex)] = std::clamp(20.0f * std::log10(std::max(0.001f, g)), -30.0f, 0.0f);
}

void SidechainPump::settle() noexcept {
    Native::settle();
    depthSmooth_ = valueList[std::size_t(depth_)] / 100.0f;
}

}  // namespace zul::modules

#include "core/modules/space/tape_echo.h"

#include <cmath>
#include <numbers>

#include "core/engine/block_tanh.h"
#include "core/engine/dsp/biquad_lanes.h"
#include "core/modules/space/cookbook.h"
#include "core/modules/space/sine2.h"
#include "core/modules/space/time_fx.h"

namespace zul::nat {

using qor::BiquadLanes;
using qor::narrow;
using qor::roundToFloat;
using qor::widen;
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

}  // namespace

TapeEchoPro::TapeEchoPro() : EchoCommon({true, 7, 350, 45, 45, "WOW", 35, 28, 4.3, 12.0}) {}

void TapeEchoPro::clear() {
    EchoCommon::clear();
    for (Loop& l : loop_)
        for (qor::Biquad* b : {&l.tone, &l.highPass, &l.bump, &l.preEmphasis, &l.deEmphasis}) b->clear();
    seed_ = 12345u;
    holdCount_ = 0;
    held_ = drift_ = 0.0f;
    wowPhase_ = flutterPhase_ = 0.0;
}

void TapeEchoPro::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    if (frames == 0) return;
    const double fs = sampleRate;
    const double toneHz = 1800.0 * std::pow(5.5, valueList[iTone] / 100.0);
    for (Loop& l : loop_) {
        cookbookLowPass(l.tone, toneHz, fs, 2.0 * 0.55);
        cookbookHighPass(l.highPass, 110.0, fs, 2.0 * 0.6);
        cookbookPeaking(l.bump, 95.0, fs, 2.0 * 1.1, 1.1547819);
        cookbookHighShelf(l.preEmphasis, 3000.0, fs, 2.0 * 0.7, 1.4125376);
        cookbookHighShelf(l.deEmphasis, 3000.0, fs, 2.0 * 0.7, 0.70794576);
    }
    const double target = delayTarget();
    const double glide = 1.0 - std::exp(-1.0 / (0.25 * fs));
    const int holdLength = static_cast<int>(0.05 * fs);
    const float wow = valueList[iKnob5] / 100.0f;
    const float feedback = valueList[iFeedback] / 100.0f;

    // The two sides' loops run in the two lanes of one vector, each lane with
    // tickf's operations and roundings; wow and flutter share one sin2.
    BiquadLanes tone(loop_[0].tone, loop_[1].tone), highPass(loop_[0].highPass, loop_[1].highPass),
        bump(loop_[0].bump, loop_[1].bump), preEmphasis(loop_[0].preEmphasis, loop_[1].preEmphasis),
        deEmphasis(loop_[0].deEmphasis, loop_[1].deEmphasis);
    for (unsigned n = 0; n < frames; ++n) {
        const float x[2] = {in[0][n], channels >= 2 ? in[1][n] : in[0][n]};
        const double d = glideDelay(target, glide);
        wowPhase_ = advancePhase(wowPhase_, 0.55 / fs);
        flutterPhase_ = advancePhase(flutterPhase_, 6.3 / fs);
        if (holdCount_ >= 2) {
            --holdCount_;
        } else {
            seed_ = seed_ * 1664525u + 1013904223u;
            held_ = static_cast<float>(seed_ >> 9) * (1.0f / 4194304.0f) - 1.0f;
            holdCount_ = holdLength;
        }
        drift_ += (held_ - drift_) * 0.0005f;

        const Double2 wave = sin2(kTwoPi * Double2{wowPhase_, flutterPhase_});
        const double speed = 1.0 + wow * (0.0012 * drift_ + 0.0035 * wave[0] + 0.00035 * wave[1]);
        const double dL = d * speed;
        const double dR = dL * 1.0021;
        const float y[2] = {line[0].read(static_cast<float>(dL)), line[1].read(static_cast<float>(dR))};
        const float gd = duckGain(x[0], x[1]);

        // Past 100 % feedback the loop sustains itself, held by the saturator.
        const Double2 filtered = roundToFloat(bump.tick(roundToFloat(highPass.tick(roundToFloat(tone.tick(widen(y[0], y[1])))))));
        float v[2];
        narrow(filtered, v[0], v[1]);
        for (int s = 0; s < 2; ++s) v[s] = v[s] * feedback + x[s];
        float e[2];
        narrow(preEmphasis.tick(widen(v[0], v[1])), e[0], e[1]);
        const Double2 shaped = block::tanh2(widen(1.15f * e[0], 1.15f * e[1]));
        float u[2];
        narrow(shaped, u[0], u[1]);
        narrow(deEmphasis.tick(widen(u[0] / 1.15f, u[1] / 1.15f)), u[0], u[1]);
        line[0].write(u[0]);
        line[1].write(u[1]);
        emit(out, channels, n, gd, y[0], y[1]);
    }
    tone.store(loop_[0].tone, loop_[1].tone, true);
    highPass.store(loop_[0].highPass, loop_[1].highPass, true);
    bump.store(loop_[0].bump, loop_[1].bump, true);
    preEmphasis.store(loop_[0].preEmphasis, loop_[1].preEmphasis, true);
    deEmphasis.store(loop_[0].deEmphasis, loop_[1].deEmphasis, true);
}

}  // namespace zul::nat

/*
 * Sums the input to mono, saturates it and splits it into a high and a low band, each written to
 * its own delay line. Two rotors with separate speeds and phases then move a pair of read taps in
 * each line and weight them into left and right. Speeds and phases persist between run() calls, so
 * a change of SPEED is heard as a gradual glide; init() must size the lines before audio runs.
 */
#include "core/modules/space/rotary.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/modules/space/cookbook.h"
#include "core/modules/space/time_fx.h"

namespace zul::modules {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// One step of rotor inertia; k per 48 kHz sample, rising or falling.
double spin(double speed, double target, double kUp, double kDown, double rateScale) {
    // A one-pole glide: 1.5e-5 per sample at 48 kHz is a time constant of about 1.4 s, 8e-6 about
    // 2.6 s. The scale halves the step at 96 kHz, keeping the time the same.
    return speed + (speed < target ? kUp : kDown) * (target - speed) * rateScale;
}

}  // namespace

Rotary::Rotary() {
    iSpeed_ = addList("SPEED", {"Slow", "Fast"}, 0);
    iDrive_ = addKnob("DRIVE", 0, 100, 20, Unit::Percent);
    iSpread_ = addKnob("SPREAD", 0, 100, 80, Unit::Percent);
    mixIndex = addKnob("MIX", 0, 100, 100, Unit::Percent);
    addLevelMeter();
    preset("Default", {0, 20, 80, 100});
    preset("Fast Spin", {1, 30, 100, 100});
    preset("Overdriven Organ", {1, 70, 90, 100});
}

void Rotary::init() {
    // 20 ms, 964 samples at 48 kHz, leaves ample room over the longest read, the drum's 4.5 ms.
    const auto span = static_cast<std::size_t>(sampleRate * 0.02) + 4;
    horn_.allocate(span);
    drum_.allocate(span);
}

void Rotary::clear() {
    horn_.clear();
    drum_.clear();
    crossover_.clear();
    // Both start at the horn's slow speed; the drum settles through its inertia.
    hornSpeed_ = drumSpeed_ = 0.8;
    hornPhase_ = drumPhase_ = 0.0;
}

void Rotary::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    const double fs = sampleRate;
    cookbookLowPass(crossover_, std::min(0.45 * fs, 800.0), fs, 1.4);
    const bool fast = listIndex(valueList[iSpeed_], 1) == 1;
    const double hornTarget = fast ? 6.7 : 0.8;
    const double drumTarget = fast ? 5.8 : 0.66;
    const double rateScale = 48000.0 / fs;
    const float drive = 1.0f + 6.0f * valueList[iDrive_] / 100.0f;
    // Brings a full-scale input back to full scale at any DRIVE. The drive is at least 1, so the
    // divisor is never zero.
    const float driveNorm = 1.0f / std::tanh(drive);
    const float spread = valueList[iSpread_] / 100.0f;
    const float ms = static_cast<float>(fs * 0.001);

    for (unsigned n = 0; n < frames; ++n) {
        hornSpeed_ = spin(hornSpeed_, hornTarget, 1.5e-5, 8e-6, rateScale);
        drumSpeed_ = spin(drumSpeed_, drumTarget, 6e-6, 3e-6, rateScale);
        hornPhase_ = advancePhase(hornPhase_, hornSpeed_ / fs);
        drumPhase_ = advancePhase(drumPhase_, drumSpeed_ / fs);
        // The rotors have already turned by here, so they keep time even without channels.
        if (channels == 0) continue;

        float x = channels >= 2 ? (in[0][n] + in[1][n]) * 0.5f : in[0][n];
        x = std::tanh(drive * x) * driveNorm;
        const float lo = tickf(crossover_, x);
        // Taking the highs as the remainder makes the two bands add up to the driven input.
        horn_.write(x - lo);
        drum_.write(lo);

        const auto hornMod = static_cast<float>(std::sin(kTwoPi * hornPhase_)) * 0.8f * ms;
        const auto drumMod = static_cast<float>(std::sin(kTwoPi * drumPhase_)) * 0.5f * ms;
        // The taps swing in opposition, 3 ms plus and minus up to 0.8 ms, so one side rises in
        // pitch while the other falls.
        const float hornA = horn_.read(3.0f * ms + hornMod);
        const float hornB = horn_.read(3.0f * ms - hornMod);
        const float drumA = drum_.read(4.0f * ms + drumMod);
        const float drumB = drum_.read(4.0f * ms - drumMod);
        // The cosine puts the horn's loudness a quarter turn from its delay swing, so level peaks
        // where the delay passes its centre. The drum uses the sine for both.
        const float az = static_cast<float>(std::cos(kTwoPi * hornPhase_)) * 0.45f * spread;
        const float au = static_cast<float>(std::sin(kTwoPi * drumPhase_)) * 0.25f * spread;
        if (channels >= 2) {
            out[0][n] = hornA * (1.0f + az) + drumA * (1.0f + au);
            out[1][n] = hornB * (1.0f - az) + drumB * (1.0f - au);
        } else {
            out[0][n] = (hornA * (1.0f + az) + hornB * (1.0f - az) + drumA * (1.0f + au) + drumB * (1.0f - au)) * 0.5f;
        }
    }
}

void Rotary::followSong(double seconds) {
    // The rotors at the speed they settle at for SPEED.
    const bool fast = listIndex(valueList[iSpeed_], 1) == 1;
    // Set outright, without the glide, so that speed times song time gives the phase.
    hornSpeed_ = fast ? 6.7 : 0.8;
    drumSpeed_ = fast ? 5.8 : 0.66;
    hornPhase_ = frac(hornSpeed_ * seconds);
    drumPhase_ = frac(drumSpeed_ * seconds);
}

}  // namespace zul::modules

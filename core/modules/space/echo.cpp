/*
 * Renders the wet signal of four echo models in one loop: each frame reads both delay lines, emits
 * what was read under the duck gain, and writes the input plus filtered feedback. The models
 * differ in their row of defaults, their read taps and how their feedback is bounded or crossed.
 * Filters and gains are set once per call of run(), while the delay glides frame by frame.
 */
#include "core/modules/space/echo.h"

#include <cmath>
#include <numbers>

#include "core/engine/dsp/one_pole.h"
#include "core/modules/space/cookbook.h"
#include "core/modules/space/time_fx.h"

namespace zul::modules {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Maps anything outside 1..4 to Analog, which keeps the table index in row() within 0..3.
Echo::Model validModel(Echo::Model m) {
    const auto v = static_cast<int>(m);
    return v >= 1 && v <= 4 ? m : Echo::Model::Analog;
}

struct ModelRow {
    bool sync;
    float note, timeMs, feedback, tone, mod, mix;
    double toneBase, toneSpan;  // tone frequency = base x span^(TONE/100)
};
// Indexed by Model - 1: Analog, PingPong, Slap, Multi.
const ModelRow kModels[4] = {
    {true, 7, 350, 40, 35, 25, 28, 900.0, 5.0},
    {true, 8, 350, 40, 70, 0, 28, 2000.0, 9.0},
    {false, 7, 110, 10, 70, 0, 30, 2000.0, 9.0},
    {true, 7, 350, 40, 70, 0, 28, 2000.0, 9.0},
};

const ModelRow& row(Echo::Model m) { return kModels[static_cast<int>(validModel(m)) - 1]; }

}  // namespace

// The base is built before model_ exists, so row() checks the raw argument itself. Lines of 4.2 s
// hold the 4 s delay limit plus the modulation's swing.
Echo::Echo(Model model)
    : EchoCommon({row(model).sync, row(model).note, row(model).timeMs, row(model).feedback, row(model).tone, "MOD",
                  row(model).mod, row(model).mix, 4.2, 10.0}),
      model_(validModel(model)) {}

void Echo::clear() {
    EchoCommon::clear();
    for (int s = 0; s < 2; ++s) {
        tone_[s].clear();
        highPass_[s].clear();
    }
    phase_ = 0.0;
}

void Echo::setTempo(double bpm) {
    const double before = tempo;
    EchoCommon::setTempo(bpm);
    // An unchanged tempo, or a free-running delay, leaves the glide alone.
    if (tempo != before && valueList[iSync] >= 0.5f) snapDelay();
}

void Echo::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    if (frames == 0) return;
    const double fs = sampleRate;
    const ModelRow& m = row(model_);
    // Exponential, so equal knob steps are equal pitch steps: Analog at TONE 35 gives 900 x
    // 5^0.35, about 1580 Hz, and at 100 it gives 4500 Hz.
    const double toneHz = m.toneBase * std::pow(m.toneSpan, valueList[iTone] / 100.0);
    for (int s = 0; s < 2; ++s) {
        cookbookLowPass(tone_[s], toneHz, fs, 2.0 * 0.6);
        cookbookHighPass(highPass_[s], 60.0, fs, 2.0 * 0.6);
    }
    const double target = delayTarget();
    const double glide = dsp::onePoleCoefficient(0.15, fs);
    const float g = valueList[iFeedback] / 100.0f * (model_ == Model::Slap ? 0.5f : 1.0f);
    const float mod = valueList[iKnob5];
    // Peak swing in samples, 2 ms at full MOD: 25 % at 48 kHz is 24 samples.
    const double depth = mod / 100.0 * 0.002 * fs;

    for (unsigned n = 0; n < frames; ++n) {
        const float x[2] = {in[0][n], channels >= 2 ? in[1][n] : in[0][n]};
        const double d = glideDelay(target, glide);
        double o = 0.0;
        if (mod > 0.0f) {  // at 0 the phase stands still
            phase_ = advancePhase(phase_, 0.35 / fs);
            o = std::sin(kTwoPi * phase_) * depth;
        }
        const auto at = [this](int s, double distance) { return line[s].read(static_cast<float>(distance)); };
        float y[2];
        if (model_ == Model::Multi) {
            y[0] = 0.6f * at(0, d + o) + 0.5f * at(0, 0.75 * d) + 0.4f * at(0, 0.5 * d);
            y[1] = 0.6f * at(1, d + 0.9 * o) + 0.5f * at(1, 0.625 * d) + 0.4f * at(1, 0.375 * d);
        } else {
            // The right side swings 0.9 times as far, so the two sides drift apart slightly.
            y[0] = at(0, d + o);
            y[1] = at(1, d + 0.9 * o);
        }
        // The duck gain reaches the output but not the loop, so ducked echoes keep repeating at
        // their own level and return when the input falls.
        const float gd = duckGain(x[0], x[1]);

        float fb[2];
        // The filters sit in the feedback path, so the first repeat is unfiltered and each later
        // one passes them once more.
        for (int s = 0; s < 2; ++s) fb[s] = tickf(highPass_[s], tickf(tone_[s], y[s])) * g;
        switch (model_) {
            case Model::PingPong:
                // The mono input enters on the left and every repeat changes side.
                // loopLimit bounds the crossed loop above 100 % feedback.
                line[0].write((x[0] + x[1]) * 0.5f + loopLimit(fb[1]));
                line[1].write(loopLimit(fb[0]));
                break;
            case Model::Multi:
                // Three taps make the loop gain 1.5 x FEEDBACK; loopLimit bounds it.
                for (int s = 0; s < 2; ++s) line[s].write(x[s] + loopLimit(fb[s]));
                break;
            case Model::Slap:
                // Halved feedback keeps g at 0.55 or less even at 110 %, and this loop stays
                // linear.
                for (int s = 0; s < 2; ++s) line[s].write(x[s] + fb[s]);
                break;
            case Model::None:
            case Model::Analog:
                // Near zero the slope is 1, so quiet repeats pass unchanged; loud ones level off
                // at 1/1.2, about 0.83.
                for (int s = 0; s < 2; ++s) line[s].write(x[s] + std::tanh(1.2f * fb[s]) / 1.2f);
                break;
        }
        emit(out, channels, n, gd, y[0], y[1]);
    }
}

void Echo::followSong(double seconds) {
    phase_ = frac(0.35 * seconds);
}

}  // namespace zul::modules

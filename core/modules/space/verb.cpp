/*
 * Turns the input into a wet reverb signal. The mono sum passes the pre-delay, low cut and
 * diffusers, then enters eight delay lines whose outputs are mixed, scaled, damped and written
 * back in a loop. A table row per model supplies the control defaults and the line scale, while
 * branches in run() add the spring, shimmer and gate stages. init() sizes the memories from the
 * sample rate and has to precede run(); clear() resets the signal state, and followSong() moves
 * only the modulation phases.
 */
#include "core/modules/space/verb.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/engine/dsp/one_pole.h"
#include "core/engine/dsp/rate_scale.h"
#include "core/modules/space/cookbook.h"
#include "core/modules/space/time_fx.h"

namespace zul::modules {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// FDN line lengths in samples at 44.1 kHz, lines 0..7.
constexpr float kLineBase[8] = {1171, 1307, 1493, 1621, 1789, 1951, 2113, 2287};
// Input diffuser lengths at 44.1 kHz, in chain order (right side x 1.07).
constexpr int kDiffuser[4] = {142, 107, 379, 277};
constexpr int kSpringStage[6] = {11, 18, 25, 32, 39, 46};

// Also protects the table lookup in row(), whose index is the model's value minus 2.
Verb::Model validModel(Verb::Model m) {
    const auto v = static_cast<int>(m);
    return v >= 2 && v <= 7 ? m : Verb::Model::Chamber;
}

struct ModelRow {
    float preDelay, size, decay, decayMax, damp;
    const char* control;
    float controlMin, controlMax, controlDef;
    Unit controlUnit;
    float mix, scale;
};
// Indexed by Model - 2: Chamber, Cathedral, Ambience, Spring, Shimmer, Gated.
const ModelRow kModels[6] = {
    {8, 55, 1.6f, 10, 45, "MOD", 0, 100, 15, Unit::Percent, 25, 0.9f},
    {25, 100, 6.0f, 20, 45, "MOD", 0, 100, 30, Unit::Percent, 25, 2.0f},
    {8, 20, 0.5f, 10, 45, "MOD", 0, 100, 15, Unit::Percent, 30, 0.3f},
    {8, 50, 2.0f, 10, 30, "TWANG", 0, 100, 60, Unit::Percent, 25, 0.7f},
    {8, 85, 5.0f, 20, 45, "SHIMMER", 0, 100, 50, Unit::Percent, 25, 1.6f},
    {8, 50, 1.0f, 10, 45, "GATE", 50, 800, 250, Unit::Milliseconds, 25, 1.0f},
};

const ModelRow& row(Verb::Model m) { return kModels[static_cast<int>(validModel(m)) - 2]; }

// Passes on all of the row but scale, which run() reads itself.
VerbCommon::Controls controlsOf(Verb::Model m) {
    const ModelRow& r = row(m);
    return {r.preDelay, r.size,       r.decay,      r.decayMax,   r.damp,
            r.control,  r.controlMin, r.controlMax, r.controlDef, r.controlUnit, r.mix};
}

}  // namespace

Verb::Verb(Model model) : VerbCommon(controlsOf(model)), model_(validModel(model)) {}

void Verb::init() {
    const float fs = static_cast<float>(sampleRate);
    // The longest line, Cathedral at SIZE 100, is 2287 x 1.25 x 2.0 samples at 44.1 kHz, about
    // 0.13 s, which leaves room for the modulation.
    for (auto& line : lines_) line.allocate(static_cast<std::size_t>(0.25f * fs) + 4);
    // PRE-DELAY reaches 200 ms, so 0.21 s covers it.
    pre_.allocate(static_cast<std::size_t>(0.21f * fs) + 12);
    shimmer_.allocate(static_cast<std::size_t>(0.2f * fs) + 4);
    const float o = fs / 44100.0f;
    const float g = model_ == Model::Spring ? 0.7f : 0.62f;
    for (int i = 0; i < 4; ++i) {
        diffL_[i].setup(static_cast<int>(static_cast<float>(kDiffuser[i]) * o), g);
        // The right chain is about 7 % longer, so the same input leaves the two chains
        // differently: 142 becomes 151 at 44.1 kHz.
        diffR_[i].setup(static_cast<int>(static_cast<float>(kDiffuser[i]) * o * 1.07f), g);
    }
    for (int i = 0; i < 6; ++i) spring_[i].setup(static_cast<int>(static_cast<float>(kSpringStage[i]) * o), 0.62f);
    gateAttack_ = dsp::onePoleCoefficient(0.001f, fs);
    gateRelease_ = dsp::onePoleCoefficient(0.03f, fs);
    gateOpen_ = dsp::stepAtRate(0.01f, sampleRate);
    gateClose_ = dsp::stepAtRate(0.004f, sampleRate);
    modDepth_ = static_cast<float>(dsp::samplesAtRate(12.0, sampleRate));
}

void Verb::clear() {
    for (auto& line : lines_) line.clear();
    pre_.clear();
    shimmer_.clear();
    for (auto& ap : diffL_) ap.clear();
    for (auto& ap : diffR_) ap.clear();
    for (auto& ap : spring_) ap.clear();
    std::fill(std::begin(q_), std::end(q_), 0.0f);
    lowCutSection_.clear();
    // The gate starts shut and opens only when the input envelope passes its threshold.
    gateEnv_ = gateLevel_ = 0.0f;
    gateHold_ = 0;
    modPhase_ = 0.0;
    shimmerPhase_ = 0.0;
}

void Verb::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    const double fsD = sampleRate;
    const float fs = static_cast<float>(fsD);
    const ModelRow& r = row(model_);

    // Per chunk: line lengths, decay gains, damping, low cut and model controls.
    const float z = value(sizeIdx_) / 100.0f * 0.9f + 0.35f;
    // Gated ignores DECAY and holds the network at 3 s; the gate stage shapes the end of the
    // sound.
    const float decayTime = model_ == Model::Gated ? 3.0f : value(decayIdx_);
    float len[8], gain[8];
    for (int i = 0; i < 8; ++i) {
        len[i] = kLineBase[i] * fs / 44100.0f * z * r.scale;
        // The gain for one trip that adds up to -60 dB over decayTime. A 0.05 s line with a 1.6 s
        // decay makes 32 trips at about 0.806 each, and 0.806^32 is about 0.001.
        gain[i] = std::pow(10.0f, -3.0f * len[i] / (decayTime * fs));
    }
    // DAMP 0 gives 17500 Hz, 45 gives 10300 and 100 gives 1500. The limit of 0.49 fs below keeps
    // the cutoff under half the sample rate when that rate is low.
    float cutoff = (1.0f - value(dampIdx_) / 100.0f) * 16000.0f + 1500.0f;
    if (model_ == Model::Spring) cutoff = std::min(cutoff, 5000.0f);
    cutoff = std::max(5.0f, std::min(cutoff, 0.49f * fs));
    const float c = dsp::onePoleCoefficientAtHz(cutoff, fs);
    designLowCut(lowCutSection_);
    const bool modModel = model_ == Model::Chamber || model_ == Model::Cathedral || model_ == Model::Ambience;
    // The model's own knob has a different meaning and unit per model, so each reading is tied to
    // its model. Models without MOD get a fixed depth of 0.15.
    const float depth = modModel ? value(controlIdx_) / 100.0f : 0.15f;
    const float twang = model_ == Model::Spring ? value(controlIdx_) / 100.0f : 0.0f;
    const float shimmer = model_ == Model::Shimmer ? value(controlIdx_) / 100.0f : 0.0f;
    const long hold = model_ == Model::Gated ? static_cast<long>(value(controlIdx_) * 0.001f * fs) : 0;
    const float width = value(widthIdx_) / 100.0f;
    const float preDelay = preDelaySamples();
    const double shimmerCycle = 0.08 * fsD;

    // With one channel, in[0] is read twice and the average equals the input.
    const unsigned right = channels >= 2 ? 1 : 0;
    for (unsigned n = 0; n < frames; ++n) {
        pre_.write((in[0][n] + in[right][n]) * 0.5f);
        const float h = tickf(lowCutSection_, pre_.read(preDelay));

        float dL = h, dR = h;
        for (auto& ap : diffL_) dL = ap.process(dL);
        for (auto& ap : diffR_) dR = ap.process(dR);
        // Spring sends the left chain through six more all-passes and feeds the result to both
        // sides, replacing dR.
        if (model_ == Model::Spring) {
            for (auto& ap : spring_) dL = ap.process(dL);
            dR = dL;
        }

        modPhase_ += 0.7 / fsD;
        if (modPhase_ >= 1.0) modPhase_ -= 1.0;
        const float m = static_cast<float>(std::sin(kTwoPi * modPhase_)) * depth * modDepth_;

        float o[8];
        float sum = 0.0f;
        for (int i = 0; i < 8; ++i) {
            const float offset = i == 1 ? m : i == 5 ? -m : 0.0f;
            o[i] = lines_[i].read(len[i] + offset);
            sum += o[i];
        }
        // Subtracting a quarter of the sum from each output is a Householder reflection for eight
        // lines, and it preserves energy. An input of 1 on a single line becomes 0.75 there and
        // -0.25 on the other seven: 0.5625 + 7 x 0.0625 = 1. The decay therefore comes from the
        // gains and the damping, not from the mixing.
        const float s = 0.25f * sum;

        float sh = 0.0f;
        if (shimmer > 0.0f) {
            shimmer_.write((o[0] + o[3]) * 0.5f);
            shimmerPhase_ += 1.0 / shimmerCycle;
            if (shimmerPhase_ >= 1.0) shimmerPhase_ -= 1.0;
            // The second tap runs half a cycle apart, so when one tap jumps back at zero window
            // level the other is at its peak.
            const double phase2 = std::fmod(shimmerPhase_ + 0.5, 1.0);
            // Each tap's distance falls by one sample per sample over the
            // 80 ms cycle (an octave up); the half-sine window hides the jumps.
            const float tap2 = shimmer_.read(static_cast<float>(std::max(2.0, shimmerCycle * (1.0 - phase2))));
            const float tap1 = shimmer_.read(static_cast<float>(std::max(2.0, shimmerCycle * (1.0 - shimmerPhase_))));
            sh = (tap2 * static_cast<float>(std::sin(std::numbers::pi * phase2)) +
                  tap1 * static_cast<float>(std::sin(std::numbers::pi * shimmerPhase_))) *
                 shimmer * 0.45f;
        }

        for (int i = 0; i < 8; ++i) {
            // The decay gain is applied before the low-pass, so highs lose more on each trip than
            // gain[i] alone would take.
            q_[i] += (gain[i] * (o[i] - s) - q_[i]) * c;
            // Even lines take the left chain and odd lines the right, matching the split of the
            // outputs below.
            float inject = (i & 1) ? 0.35f * dR : 0.35f * dL;
            if (i == 2 || i == 6) inject += sh;
            lines_[i].write(q_[i] + inject);
        }

        float yL = 0.35f * (o[0] + o[2] + o[4] + o[6]);
        float yR = 0.35f * (o[1] + o[3] + o[5] + o[7]);
        if (twang > 0.0f) {
            yL += 0.3f * twang * (o[0] - o[1]);
            yR += 0.3f * twang * (o[2] - o[3]);
        }

        if (model_ == Model::Gated) {
            const float level = std::fabs(h);
            // The detector follows h, the filtered input after the pre-delay, not the tail, so a
            // long tail cannot hold its own gate open.
            gateEnv_ += (level - gateEnv_) * (level > gateEnv_ ? gateAttack_ : gateRelease_);
            if (gateEnv_ > 0.02f) gateHold_ = hold;
            // Taken before the decrement, so a hold of 12000 (250 ms at 48 kHz) keeps the gate
            // open for 12000 samples, counting the one that set it.
            const long k = gateHold_;
            if (k > 0) --gateHold_;
            const float target = k > 0 ? 1.0f : 0.0f;
            gateLevel_ += (target - gateLevel_) * (target > gateLevel_ ? gateOpen_ : gateClose_);
            yL *= 1.6f * gateLevel_;
            yR *= 1.6f * gateLevel_;
        }

        writeWidth(yL, yR, width, out, channels, n);
    }
}

void Verb::followSong(double seconds) {
    // The 0.7 Hz and 0.08 s here must match the increments in run(). At 2 s the modulation has
    // made 1.4 cycles, so its phase is 0.4.
    modPhase_ = frac(0.7 * seconds);
    shimmerPhase_ = frac(seconds / 0.08);
}

}  // namespace zul::modules

#include "core/modules/space/verb_pro.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "core/engine/dsp/one_pole.h"
#include "core/modules/space/cookbook.h"
#include "core/modules/space/sine2.h"
#include "core/modules/space/time_fx.h"

namespace zul::modules {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Line lengths in seconds at size 1, lines 0..7.
constexpr float kLineBase[8] = {0.0297f, 0.0371f, 0.0411f, 0.0437f, 0.0503f, 0.0571f, 0.0613f, 0.0683f};
// Early-reflection tap times in seconds at size 1, and the tap gains.
constexpr float kErTL[6] = {0.0071f, 0.0117f, 0.0193f, 0.0262f, 0.0347f, 0.0429f};
constexpr float kErTR[6] = {0.0089f, 0.0136f, 0.0211f, 0.0287f, 0.0368f, 0.0457f};
constexpr float kErGain[6] = {0.62f, -0.48f, 0.41f, -0.33f, 0.27f, -0.21f};
// Diffuser lengths at 48 kHz, in chain order (right side x 1.11).
constexpr int kDiffuser[4] = {142, 107, 379, 277};

struct ModelRow {
    VerbCommon::Controls controls;
    float sizeBase, sizeSpan;  // size target = base + span x SIZE / 100
    float crossover;           // Hz between the two decay bands
    float shelfA;              // output low shelf, cookbook A
    float modDepth;            // seconds of swing at MOD 100 %
    float erLevel;
};
const ModelRow kRoom = {{8, 35, 0.9f, 10, 45, "MOD", 0, 100, 15, Unit::Percent, 25}, 0.28f, 0.55f, 4500, 1.0f,
                        0.0004f, 0.55f};
const ModelRow kHall = {{25, 75, 2.6f, 10, 45, "MOD", 0, 100, 30, Unit::Percent, 25}, 0.75f, 1.0f, 3500, 1.0901845f,
                        0.0011f, 0.28f};

const ModelRow& row(bool hall) { return hall ? kHall : kRoom; }

// h = H8 o scaled by 1/sqrt(8), H8 the Sylvester-ordered Hadamard matrix
// (entry (-1)^popcount(r & c)), by three butterfly stages.
void hadamard8(const float* o, float* h) {
    std::copy(o, o + 8, h);
    for (int span = 1; span < 8; span <<= 1)
        for (int i = 0; i < 8; i += 2 * span)
            for (int j = i; j < i + span; ++j) {
                const float a = h[j], b = h[j + span];
                h[j] = a + b;
                h[j + span] = a - b;
            }
    for (int i = 0; i < 8; ++i) h[i] *= 0.35355338f;
}

}  // namespace

VerbPro::VerbPro(Model model) : VerbCommon(row(model == Model::Hall).controls), hall_(model == Model::Hall) {}

void VerbPro::init() {
    const float fs = static_cast<float>(sampleRate);
    for (auto& line : lines_) line.allocate(static_cast<std::size_t>(0.3f * fs) + 4);
    pre_.allocate(static_cast<std::size_t>(0.22f * fs) + 12);
    early_.allocate(static_cast<std::size_t>(0.12f * fs) + 4);
    const float o = fs / 48000.0f;
    for (int i = 0; i < 4; ++i) {
        diffL_[i].setup(static_cast<int>(static_cast<float>(kDiffuser[i]) * o), 0.68f);
        diffR_[i].setup(static_cast<int>(static_cast<float>(kDiffuser[i]) * o * 1.11f), 0.68f);
    }
}

void VerbPro::clear() {
    for (auto& line : lines_) line.clear();
    pre_.clear();
    early_.clear();
    for (auto& ap : diffL_) ap.clear();
    for (auto& ap : diffR_) ap.clear();
    std::fill(std::begin(q_), std::end(q_), 0.0f);
    lowCutSection_.clear();
    for (auto& s : shelf_) s.clear();
    std::fill(std::begin(phase_), std::end(phase_), 0.0);
    glidedSize_ = -1.0f;
}

void VerbPro::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    const double fsD = sampleRate;
    const float fs = static_cast<float>(fsD);
    const ModelRow& r = row(hall_);

    const float target = r.sizeBase + r.sizeSpan * value(sizeIdx_) / 100.0f;
    if (glidedSize_ < 0.0f) glidedSize_ = target;
    const float c = dsp::onePoleCoefficientAtHz(std::min(0.49f * fs, r.crossover), fs);
    designLowCut(lowCutSection_);
    for (auto& s : shelf_) cookbookLowShelf(s, std::min(250.0, 0.45 * fsD), fsD, 1.4, r.shelfA);
    const float glide = dsp::onePoleCoefficient(0.3f, fs);
    const float decay = value(decayIdx_);
    const float tLow = decay * fs;
    const float tHigh = std::max(0.08f, (1.0f - 0.75f * value(dampIdx_) / 100.0f) * decay) * fs;
    const float preDelay = preDelaySamples();
    const float swing = value(controlIdx_) / 100.0f * r.modDepth * fs;
    const float width = value(widthIdx_) / 100.0f;

    const unsigned right = channels >= 2 ? 1 : 0;
    const DelayRing::Tap preTap = pre_.tap(preDelay);
    Double2 step[4];  // oscillator increments, cycles per sample
    for (int j = 0; j < 8; ++j) step[j / 2][j % 2] = (0.13 + 0.07 * j) / fsD;
    Double2 phase[4];
    for (int j = 0; j < 8; ++j) phase[j / 2][j % 2] = phase_[j];

    // What follows from the glided size, made again only when it moves.
    float erSize = std::numeric_limits<float>::quiet_NaN(), lineSize = erSize;
    DelayRing::Tap erTapL[6], erTapR[6];
    float len[8], gLow[8], gHigh[8];

    // Sub-blocks short enough that no read of the network reaches a sample
    // written in the same one: the input stages, early reflections and
    // diffusers run over a sub-block first, the oscillators next, then the
    // network, so that no loop waits on another's per-sample chain.
    constexpr unsigned kSub = 32;
    float size[kSub], erL[kSub], erR[kSub], dL[kSub], dR[kSub], wobble[kSub][8];
    for (unsigned start = 0; start < frames; start += kSub) {
        const unsigned count = std::min(kSub, frames - start);
        for (unsigned i = 0; i < count; ++i) {
            const unsigned n = start + i;
            glidedSize_ += (target - glidedSize_) * glide;
            size[i] = glidedSize_;
            if (glidedSize_ != erSize) {
                erSize = glidedSize_;
                const float erScale = glidedSize_ * 1.6f * fs;
                for (int j = 0; j < 6; ++j) {
                    erTapL[j] = early_.tap(kErTL[j] * erScale);
                    erTapR[j] = early_.tap(kErTR[j] * erScale);
                }
            }
            pre_.write((in[0][n] + in[right][n]) * 0.5f);
            const float h = tickf(lowCutSection_, pre_.read(preTap));
            early_.write(h);
            float sumL = 0.0f, sumR = 0.0f;
            for (int j = 0; j < 6; ++j) {
                sumL += kErGain[j] * early_.read(erTapL[j]);
                sumR += kErGain[j] * early_.read(erTapR[j]);
            }
            erL[i] = sumL;
            erR[i] = sumR;
            float l = h + 0.5f * sumL;
            float r = h + 0.5f * sumR;
            for (auto& ap : diffL_) l = ap.process(l);
            for (auto& ap : diffR_) r = ap.process(r);
            dL[i] = l;
            dR[i] = r;
        }

        for (unsigned i = 0; i < count; ++i)
            for (int p = 0; p < 4; ++p) {
                phase[p] += step[p];
                phase[p] = phase[p] >= 1.0 ? phase[p] - 1.0 : phase[p];
                const Double2 wave = sin2(kTwoPi * phase[p]);
                wobble[i][2 * p] = swing * static_cast<float>(wave[0]);
                wobble[i][2 * p + 1] = swing * static_cast<float>(wave[1]);
            }

        for (unsigned i = 0; i < count; ++i) {
            if (size[i] != lineSize) {
                lineSize = size[i];
                for (int j = 0; j < 8; ++j) {
                    len[j] = lineSize * kLineBase[j] * fs;
                    gLow[j] = std::pow(10.0f, -3.0f * len[j] / tLow);
                    gHigh[j] = std::pow(10.0f, -3.0f * len[j] / tHigh);
                }
            }
            float o[8];
            for (int j = 0; j < 8; ++j) o[j] = lines_[j].read(len[j] + 2.0f + wobble[i][j]);
            float mixed[8];
            hadamard8(o, mixed);

            // Two-band decay: the low band (below the crossover) loses 60 dB in
            // DECAY, the high band in the DAMP-shortened time.
            for (int j = 0; j < 8; ++j) {
                q_[j] += (mixed[j] - q_[j]) * c;
                lines_[j].write(q_[j] * gLow[j] + (mixed[j] - q_[j]) * gHigh[j] + 0.4f * ((j & 1) ? dR[i] : dL[i]));
            }

            const float yL = tickf(shelf_[0], 0.42f * (o[0] - o[2] + o[4] - o[6]) + r.erLevel * erL[i]);
            const float yR = tickf(shelf_[1], 0.42f * (o[1] - o[3] + o[5] - o[7]) + r.erLevel * erR[i]);
            writeWidth(yL, yR, width, out, channels, start + i);
        }
    }
    for (int j = 0; j < 8; ++j) phase_[j] = phase[j / 2][j % 2];
}

void VerbPro::followSong(double seconds) {
    for (int j = 0; j < 8; ++j) phase_[j] = frac((0.13 + 0.07 * j) * seconds);
}

}  // namespace zul::modules

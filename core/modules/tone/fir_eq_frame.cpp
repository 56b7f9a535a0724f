/*
 * Prepares, clears and closes the sample frames of a two-channel FIR equaliser. After prepare,
 * each frame's swapDry and weigh calls come before its single endFrame. That call turns the
 * energies summed over the channels into one gain and moves the dry position they share.
 */
#include "core/modules/tone/fir_eq_frame.h"

#include <cmath>
#include <cstring>

#include "core/engine/dsp/one_pole.h"
#include "core/modules/tone/fir_pair.h"

namespace zul::modules {

void FirEqFrame::prepare(float sampleRate) {
    fs = sampleRate;
    fs2 = 2.0f * sampleRate;
    for (Channel& c : ch) {
        c.os.design(2);
        c.kDry.design(fs);
        c.kWet.design(fs);
    }
    // At 48 kHz this gives 1500 steps a second, so 30 ms spans 45 steps and knobK is about 0.022.
    knobK = static_cast<float>(dsp::onePoleCoefficient(0.03, fs / 32.0));
    loudness.prepare(fs);
    clear(true);
}

void FirEqFrame::clear(bool dry) {
    for (Channel& c : ch) {
        restart(c.os);
        c.kDry.clear();
        c.kWet.clear();
        if (dry) c.dry.fill(0.0f);
    }
    // Kept delays keep their position too, since rewinding it alone would break the 96-frame lag.
    if (dry) dryPos_ = 0;
    loudness.clear();
    dryEnergy_ = wetEnergy_ = 0.0f;
}

float FirEqFrame::endFrame(bool autoGain, float outputDb) {
    loudness.measure(std::sqrt(dryEnergy_), wetEnergy_, dryEnergy_);
    dryEnergy_ = wetEnergy_ = 0.0f;
    dryPos_ = dryPos_ + 1 == kLatency ? 0 : dryPos_ + 1;
    return gain_(loudness.gainDb(autoGain, outputDb));
}

void passThrough(const float* const* in, float* const* out, int channels, unsigned frames) {
    for (int c = 0; c < channels; ++c)
        if (out[c] != in[c]) std::memmove(out[c], in[c], frames * sizeof(float));
}

}  // namespace zul::modules

#include "core/engine/safety_limiter.h"

#include <algorithm>
#include <cmath>

#include "core/engine/block_math.h"
#include "core/engine/dsp/one_pole.h"

namespace zul {

void SafetyLimiter::prepare(double sampleRate) {
    n = static_cast<int>(std::clamp<long>(std::lround(0.0015 * sampleRate), 8, kLength - 1));
    attack = std::exp(-5.0f / static_cast<float>(n));
    release = static_cast<float>(dsp::onePoleDecay(0.08, sampleRate));
    reset();
}

void SafetyLimiter::reset() {
    line.fill(0.0f);
    queueHead = 0;
    queueSize = 0;
    frame = 0;
    pos = 0;
    gain = 1.0f;
}

void SafetyLimiter::pushNeed(float need) {
    while (queueSize > 0 && needs[(queueHead + queueSize - 1) & kMask] >= need) --queueSize;
    const unsigned back = (queueHead + queueSize) & kMask;
    needs[back] = need;
    needFrames[back] = frame;
    ++queueSize;
    const auto span = static_cast<std::uint32_t>(n);
    while (frame - needFrames[queueHead] >= span) {
        queueHead = (queueHead + 1) & kMask;
        --queueSize;
    }
}

bool SafetyLimiter::computeGains(float* const* io, unsigned width, unsigned at, unsigned m) {
    float loudest = 0.0f;
    for (unsigned c = 0; c < width; ++c) loudest = std::max(loudest, block::peak(io[c] + at, m));
    if (windowClear() && !(loudest > kCeiling)) {
        // Every need of these frames' windows is 1: the gain only releases
        // toward 1 (or already rests there), and the queue ends holding the
        // last frame's need of 1 alone.
        const bool steady = block::glideSettled(gain, 1.0f, 1.0f - (gain > 1.0f ? attack : release));
        if (!steady) {
            for (unsigned i = 0; i < m; ++i) {
                const float coeff = gain > 1.0f ? attack : release;
                gains[i] = gain += (1.0f - coeff) * (1.0f - gain);
            }
        }
        frame += m;
        needs[queueHead] = 1.0f;
        needFrames[queueHead] = frame - 1;
        queueSize = 1;
        return steady;
    }
    for (unsigned i = 0; i < m; ++i) {
        float frameLoudest = 0.0f;
        for (unsigned c = 0; c < width; ++c) frameLoudest = std::max(frameLoudest, std::fabs(io[c][at + i]));
        // The window starts full of needs of 1 after a reset, and every need
        // is at most 1, so the window's smallest need is also min(1, need).
        pushNeed(frameLoudest > kCeiling ? kCeiling / frameLoudest : 1.0f);
        const float need = windowNeed();
        const float coeff = gain > need ? attack : release;
        gains[i] = gain += (1.0f - coeff) * (need - gain);
        ++frame;
    }
    return false;
}

float SafetyLimiter::process(float* const* io, unsigned width, unsigned frames) {
    float peak = 0.0f;
    const unsigned readBack = static_cast<unsigned>(n - 1);
    // Slices short enough for the delay line to hold them beside the
    // samples they still read, and for `gains`.
    const unsigned slice = kLength - readBack;
    for (unsigned at = 0; at < frames;) {
        const unsigned m = std::min(frames - at, slice);
        const bool steady = computeGains(io, width, at, m);
        for (unsigned c = 0; c < width; ++c) {
            float* x = io[c] + at;
            block::ringDelay(line.data() + c * kLength, kMask, pos, x, x, m, readBack);
            // At rest (gain 1, every sample leaving the line within the
            // ceiling) the limiter is a pure delay.
            const float p = !steady        ? block::limit(x, m, block::GainPerSample{gains.data()}, kCeiling)
                            : gain == 1.0f ? block::peak(x, m)
                                           : block::limit(x, m, block::ConstantGain{gain}, kCeiling);
            peak = std::max(peak, p);
        }
        pos = (pos + m) & kMask;
        at += m;
    }
    return peak;
}

}  // namespace zul

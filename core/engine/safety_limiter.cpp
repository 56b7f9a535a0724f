#include "core/engine/safety_limiter.h"

#include <algorithm>
#include <cmath>

namespace zul {

void SafetyLimiter::prepare(double sampleRate) {
    n = static_cast<int>(std::clamp<long>(std::lround(0.0015 * sampleRate), 8, kLength - 1));
    attack = std::exp(-5.0f / static_cast<float>(n));
    release = static_cast<float>(std::exp(-1.0 / (0.08 * sampleRate)));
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

float SafetyLimiter::process(float* const* io, unsigned width, unsigned frames) {
    float peak = 0.0f;
    const unsigned readBack = static_cast<unsigned>(n - 1);
    for (unsigned i = 0; i < frames; ++i) {
        float loudest = 0.0f;
        for (unsigned c = 0; c < width; ++c) loudest = std::max(loudest, std::fabs(io[c][i]));
        // The window starts full of needs of 1 after a reset, and every need
        // is at most 1, so the window's smallest need is also min(1, need).
        pushNeed(loudest > kCeiling ? kCeiling / loudest : 1.0f);
        const float need = windowNeed();
        const float coeff = gain > need ? attack : release;
        gain += (1.0f - coeff) * (need - gain);
        const unsigned readPos = (pos - readBack) & kMask;
        for (unsigned c = 0; c < width; ++c) {
            line[c * kLength + pos] = io[c][i];
            const float y = std::clamp(line[c * kLength + readPos] * gain, -kCeiling, kCeiling);
            io[c][i] = y;
            peak = std::max(peak, std::fabs(y));
        }
        pos = (pos + 1) & kMask;
        ++frame;
    }
    return peak;
}

}  // namespace zul

#pragma once
// Tape echo ("DLY_TAPE"): a stereo echo whose playback speed wanders (wow,
// flutter, smoothed random drift) and whose record path saturates between
// tape-style pre- and de-emphasis; every repeat loses lows and highs and
// gains a head bump. Produces the wet signal; the base blends it by MIX.
#include <cstdint>
#include <limits>

#include "core/engine/dsp/biquad.h"
#include "core/modules/space/echo_common.h"

namespace zul::modules {

class TapeEchoPro : public EchoCommon {
public:
    TapeEchoPro();

    void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;
    void clear() override;
    // The modulation's phases where a run from the song's start would have them.
    void followSong(double seconds) override;

    // Runs the baseline (SSE2) path even where the CPU has AVX2; both give
    // the same bits. For tests.
    static bool forceBaseline;

private:
    // The loop for vectors of W doubles: 2 is the baseline, 4 the AVX2 path
    // (runAvx2), the same operations per value in the same order.
    template <int W>
    [[gnu::always_inline]] void render(const float* const* in, float* const* out, unsigned channels, unsigned frames);
    void runAvx2(const float* const* in, float* const* out, unsigned channels, unsigned frames);
    // Loop filters of one side, in signal order.
    struct Loop {
        dsp::Biquad tone, highPass, bump, preEmphasis, deEmphasis;
    };

    Loop loop_[2];
    // The tone frequency and rate the loop filters were designed for (NaN: none).
    double designedTone_ = std::numeric_limits<double>::quiet_NaN();
    double designedRate_ = std::numeric_limits<double>::quiet_NaN();
    double wowPhase_ = 0.0, flutterPhase_ = 0.0;  // cycles
    std::uint32_t seed_ = 12345u;
    int holdCount_ = 0;  // samples left before a new drift value
    float held_ = 0.0f, drift_ = 0.0f;
};

}  // namespace zul::modules

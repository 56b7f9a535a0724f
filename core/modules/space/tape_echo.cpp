/*
 * Holds the tape echo's state handling and picks the vector width of its loop, which lives in a
 * shared template. run() chooses between the two builds on each call, and both continue from the
 * same members, which clear() resets and followSong() places at a song position.
 */
#include "core/modules/space/tape_echo.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/engine/beat_sync.h"
#include "core/engine/cpu_features.h"
#include "core/modules/space/tape_echo_render.h"
#include "core/modules/space/time_fx.h"

namespace zul::modules {

TapeEchoPro::TapeEchoPro() : EchoCommon({true, 7, 350, 45, 45, "WOW", 35, 28, 4.3, 12.0}) {}

void TapeEchoPro::clear() {
    EchoCommon::clear();
    for (Loop& l : loop_)
        for (dsp::Biquad* b : {&l.tone, &l.highPass, &l.bump, &l.preEmphasis, &l.deEmphasis}) b->clear();
    seed_ = 12345u;
    holdCount_ = 0;
    held_ = drift_ = 0.0f;
    wowPhase_ = flutterPhase_ = 0.0;
}

bool TapeEchoPro::forceBaseline = false;

void TapeEchoPro::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    if (frames == 0) return;
#if defined(__x86_64__)
    if (!forceBaseline && cpu::hasAvx2Fma()) {
        runAvx2(in, out, channels, frames);
        return;
    }
#endif
    render<2>(in, out, channels, frames);
}


void TapeEchoPro::followSong(double seconds) {
    wowPhase_ = frac(0.55 * seconds);
    flutterPhase_ = frac(6.3 * seconds);
    // The drift's random values as a run from the song's start draws them,
    // one every 50 ms; its glide starts at the one in force.
    const auto frames = static_cast<std::int64_t>(std::round(seconds * sampleRate));
    // At least 1, since it divides below.
    const std::int64_t hold = std::max<std::int64_t>(1, static_cast<std::int64_t>(0.05 * sampleRate));
    // The first value is drawn at frame 0, hence the extra one: at 48 kHz a hold is 2400 frames,
    // so frame 6000 has seen 3 draws and has 1200 frames left.
    const std::int64_t draws = frames >= 0 ? frames / hold + 1 : 0;
    seed_ = sync::lcgAfter(12345u, static_cast<std::uint64_t>(draws));
    // The top 23 bits scaled by 2^-22 span 0 to just under 2, so the value lies in [-1, 1).
    held_ = draws > 0 ? static_cast<float>(seed_ >> 9) * (1.0f / 4194304.0f) - 1.0f : 0.0f;
    drift_ = held_;
    holdCount_ = draws > 0 ? static_cast<int>(hold - frames % hold) : 0;
}

}  // namespace zul::modules

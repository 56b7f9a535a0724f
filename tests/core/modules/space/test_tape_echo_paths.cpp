// Tape echo ("DLY_TAPE"): the AVX2 loop, chosen at run time where the CPU
// has it (it fuses multiply-adds and saturates in single precision), stays
// within -100 dB relative RMS of the baseline loop's output: every preset and
// a hot, fast-wobbling setting past full feedback, two rates, mono and
// stereo, even and ragged blocks, controls moved while running, and a run
// long enough that the lines' writes wrap round their rings' end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <vector>

#include "core/engine/flush_to_zero.h"
#include "core/modules/space/tape_echo.h"
#include "time_test_util.h"

namespace {

using namespace zul::test::timefx;
using zul::test::space::applyPreset;

// Noise in bursts: loud enough to drive the saturation hard, with quiet
// stretches where it works near zero, and silence at the end.
Stereo burstyNoise(std::size_t n, double fs) {
    Stereo s(n);
    std::uint32_t seed = 2024u;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
    };
    const auto period = static_cast<std::size_t>(0.2 * fs);
    for (std::size_t i = 0; i < n; ++i) {
        const float level = i > n * 4 / 5 ? 0.0f : (i / period) % 3 == 0 ? 2.5f : 0.02f;
        s.l[i] = level * next();
        s.r[i] = 0.6f * level * next();
    }
    return s;
}

struct Setting {
    int preset;  // index of a factory preset, or -1 for the hot setting
    double fs;
    unsigned channels;
    bool ragged;  // blocks of 1, 17, 250, 4096, ... instead of 512
    double seconds = 1.5;
};

Stereo render(const Setting& c, bool baseline) {
    zul::modules::TapeEchoPro::forceBaseline = baseline;
    auto m = make("DLY_TAPE", c.fs, c.channels);
    if (c.preset >= 0) {
        applyPreset(*m, m->presets()[static_cast<std::size_t>(c.preset)]);
    } else {
        set(*m, "SYNC", 0);
        set(*m, "TIME", 60);
        set(*m, "FEEDBACK", 110);
        set(*m, "TONE", 100);
        set(*m, "WOW", 100);
        set(*m, "DUCK", 60);
    }
    m->reset();
    Stereo s = burstyNoise(static_cast<std::size_t>(c.seconds * c.fs), c.fs);
    static const unsigned kRagged[] = {1, 17, 250, 4096, 3, 31, 33, 64, 5};
    std::size_t start = 0;
    for (unsigned k = 0; start < s.size(); ++k) {
        if (k == 40) set(*m, "TONE", 20);
        if (k == 70) set(*m, "TIME", 300);
        const unsigned block = c.ragged ? kRagged[k % std::size(kRagged)] : 512u;
        const auto n = static_cast<unsigned>(std::min<std::size_t>(block, s.size() - start));
        float* ch[2] = {s.l.data() + start, s.r.data() + start};
        const zul::FlushToZeroScope ftz;
        m->process(ch, ch, c.channels, n);
        start += n;
    }
    zul::modules::TapeEchoPro::forceBaseline = false;
    return s;
}

// RMS of a − b over the RMS of b, both channels, in dB.
double relativeDb(const Stereo& a, const Stereo& b) {
    double diff = 0.0, energy = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        diff += (static_cast<double>(a.l[i]) - b.l[i]) * (static_cast<double>(a.l[i]) - b.l[i]) +
                (static_cast<double>(a.r[i]) - b.r[i]) * (static_cast<double>(a.r[i]) - b.r[i]);
        energy += static_cast<double>(b.l[i]) * b.l[i] + static_cast<double>(b.r[i]) * b.r[i];
    }
    return diff > 0.0 ? 10.0 * std::log10(diff / energy) : -400.0;
}

TEST(TapeEchoPaths, WideLoopWithinMinus100DbOfBaseline) {
    if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma"))
        GTEST_SKIP() << "no AVX2 with FMA: only the baseline loop runs";
    const auto presets = static_cast<int>(make("DLY_TAPE")->presets().size());
    std::vector<Setting> settings;
    for (int p = -1; p < presets; ++p) settings.push_back({p, 48000.0, 2, false});
    settings.push_back({-1, 44100.0, 2, true});
    settings.push_back({-1, 96000.0, 1, true});
    settings.push_back({0, 96000.0, 2, true});
    settings.push_back({1, 44100.0, 1, false});
    // Past the 2^18 samples of a line's ring at 44.1 kHz.
    settings.push_back({-1, 44100.0, 2, true, 7.0});
    double worst = -400.0;
    for (const Setting& c : settings) {
        SCOPED_TRACE(testing::Message() << "preset " << c.preset << ", " << c.fs << " Hz, " << c.channels
                                        << " channels, " << (c.ragged ? "ragged" : "512") << " blocks, " << c.seconds << " s");
        const Stereo wide = render(c, false), base = render(c, true);
        const double db = relativeDb(wide, base);
        worst = std::max(worst, db);
        EXPECT_LE(db, -100.0);
    }
    std::printf("DLY_TAPE AVX2 loop against the baseline: worst %.1f dB\n", worst);
}

}  // namespace

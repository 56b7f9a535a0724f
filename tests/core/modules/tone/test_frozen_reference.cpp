// The tape machine, the distortion pedal and the ladder filter against frozen
// copies of their earlier, slower versions (tests/core/modules/tone/frozen):
// at the values of a new slot and at every factory preset, in stereo at 44.1,
// 48 and 96 kHz and in mono at 48 kHz, on noise at -12 dBFS RMS, a quiet
// stretch at -40 dBFS, a hot one at 0 dBFS and silence for the tails, the
// difference between the two outputs stays below -90 dB of the frozen
// output's RMS. Faster solvers and approximations in these modules are held
// to that bound rather than to bit-exactness.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/engine/flush_to_zero.h"
#include "core/engine/hosted.h"
#include "frozen/frozen_drive_pro.h"
#include "frozen/frozen_ladder.h"
#include "frozen/frozen_tapqor.h"
#include "module_harness.h"

namespace {

using namespace zul::test;

constexpr double kBoundDb = -90.0;

struct Case {
    const char* key;
    std::unique_ptr<zul::Module> (*frozen)();
};

const Case kCases[] = {
    {"SAT_TAPE", [] { return zul::hosted<zulm_tapqor_frozen::Tapqor>(); }},
    {"DRV_DIST",
     []() -> std::unique_ptr<zul::Module> {
         return std::make_unique<zul::nat::frozen::DrivePro>(zul::nat::frozen::DrivePro::Model::Dist);
     }},
    {"FILTER_LADDER", []() -> std::unique_ptr<zul::Module> { return std::make_unique<zul::nat::frozen::LadderPro>(); }},
};

struct Config {
    unsigned rate, channels;
};
constexpr Config kConfigs[] = {{44100, 2}, {48000, 2}, {96000, 2}, {48000, 1}};

// Uniform xorshift32 noise in [-1, 1).
std::vector<float> input(unsigned rate, unsigned channel) {
    struct Stretch {
        double end, rmsDb;
    };
    constexpr Stretch kStretches[] = {{0.2, -12.0}, {0.25, -40.0}, {0.3, 0.0}, {0.4, -200.0}};
    std::uint32_t state = 0x2545F491u + 977u * channel;
    std::vector<float> x;
    for (const Stretch& s : kStretches) {
        const float gain = static_cast<float>(std::sqrt(3.0) * std::pow(10.0, s.rmsDb / 20.0));
        while (x.size() < static_cast<std::size_t>(s.end * rate)) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            x.push_back(s.rmsDb < -150.0 ? 0.0f : gain * (static_cast<float>(state) / 2147483648.0f - 1.0f));
        }
    }
    return x;
}

// The values of a new slot, then the preset's (-1: none).
void applySetting(zul::Module& m, int preset) {
    const auto& params = m.params();
    for (std::size_t i = 0; i < params.size(); ++i)
        if (!params[i].isMeter) m.setParam(static_cast<int>(i), params[i].def);
    if (preset < 0) return;
    const auto& values = m.presets()[static_cast<std::size_t>(preset)].values;
    for (std::size_t i = 0; i < params.size() && i < values.size(); ++i)
        if (!params[i].isMeter && !params[i].noPreset) m.setParam(static_cast<int>(i), values[i]);
}

std::vector<std::vector<float>> render(zul::Module& m, int preset, const Config& cfg) {
    applySetting(m, preset);
    m.setTempo(120.0);
    m.setOffline(false);
    m.prepare(cfg.rate, 4096, cfg.channels);
    m.reset();
    std::vector<std::vector<float>> x;
    for (unsigned c = 0; c < cfg.channels; ++c) x.push_back(input(cfg.rate, c));
    const std::size_t frames = x[0].size();
    // Blocks of 512 with one odd block and single frames in between.
    const unsigned lengths[] = {512, 512, 77, 1, 1, 512, 300};
    float* io[2] = {};
    for (std::size_t done = 0, next = 0; done < frames; next = (next + 1) % std::size(lengths)) {
        const unsigned n = static_cast<unsigned>(std::min<std::size_t>(lengths[next], frames - done));
        for (unsigned c = 0; c < cfg.channels; ++c) io[c] = x[c].data() + done;
        const zul::FlushToZeroScope ftz;
        m.process(io, io, cfg.channels, n);
        done += n;
    }
    return x;
}

TEST(FrozenReference, EveryPresetWithinMinus90DbOfTheFrozenVersion) {
    for (const Case& c : kCases) {
        const int presets = static_cast<int>(makeTone(c.key)->presets().size());
        for (int p = -1; p < presets; ++p) {
            double worstDb = -400.0;
            for (const Config& cfg : kConfigs) {
                const auto now = makeTone(c.key);
                const auto frozen = c.frozen();
                ASSERT_EQ(now->params().size(), frozen->params().size());
                ASSERT_EQ(now->latencySeconds(), frozen->latencySeconds());
                const auto a = render(*now, p, cfg);
                const auto b = render(*frozen, p, cfg);
                double diff = 0.0, energy = 0.0;
                for (unsigned ch = 0; ch < cfg.channels; ++ch)
                    for (std::size_t i = 0; i < a[ch].size(); ++i) {
                        const double d = static_cast<double>(a[ch][i]) - b[ch][i];
                        diff += d * d;
                        energy += static_cast<double>(b[ch][i]) * b[ch][i];
                    }
                ASSERT_GT(energy, 0.0);
                const double db = diff > 0.0 ? 10.0 * std::log10(diff / energy) : -400.0;
                worstDb = std::max(worstDb, db);
                EXPECT_LT(db, kBoundDb) << c.key << " preset " << p << " at " << cfg.rate << " Hz, "
                                        << cfg.channels << " channels";
            }
            const std::string name = p < 0 ? "new slot" : makeTone(c.key)->presets()[static_cast<std::size_t>(p)].name;
            std::printf("%-14s %-18s %7.1f dB\n", c.key, name.c_str(), worstDb);
        }
    }
}

}  // namespace

// Modules held to frozen copies of their earlier, slower versions
// (tests/core/modules/tone/frozen) rather than bit for bit, at the values of
// a new slot and at every factory preset, on noise at -12 dBFS RMS, a quiet
// stretch at -40 dBFS, a hot one at 0 dBFS and silence for the tails:
// - the distortion pedal and the ladder filter, in stereo at 44.1, 48 and
//   96 kHz and in mono at 48 kHz: the difference between the two outputs
//   stays below -90 dB of the frozen output's RMS;
// - the tape machine, in stereo at 44.1, 48 and 96 kHz: against the frozen
//   model with its hysteresis at eight times the substeps (a converged
//   solution of the same model), its difference is no larger than that of
//   the midpoint solver the tape machine had before (kConvergedBounds), so a
//   cheaper solver must also be at least as accurate.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/engine/flush_to_zero.h"
#include "core/engine/hosted.h"
#include "frozen/frozen_drive_pro.h"
#include "frozen/frozen_ladder.h"
#include "frozen/frozen_sat_tape.h"
#include "module_harness.h"

namespace {

using namespace zul::test;

constexpr double kBoundDb = -90.0;

struct Case {
    const char* key;
    std::unique_ptr<zul::Module> (*frozen)();
};

const Case kCases[] = {
    {"DRV_DIST",
     []() -> std::unique_ptr<zul::Module> {
         return std::make_unique<zul::modules::frozen::DrivePro>(zul::modules::frozen::DrivePro::Model::Dist);
     }},
    {"FILTER_LADDER", []() -> std::unique_ptr<zul::Module> { return std::make_unique<zul::modules::frozen::LadderPro>(); }},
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

// The frozen tape machine with its hysteresis at eight times the substeps.
class ConvergedTapqor : public zul::modules::frozen::sat_tape::Tapqor {
public:
    ConvergedTapqor(zul::stub::ComponentInstanceRecord* instance, const zul::stub::AudioComponentDescription& description)
        : Tapqor(instance, description) {
        core_.setSubstepFactor(8);
    }
};

// The RMS of a − b over the RMS of b, in dB.
double relativeDb(const std::vector<std::vector<float>>& a, const std::vector<std::vector<float>>& b) {
    double diff = 0.0, energy = 0.0;
    for (std::size_t ch = 0; ch < a.size(); ++ch)
        for (std::size_t i = 0; i < a[ch].size(); ++i) {
            const double d = static_cast<double>(a[ch][i]) - b[ch][i];
            diff += d * d;
            energy += static_cast<double>(b[ch][i]) * b[ch][i];
        }
    return diff > 0.0 ? 10.0 * std::log10(diff / energy) : -400.0;
}

// How far the midpoint solver's output lay from the converged one, at
// 44.1, 48 and 96 kHz, for the new slot and then each preset in order.
constexpr Config kConvergedConfigs[] = {{44100, 2}, {48000, 2}, {96000, 2}};
constexpr double kConvergedBounds[][3] = {
    {-78.6, -78.8, -78.1},  // new slot
    {-78.6, -78.8, -78.1},  // Default
    {-79.2, -80.0, -82.2},  // Warm Drums
    {-79.7, -79.7, -78.9},  // Mix Bus Glue
    {-82.5, -82.2, -81.5},  // Mastering Gloss
    {-79.8, -79.7, -79.0},  // Vocal Warmth
    {-80.3, -81.0, -82.1},  // Bass Thump
    {-65.2, -66.9, -79.8},  // Lo-Fi Cassette
    {-77.4, -78.7, -82.1},  // Hot Tape Smash
};

TEST(FrozenReference, TapeMachineAtLeastAsCloseToTheConvergedSolutionAsBefore) {
    const int presets = static_cast<int>(makeTone("SAT_TAPE")->presets().size());
    ASSERT_EQ(static_cast<std::size_t>(presets + 1), std::size(kConvergedBounds)) << "presets changed";
    // Cases on a few threads (the converged renders are slow).
    constexpr int kRates = static_cast<int>(std::size(kConvergedConfigs));
    const int cases = (presets + 1) * kRates;
    std::vector<double> db(static_cast<std::size_t>(cases));
    std::atomic<int> next{0};
    const auto work = [&] {
        for (int i; (i = next++) < cases;) {
            const int p = i / kRates - 1;
            const Config& cfg = kConvergedConfigs[i % kRates];
            const auto now = makeTone("SAT_TAPE");
            const auto converged = zul::hosted<ConvergedTapqor>();
            db[static_cast<std::size_t>(i)] = relativeDb(render(*now, p, cfg), render(*converged, p, cfg));
        }
    };
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) workers.emplace_back(work);
    for (std::thread& t : workers) t.join();
    for (int i = 0; i < cases; ++i) {
        const int p = i / kRates - 1;
        const double bound = kConvergedBounds[p + 1][i % kRates];
        const std::string name = p < 0 ? "new slot" : makeTone("SAT_TAPE")->presets()[static_cast<std::size_t>(p)].name;
        EXPECT_LE(db[static_cast<std::size_t>(i)], bound)
            << name << " at " << kConvergedConfigs[i % kRates].rate << " Hz";
        if (i % kRates == kRates - 1)
            std::printf("SAT_TAPE       %-18s %7.1f %7.1f %7.1f dB (before %5.1f %5.1f %5.1f)\n", name.c_str(),
                        db[static_cast<std::size_t>(i - 2)], db[static_cast<std::size_t>(i - 1)],
                        db[static_cast<std::size_t>(i)], kConvergedBounds[p + 1][0], kConvergedBounds[p + 1][1],
                        kConvergedBounds[p + 1][2]);
    }
}

}  // namespace

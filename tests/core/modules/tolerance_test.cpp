// The mastering limiter, the opto compressor and the tape echo against
// frozen copies of their earlier versions (tests/core/modules/frozen), which
// they may leave by at most -100 dB relative RMS: at the values of a new slot,
// at every factory preset and at a few settings of their own (the limiter
// driven 12 dB into its ceiling), at 44.1, 48 and 96 kHz, in stereo and mono, in
// several schedules of block lengths and with a setting recalled while
// running, on noise at -12 dBFS RMS, a quiet stretch, a hot one and silence.
// Each runs in the plain build and, where the processor has AVX2 and FMA, in
// the build for such processors (which may use fused multiply-adds), against
// the frozen copy's plain build.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/engine/flush_to_zero.h"
#include "core/engine/hosted.h"
#include "core/engine/native.h"
#include "core/modules/dynamics/clean_limiter.h"
#include "core/modules/dynamics/comp_opto.h"
#include "core/modules/factories.h"
#include "core/modules/space/tape_echo.h"
#include "frozen/frozen_mst_limiter.h"
#include "frozen/frozen_comp_opto.h"
#include "frozen/frozen_tape_echo.h"

namespace zul {
namespace {

constexpr double kBoundDb = -100.0;

// Chooses the plain or the AVX2 build of the live modules and of the frozen
// copies (read when a module is prepared); back to the default on leaving.
class Builds {
public:
    Builds(bool livePlain, bool frozenPlain) {
        set(livePlain, frozenPlain);
    }
    ~Builds() { set(false, false); }

private:
    static void set(bool livePlain, bool frozenPlain) {
        modules::dyn::QorCleanLimiter::forceBaselineKernels(livePlain);
        modules::comp_opto::dsp::OptqorDSP::forceBaseline = livePlain;
        modules::TapeEchoPro::forceBaseline = livePlain;
        modules::frozen::QorCleanLimiter::forceBaselineKernels(frozenPlain);
        modules::frozen::comp_opto::dsp::OptqorDSP::forceBaseline = frozenPlain;
        modules::frozen::TapeEchoPro::forceBaseline = frozenPlain;
    }
};

// A setting beyond the presets: values over those of a new slot.
using Values = std::vector<std::pair<const char*, float>>;

struct Case {
    const char* key;
    std::function<std::unique_ptr<Module>()> frozen;
    std::vector<Values> more;
};

const Case kCases[] = {
    // Also driven 12 dB into the ceiling, true peak off and on.
    {"MST_LIMITER",
     [] { return hosted<modules::frozen::mst_limiter::Limqor>(); },
     {{{"PUSH", 12.0f}, {"TRUE PEAK", 0.0f}}, {{"PUSH", 12.0f}, {"TRUE PEAK", 1.0f}}}},
    {"COMP_OPTO", [] { return hosted<modules::frozen::comp_opto::Optqor>(); }, {}},
    {"DLY_TAPE", []() -> std::unique_ptr<Module> { return std::make_unique<modules::frozen::TapeEchoPro>(); }, {}},
};

struct Config {
    unsigned rate, channels;
    std::vector<unsigned> blocks;  // lengths, cycling
    bool recall;                   // starts at another setting and recalls this one while running
};
const Config kConfigs[] = {
    {44100, 2, {512}, false},       {48000, 2, {64, 129, 1, 700, 33}, true},
    {96000, 2, {4096, 17, 2048}, false}, {48000, 1, {512}, true},
    {44100, 1, {17}, false},        {96000, 2, {1}, true},
};

std::vector<float> input(unsigned rate, unsigned channel) {
    struct Stretch {
        double end, rmsDb;
    };
    constexpr Stretch kStretches[] = {{0.2, -12.0}, {0.25, -40.0}, {0.3, 0.0}, {0.45, -200.0}};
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

// The values of a new slot, then the preset's (-1: none; from the number of
// presets on, the case's settings beyond them).
void applySetting(Module& m, int preset, const Case& c) {
    const auto& params = m.params();
    for (std::size_t i = 0; i < params.size(); ++i)
        if (!params[i].isMeter) m.setParam(static_cast<int>(i), params[i].def);
    if (preset < 0) return;
    const int presets = static_cast<int>(m.presets().size());
    if (preset >= presets) {
        for (const auto& [name, value] : c.more[static_cast<std::size_t>(preset - presets)])
            for (std::size_t i = 0; i < params.size(); ++i)
                if (params[i].name == name) m.setParam(static_cast<int>(i), value);
        return;
    }
    const auto& values = m.presets()[static_cast<std::size_t>(preset)].values;
    for (std::size_t i = 0; i < params.size() && i < values.size(); ++i)
        if (!params[i].isMeter && !params[i].noPreset) m.setParam(static_cast<int>(i), values[i]);
}

std::vector<std::vector<float>> render(Module& m, int preset, const Config& cfg, const Case& c) {
    const int start = cfg.recall ? (preset >= 0 ? -1 : static_cast<int>(m.presets().size()) - 1) : preset;
    applySetting(m, start, c);
    m.setTempo(120.0);
    m.setOffline(false);
    m.prepare(cfg.rate, 4096, cfg.channels);
    m.reset();
    std::vector<std::vector<float>> x;
    for (unsigned c = 0; c < cfg.channels; ++c) x.push_back(input(cfg.rate, c));
    const std::size_t frames = x[0].size(), recallAt = cfg.recall ? cfg.rate / 20 : frames;
    float* io[2] = {};
    bool recalled = false;
    for (std::size_t done = 0, next = 0; done < frames; next = (next + 1) % cfg.blocks.size()) {
        if (done >= recallAt && !recalled) {
            applySetting(m, preset, c);
            recalled = true;
        }
        const unsigned n = static_cast<unsigned>(std::min<std::size_t>(cfg.blocks[next], frames - done));
        for (unsigned c = 0; c < cfg.channels; ++c) io[c] = x[c].data() + done;
        const FlushToZeroScope ftz;
        m.process(io, io, cfg.channels, n);
        done += n;
    }
    return x;
}

double relativeDb(const std::vector<std::vector<float>>& a, const std::vector<std::vector<float>>& b) {
    double diff = 0.0, energy = 0.0;
    for (std::size_t ch = 0; ch < a.size(); ++ch)
        for (std::size_t i = 0; i < a[ch].size(); ++i) {
            const double d = static_cast<double>(a[ch][i]) - b[ch][i];
            diff += d * d;
            energy += static_cast<double>(b[ch][i]) * b[ch][i];
        }
    if (diff == 0.0) return -400.0;
    return energy > 0.0 ? 10.0 * std::log10(diff / energy) : 0.0;
}

// Worst difference in dB over every setting and configuration of one module,
// with the live module in the plain build or not; fails each case over the bound.
double worstOf(const Case& c, bool livePlain) {
    const int presets = static_cast<int>(makeModule(c.key)->presets().size() + c.more.size());
    const int configs = static_cast<int>(std::size(kConfigs));
    const int cases = (presets + 1) * configs;
    std::vector<double> db(static_cast<std::size_t>(cases));
    std::atomic<int> next{0};
    const auto work = [&] {
        for (int i; (i = next++) < cases;) {
            const int p = i / configs - 1;
            const Config& cfg = kConfigs[i % configs];
            const auto now = makeModule(c.key);
            const auto frozen = c.frozen();
            db[static_cast<std::size_t>(i)] = relativeDb(render(*now, p, cfg, c), render(*frozen, p, cfg, c));
        }
    };
    {
        const Builds builds(livePlain, true);
        std::vector<std::thread> workers;
        for (int t = 0; t < 4; ++t) workers.emplace_back(work);
        for (std::thread& t : workers) t.join();
    }
    double worst = -400.0;
    for (int i = 0; i < cases; ++i) {
        const double d = db[static_cast<std::size_t>(i)];
        worst = std::max(worst, d);
        const Config& cfg = kConfigs[i % configs];
        EXPECT_LE(d, kBoundDb) << c.key << (livePlain ? " (plain build)" : "") << ", setting " << i / configs - 1
                               << " at " << cfg.rate << " Hz, " << cfg.channels << " channels, schedule " << i % configs;
    }
    return worst;
}

TEST(Tolerance, PlainBuildWithinMinus100DbOfTheFrozenVersions) {
    for (const Case& c : kCases) std::printf("%-12s plain  build: worst %7.1f dB\n", c.key, worstOf(c, true));
}

// Left to itself each module picks its AVX2 build only where the processor
// has AVX2 and FMA; elsewhere this would run the plain build a second time.
TEST(Tolerance, Avx2BuildWithinMinus100DbOfTheFrozenVersions) {
    if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma"))
        GTEST_SKIP() << "no AVX2 with FMA on this processor: only the plain build can run";
    for (const Case& c : kCases) std::printf("%-12s AVX2   build: worst %7.1f dB\n", c.key, worstOf(c, false));
}

}  // namespace
}  // namespace zul

// Every catalogue module under a host's song: reset() brings it back to the
// state prepare() left it in (two renders from reset are the same sample for
// sample, and the same as a fresh module's), and tempo, position and offline
// changes between blocks are render-safe: no allocation, bounded output.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/document/catalogue.h"
#include "core/engine/flush_to_zero.h"
#include "core/modules/factories.h"
#include "tests/support/alloc_counter.h"

namespace zul {
namespace {

constexpr double kRate = 48000.0;
constexpr unsigned kMaxFrames = 4096;
// Block lengths taken in turn: usual, odd and short ones.
constexpr std::array<unsigned, 4> kBlocks = {512, 129, 1000, 37};

using Stereo = std::array<std::vector<float>, 2>;

// Noise at about -12 dBFS RMS for `frames`, then `silent` frames of silence
// so that tails and feedback show.
Stereo input(unsigned frames, unsigned silent, std::uint32_t seed) {
    Stereo x;
    for (auto& ch : x) {
        ch.assign(frames + silent, 0.0f);
        for (unsigned i = 0; i < frames; ++i) {
            seed ^= seed << 13;
            seed ^= seed >> 17;
            seed ^= seed << 5;
            ch[i] = 0.43f * (static_cast<float>(seed) / 2147483648.0f - 1.0f);
        }
    }
    return x;
}

// A setting: the values of a new slot (-1), a factory preset (its index), or
// every control at its maximum (kAllMax), which turns every depth, rate,
// feedback and modulation switch fully on.
constexpr int kAllMax = -2;

void applySetting(Module& m, int setting) {
    const std::vector<ParamInfo>& params = m.params();
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (params[i].isMeter) continue;
        m.setParam(static_cast<int>(i), setting == kAllMax ? params[i].max : params[i].def);
    }
    if (setting < 0) return;
    const PresetInfo& p = m.presets()[static_cast<std::size_t>(setting)];
    for (std::size_t i = 0; i < params.size() && i < p.values.size(); ++i)
        if (!params[i].isMeter && !params[i].noPreset) m.setParam(static_cast<int>(i), p.values[i]);
}

std::string settingName(const Module& m, int setting) {
    if (setting == kAllMax) return "every control at its maximum";
    if (setting < 0) return "new slot";
    return "preset " + m.presets()[static_cast<std::size_t>(setting)].name;
}

std::unique_ptr<Module> prepared(const std::string& key, int setting) {
    auto m = makeModule(key);
    applySetting(*m, setting);
    m->setTempo(120.0);
    m->setOffline(false);
    m->prepare(kRate, kMaxFrames, 2);
    return m;
}

// Processes x in place through m in the block lengths above, calling
// between(k) before block k.
template <class Between>
void render(Module& m, Stereo& x, Between between) {
    const auto total = static_cast<unsigned>(x[0].size());
    unsigned k = 0;
    for (unsigned done = 0; done < total; ++k) {
        between(k);
        const unsigned n = std::min(kBlocks[k % kBlocks.size()], total - done);
        float* io[2] = {x[0].data() + done, x[1].data() + done};
        const FlushToZeroScope ftz;
        m.process(io, io, 2, n);
        done += n;
    }
}
void render(Module& m, Stereo& x) {
    render(m, x, [](unsigned) {});
}

// Where two renders first part, and by how much (dB of the difference's RMS
// against the reference's); empty when they are the same bits.
std::string difference(const Stereo& reference, const Stereo& other) {
    for (unsigned c = 0; c < 2; ++c) {
        const auto& a = reference[c];
        const auto& b = other[c];
        const auto first = std::mismatch(a.begin(), a.end(), b.begin(), [](float p, float q) {
                               return p == q || (std::isnan(p) && std::isnan(q));
                           }).first -
                           a.begin();
        if (static_cast<std::size_t>(first) == a.size()) continue;
        double ref = 0.0, diff = 0.0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            ref += static_cast<double>(a[i]) * a[i];
            diff += (static_cast<double>(b[i]) - a[i]) * (static_cast<double>(b[i]) - a[i]);
        }
        const double db = 10.0 * std::log10(std::max(diff, 1e-30) / std::max(ref, 1e-30));
        return "channel " + std::to_string(c) + " differs from frame " + std::to_string(first) + " on, by " +
               std::to_string(db) + " dB";
    }
    return {};
}

std::vector<std::string> keysWithModules() {
    std::vector<std::string> keys;
    for (const ModuleType& t : moduleTypes())
        if (makeModule(t.key)) keys.push_back(t.key);
    return keys;
}

class SongSweep : public testing::TestWithParam<std::string> {};

// Run a module for a while (its LFOs, random generators, delay lines and
// smoothers all move, with the song rolling), reset it, and render a second
// input: the result must be the bits a fresh module gives on that input.
TEST_P(SongSweep, ResetReturnsToThePreparedState) {
    const std::string& key = GetParam();
    const int presets = static_cast<int>(makeModule(key)->presets().size());
    const Stereo clean = input(12000, 12000, 0x1234567u);
    for (int setting = kAllMax; setting < presets; ++setting) {
        const auto used = prepared(key, setting);
        Stereo dirty = input(41234, 7001, 0xBADC0DEu);
        Transport song;
        song.bpm = 120.0;
        song.speed = 1.0;
        song.hasPosition = true;
        render(*used, dirty, [&](unsigned k) {
            song.bar = 7.0 + k / 8;
            song.barBeat = 0.37 * (k % 8);
            if (k % 5 == 0) used->setTransport(song);
        });
        used->reset();
        Stereo again = clean;
        render(*used, again);

        const auto fresh = prepared(key, setting);
        Stereo first = clean;
        render(*fresh, first);
        EXPECT_EQ(difference(first, again), "") << settingName(*fresh, setting);
    }
}

// Tempo, song position and offline flag change between every pair of blocks,
// across the whole tempo range and with jumps of the position: no call and no
// block allocates, and the output stays finite and bounded.
TEST_P(SongSweep, SongChangesBetweenBlocksAreRenderSafe) {
    const std::string& key = GetParam();
    const int presets = static_cast<int>(makeModule(key)->presets().size());
    // Native modules take 20..999 bpm; hosted ones take any tempo above 0.
    static constexpr double kTempi[] = {20.5, 998.0, 90.0, 60.0, 140.0, 1.0, 300.0, 5000.0, 33.3, 120.0};
    for (int setting = -1; setting < presets; ++setting) {
        const auto m = prepared(key, setting);
        Stereo x = input(60000, 4000, 0xC0FFEEu);
        Transport song;
        song.hasPosition = true;
        const test::AllocationScope scope;
        render(*m, x, [&](unsigned k) {
            song.bpm = kTempi[k % std::size(kTempi)];
            song.speed = k % 7 == 6 ? 0.0 : 1.0;
            song.bar = k % 11 == 3 ? 0.0 : 2.0 + k / 4;
            song.barBeat = 0.5 * (k % 8);
            m->setTempo(song.bpm);
            m->setTransport(song);
            m->setOffline(k % 9 < 3);
        });
        EXPECT_EQ(scope.count(), 0u) << settingName(*m, setting);
        float peak = 0.0f;
        for (const auto& ch : x)
            for (const float v : ch) peak = std::isfinite(v) ? std::max(peak, std::fabs(v)) : INFINITY;
        EXPECT_LT(peak, 1000.0f) << settingName(*m, setting);
    }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, SongSweep, testing::ValuesIn(keysWithModules()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace zul

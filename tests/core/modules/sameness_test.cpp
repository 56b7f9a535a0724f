// Old against new: every catalogue module, at the values of a new slot and at
// each factory preset, in mono and stereo at 44.1, 48 and 96 kHz, with three
// schedules of block lengths, started at that setting or recalling it while
// running (so that controls glide), must give the output recorded in
// tests/core/modules/fixtures/<KEY>.bin within float rounding: an RMS
// difference of at most 1e-6 of the output's RMS and no sample off by more
// than 1e-5. Speed work on a module must pass it unchanged; a change that is
// meant to change the sound records that module's fixture again.
//
// A fixture is recorded on a processor with AVX2 and FMA. The few modules
// whose AVX2 kernels fuse multiply-adds (fixtures/tolerances.txt) give other
// bits in their plain build: on a processor without those, they are held to
// the -100 dB those builds may differ by instead.
//
// A fixture keeps, per case and channel, the energy of the whole output in
// four stretches of the input (held to what the RMS bound allows) and 128
// samples spread over the run (held to both bounds).
//
// Recording (from the code as it stands, before the change):
//   ZUL_RECORD_MODULE_FIXTURES=all build/tests/core/modules/test_modules --gtest_filter='Catalogue/Sameness.*'
// or a comma-separated list of keys instead of "all" to record only those.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/document/catalogue.h"
#include "core/engine/cpu_features.h"
#include "core/engine/flush_to_zero.h"
#include "core/modules/factories.h"

#ifndef ZUL_MODULE_FIXTURES
#error "ZUL_MODULE_FIXTURES names the folder of the recorded fixtures"
#endif

namespace zul {
namespace {

constexpr unsigned kMaxFrames = 4096;
constexpr unsigned kStretches = 4;
constexpr unsigned kKept = 128;  // samples kept per case and channel
constexpr double kRmsBound = 1e-6;
constexpr double kSampleBound = 1e-5;
// A plain build of a module that fuses multiply-adds with AVX2, against a
// recording made with them: -100 dB of the output's RMS.
constexpr double kFusedRmsBound = 1e-5;
constexpr double kFusedSampleBound = 1e-4;
// The modules whose AVX2 kernels fuse multiply-adds.
const std::vector<std::string> kFusedWithAvx2 = {"COMP_OPTO"};

struct Bounds {
    double rms, sample;
};

Bounds boundsFor(const std::string& key) {
    const bool fused = std::find(kFusedWithAvx2.begin(), kFusedWithAvx2.end(), key) != kFusedWithAvx2.end();
    if (fused && !cpu::hasAvx2Fma()) return {kFusedRmsBound, kFusedSampleBound};
    return {kRmsBound, kSampleBound};
}
constexpr std::uint32_t kMagic = 0x46534D5A;  // "ZMSF"
constexpr std::uint32_t kVersion = 2;
constexpr unsigned kThreads = 4;

// The input, by seconds: noise at -12 dBFS RMS, a quiet stretch at -40 dBFS
// (compressors release, gates close), a hot one at 0 dBFS RMS (peaks near
// +4.8 dBFS, saturators in their hard regions), then silence for the tails.
struct Stretch {
    double end;  // seconds
    double rmsDb;
};
constexpr std::array<Stretch, kStretches> kInput = {{{0.2, -12.0}, {0.25, -40.0}, {0.3, 0.0}, {0.45, -200.0}}};

// Blocks are taken in these lengths, cycling: the usual, odd and single
// frames, and the largest the engine prepares for.
const std::vector<std::vector<unsigned>> kSchedules = {{512}, {64, 129, 1, 700, 33}, {4096, 17, 2048}};

struct Config {
    unsigned rate;
    unsigned channels;
    unsigned schedule;  // index into kSchedules
    bool recall;        // starts elsewhere and recalls the setting while running
};
constexpr std::array<Config, 6> kConfigs = {{{44100, 1, 0, false},
                                             {44100, 2, 1, true},
                                             {48000, 1, 2, true},
                                             {48000, 2, 0, false},
                                             {96000, 1, 1, false},
                                             {96000, 2, 2, true}}};
// When a recalling case recalls its setting: at the first block boundary from here on.
constexpr double kRecallSeconds = 0.05;

// What a fixture keeps of one run.
struct Digest {
    std::string setting;  // "new slot" or the preset's name
    std::uint32_t rate = 0, channels = 0, frames = 0;
    std::vector<double> energy;  // [channel * kStretches + stretch]
    std::vector<float> kept;     // [channel * kKept + j]
};

// Uniform xorshift32 noise in [-1, 1), so RMS 1/sqrt(3).
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state(seed) {}
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }

private:
    std::uint32_t state;
};

std::vector<unsigned> stretchEnds(unsigned rate) {
    std::vector<unsigned> ends;
    for (const Stretch& s : kInput) ends.push_back(static_cast<unsigned>(std::lround(s.end * rate)));
    return ends;
}

std::vector<float> input(unsigned rate, unsigned channel) {
    const std::vector<unsigned> ends = stretchEnds(rate);
    std::vector<float> x(ends.back());
    Noise noise(0x2545F491u + 977u * channel);
    unsigned i = 0;
    for (unsigned s = 0; s < kStretches; ++s) {
        const float gain = static_cast<float>(std::sqrt(3.0) * std::pow(10.0, kInput[s].rmsDb / 20.0));
        for (; i < ends[s]; ++i) x[i] = kInput[s].rmsDb < -150.0 ? 0.0f : gain * noise.next();
    }
    return x;
}

std::size_t keptIndex(unsigned j, unsigned frames) {
    return (static_cast<std::size_t>(2 * j + 1) * frames) / (2 * kKept);
}

// The values of a new slot (every parameter at its listed default), then the
// preset recalled as the engine does: its values, skipping meters, noPreset
// entries and positions past its end. `preset` -1 recalls none.
void applySetting(Module& m, int preset) {
    const std::vector<ParamInfo>& params = m.params();
    for (std::size_t i = 0; i < params.size(); ++i)
        if (!params[i].isMeter) m.setParam(static_cast<int>(i), params[i].def);
    if (preset < 0) return;
    const PresetInfo& p = m.presets()[static_cast<std::size_t>(preset)];
    for (std::size_t i = 0; i < params.size() && i < p.values.size(); ++i)
        if (!params[i].isMeter && !params[i].noPreset) m.setParam(static_cast<int>(i), p.values[i]);
}

// Where a recalling case starts: a preset starts from the values of a new
// slot, a new slot from the last preset (if any).
int startOf(const Module& m, int preset) {
    return preset >= 0 ? -1 : static_cast<int>(m.presets().size()) - 1;
}

Digest run(const std::string& key, int preset, const Config& cfg) {
    const std::unique_ptr<Module> m = makeModule(key);
    Digest d;
    d.setting = preset < 0 ? "new slot" : m->presets()[static_cast<std::size_t>(preset)].name;
    d.rate = cfg.rate;
    d.channels = cfg.channels;
    applySetting(*m, cfg.recall ? startOf(*m, preset) : preset);
    m->setTempo(120.0);
    m->setOffline(false);
    m->prepare(cfg.rate, kMaxFrames, cfg.channels);
    m->reset();

    std::vector<std::vector<float>> x;
    for (unsigned c = 0; c < cfg.channels; ++c) x.push_back(input(cfg.rate, c));
    const unsigned frames = static_cast<unsigned>(x[0].size());
    d.frames = frames;
    const std::vector<unsigned>& lengths = kSchedules[cfg.schedule];
    float* io[2] = {};
    const unsigned recallAt = cfg.recall ? static_cast<unsigned>(kRecallSeconds * cfg.rate) : frames;
    bool recalled = false;
    for (unsigned done = 0, next = 0; done < frames; next = (next + 1) % lengths.size()) {
        if (done >= recallAt && !recalled) {
            applySetting(*m, preset);
            recalled = true;
        }
        const unsigned n = std::min(lengths[next], frames - done);
        for (unsigned c = 0; c < cfg.channels; ++c) io[c] = x[c].data() + done;
        const FlushToZeroScope ftz;
        m->process(io, io, cfg.channels, n);
        done += n;
    }

    const std::vector<unsigned> ends = stretchEnds(cfg.rate);
    for (unsigned c = 0; c < cfg.channels; ++c) {
        for (unsigned s = 0, i = 0; s < kStretches; ++s) {
            double e = 0.0;
            for (; i < ends[s]; ++i) e += static_cast<double>(x[c][i]) * x[c][i];
            d.energy.push_back(e);
        }
        for (unsigned j = 0; j < kKept; ++j) d.kept.push_back(x[c][keptIndex(j, frames)]);
    }
    return d;
}

// Every case of a module, in the fixture's order, on a few threads.
std::vector<Digest> runAll(const std::string& key) {
    const int presets = static_cast<int>(makeModule(key)->presets().size());
    const std::size_t cases = static_cast<std::size_t>(presets + 1) * kConfigs.size();
    std::vector<Digest> all(cases);
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i; (i = next++) < cases;)
            all[i] = run(key, static_cast<int>(i / kConfigs.size()) - 1, kConfigs[i % kConfigs.size()]);
    };
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < kThreads; ++t) workers.emplace_back(work);
    for (std::thread& w : workers) w.join();
    return all;
}

std::string fixturePath(const std::string& key) {
    return std::string(ZUL_MODULE_FIXTURES) + "/" + key + ".bin";
}

template <class T>
void put(std::ostream& out, const T& v) {
    out.write(reinterpret_cast<const char*>(&v), sizeof v);
}
template <class T>
bool get(std::istream& in, T& v) {
    return static_cast<bool>(in.read(reinterpret_cast<char*>(&v), sizeof v));
}

bool write(const std::string& path, const std::vector<Digest>& digests) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    put(out, kMagic);
    put(out, kVersion);
    put(out, static_cast<std::uint32_t>(digests.size()));
    for (const Digest& d : digests) {
        put(out, static_cast<std::uint32_t>(d.setting.size()));
        out.write(d.setting.data(), static_cast<std::streamsize>(d.setting.size()));
        put(out, d.rate);
        put(out, d.channels);
        put(out, d.frames);
        out.write(reinterpret_cast<const char*>(d.energy.data()),
                  static_cast<std::streamsize>(d.energy.size() * sizeof(double)));
        out.write(reinterpret_cast<const char*>(d.kept.data()),
                  static_cast<std::streamsize>(d.kept.size() * sizeof(float)));
    }
    return static_cast<bool>(out);
}

// Empty when the file is missing or malformed.
std::vector<Digest> read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::uint32_t magic = 0, version = 0, count = 0;
    if (!get(in, magic) || !get(in, version) || !get(in, count) || magic != kMagic || version != kVersion) return {};
    std::vector<Digest> digests(count);
    for (Digest& d : digests) {
        std::uint32_t length = 0;
        if (!get(in, length) || length > 256) return {};
        d.setting.resize(length);
        in.read(d.setting.data(), length);
        if (!get(in, d.rate) || !get(in, d.channels) || !get(in, d.frames) || d.channels < 1 || d.channels > 2)
            return {};
        d.energy.resize(d.channels * kStretches);
        d.kept.resize(d.channels * kKept);
        in.read(reinterpret_cast<char*>(d.energy.data()),
                static_cast<std::streamsize>(d.energy.size() * sizeof(double)));
        in.read(reinterpret_cast<char*>(d.kept.data()), static_cast<std::streamsize>(d.kept.size() * sizeof(float)));
        if (!in) return {};
    }
    return digests;
}

// Whether `key` is to be recorded rather than checked in this run.
bool recording(const std::string& key) {
    const char* env = std::getenv("ZUL_RECORD_MODULE_FIXTURES");
    if (!env || !*env) return false;
    const std::string list = std::string(",") + env + ",";
    return list == ",all," || list.find("," + key + ",") != std::string::npos;
}

// How far a case is from its recording over the kept samples.
struct Offsets {
    double rmsRatio = 0.0;  // RMS difference / RMS
    double sample = 0.0;    // largest difference of one sample
};

// Empty when `now` matches `then` within the bounds; else what differs.
// `offsets` takes the larger of its values and this case's.
std::string compare(const Digest& then, const Digest& now, const Bounds& bounds, Offsets& offsets) {
    std::ostringstream why;
    why.precision(9);
    if (then.setting != now.setting || then.rate != now.rate || then.channels != now.channels ||
        then.frames != now.frames)
        return "the case differs from the recorded one (presets changed? record again)";
    double total = 0.0;
    for (const double e : then.energy) total += e;
    // An RMS difference of at most kRmsBound of the whole output lets a
    // stretch's energy E move by at most 2 sqrt(E * total) kRmsBound + total kRmsBound^2.
    for (std::size_t k = 0; k < then.energy.size(); ++k) {
        const double bound =
            2.0 * std::sqrt(then.energy[k] * total) * bounds.rms + total * bounds.rms * bounds.rms;
        if (!(std::fabs(now.energy[k] - then.energy[k]) <= bound * 1.0001 + 1e-30))
            why << "channel " << k / kStretches << " stretch " << k % kStretches << " energy " << then.energy[k]
                << " -> " << now.energy[k] << "; ";
    }
    double sum = 0.0, diff = 0.0, worst = 0.0;
    std::size_t worstAt = 0;
    for (std::size_t j = 0; j < then.kept.size(); ++j) {
        const double a = then.kept[j], b = now.kept[j];
        sum += a * a;
        diff += (b - a) * (b - a);
        const double off = std::isfinite(b) ? std::fabs(b - a) : INFINITY;
        if (off > worst || !(off <= worst)) {
            worst = off;
            worstAt = j;
        }
    }
    offsets.sample = std::max(offsets.sample, worst);
    offsets.rmsRatio = std::max(offsets.rmsRatio, sum > 0.0 ? std::sqrt(diff / sum) : diff > 0.0 ? INFINITY : 0.0);
    if (!(worst <= bounds.sample))
        why << "sample " << worstAt % kKept << " of channel " << worstAt / kKept << " off by " << worst << "; ";
    if (!(std::sqrt(diff) <= bounds.rms * std::sqrt(sum) + 1e-12))
        why << "RMS difference " << std::sqrt(diff / then.kept.size()) << " against RMS "
            << std::sqrt(sum / then.kept.size()) << "; ";
    return why.str();
}

std::vector<std::string> keysWithModules() {
    std::vector<std::string> keys;
    for (const ModuleType& t : moduleTypes())
        if (makeModule(t.key)) keys.push_back(t.key);
    return keys;
}

class Sameness : public testing::TestWithParam<std::string> {};

TEST_P(Sameness, OutputMatchesRecording) {
    const std::string& key = GetParam();
    const std::vector<Digest> now = runAll(key);
    if (recording(key)) {
        ASSERT_TRUE(write(fixturePath(key), now)) << "cannot write " << fixturePath(key);
        std::printf("recorded %zu cases of %s\n", now.size(), key.c_str());
        return;
    }
    const std::vector<Digest> then = read(fixturePath(key));
    ASSERT_FALSE(then.empty()) << "no readable fixture at " << fixturePath(key) << " (see the top of this file)";
    ASSERT_EQ(then.size(), now.size()) << "presets were added or removed: record the fixture again";
    int failures = 0;
    Offsets offsets;
    const Bounds bounds = boundsFor(key);
    for (std::size_t i = 0; i < now.size() && failures < 8; ++i)
        if (const std::string why = compare(then[i], now[i], bounds, offsets); !why.empty()) {
            ADD_FAILURE() << then[i].setting << ", " << then[i].rate << " Hz, " << then[i].channels << " ch: " << why;
            ++failures;
        }
    // Within the bounds but not the same bits: say how close, for the record.
    if (!failures && offsets.sample > 0.0)
        std::printf("%s: largest RMS difference %.3g of the output, largest sample difference %.3g\n", key.c_str(),
                    offsets.rmsRatio, offsets.sample);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, Sameness, testing::ValuesIn(keysWithModules()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace zul

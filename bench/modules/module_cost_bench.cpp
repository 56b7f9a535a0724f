// Cost of every catalogue module as a user meets it: at the values of a new
// slot and at each of its factory presets, on two channels of noise at about
// -12 dBFS RMS, at 48 kHz, in place and under flush-to-zero as the engine runs
// them. Walks the catalogue, so the list grows as modules land.
//   BM_Module/<KEY>/<block>  block = frames per process call (64, 512, 4096)
// Each setting runs in its own module, warmed up for half a second; a round
// of the timed loop runs every setting for at least 4096 frames in turn.
// A setting's cost is the median of its rounds, per stereo frame, timed by
// the thread's CPU clock (time spent preempted on a busy machine is left out).
// Counters (ns per stereo frame): mean_ns, the mean over the settings; worst_ns,
// the costliest setting, named in the label; settings, how many there are.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "bench/modules/bench_noise.h"
#include "core/document/catalogue.h"
#include "core/engine/flush_to_zero.h"
#include "core/modules/factories.h"

namespace {

namespace bench = zul::bench;

constexpr double kRate = 48000.0;
constexpr unsigned kMaxFrames = 4096;    // what the engine prepares for
constexpr unsigned kRoundFrames = 4096;  // frames per setting and round, at least
constexpr unsigned kSource = 1u << 16;   // frames of input noise, played in a loop
constexpr float kPeak = 0.435f;          // ±0.435 uniform: -12 dBFS RMS

struct Setting {
    std::string name;
    std::unique_ptr<zul::Module> module;
    std::vector<double> roundNs;  // per stereo frame
};

// A module at the values of a new slot (every parameter at its listed
// default), with factory preset `preset` recalled over them as the engine
// does: its values, skipping meters, noPreset entries and positions past its
// end; -1 recalls none.
std::unique_ptr<zul::Module> makeSetting(const std::string& key, int preset) {
    std::unique_ptr<zul::Module> m = zul::makeModule(key);
    const std::vector<zul::ParamInfo>& params = m->params();
    for (std::size_t i = 0; i < params.size(); ++i)
        if (!params[i].isMeter) m->setParam(static_cast<int>(i), params[i].def);
    if (preset >= 0) {
        const zul::PresetInfo& p = m->presets()[static_cast<std::size_t>(preset)];
        for (std::size_t i = 0; i < params.size() && i < p.values.size(); ++i)
            if (!params[i].isMeter && !params[i].noPreset) m->setParam(static_cast<int>(i), p.values[i]);
    }
    m->setTempo(120.0);
    m->setOffline(false);
    m->prepare(kRate, kMaxFrames, 2);
    m->reset();
    return m;
}

// The calling thread's CPU time in ns.
double threadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return 1e9 * static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec);
}

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

void runModule(benchmark::State& state, const std::string& key) {
    const unsigned block = static_cast<unsigned>(state.range(0));
    const unsigned blocksPerRound = std::max(1u, kRoundFrames / block);
    const std::vector<float> left = bench::noise(kSource, 1, kPeak), right = bench::noise(kSource, 2, kPeak);
    std::vector<float> l(block), r(block);
    float* io[2] = {l.data(), r.data()};
    unsigned at = 0;  // next source frame
    const auto play = [&](zul::Module& m) {
        for (unsigned i = 0; i < block; ++i, at = (at + 1) % kSource) {
            l[i] = left[at];
            r[i] = right[at];
        }
        const zul::FlushToZeroScope ftz;
        m.process(io, io, 2, block);
        benchmark::DoNotOptimize(l.data());
        benchmark::DoNotOptimize(r.data());
    };

    std::vector<Setting> settings;
    const int presets = static_cast<int>(zul::makeModule(key)->presets().size());
    for (int p = -1; p < presets; ++p) {
        Setting s;
        s.module = makeSetting(key, p);
        s.name = p < 0 ? "new slot" : s.module->presets()[static_cast<std::size_t>(p)].name;
        for (unsigned done = 0; done < kRate / 2; done += block) play(*s.module);
        settings.push_back(std::move(s));
    }

    for (auto _ : state)
        for (Setting& s : settings) {
            const double start = threadCpuNs();
            for (unsigned b = 0; b < blocksPerRound; ++b) play(*s.module);
            s.roundNs.push_back((threadCpuNs() - start) / (blocksPerRound * block));
        }

    double sum = 0.0, worst = -1.0;
    std::string worstName;
    for (const Setting& s : settings) {
        const double ns = median(s.roundNs);
        sum += ns;
        if (ns > worst) {
            worst = ns;
            worstName = s.name;
        }
    }
    state.counters["mean_ns"] = sum / static_cast<double>(settings.size());
    state.counters["worst_ns"] = worst;
    state.counters["settings"] = static_cast<double>(settings.size());
    state.SetLabel("worst: " + worstName);
}

const bool registered = [] {
    for (const zul::ModuleType& type : zul::moduleTypes())
        if (zul::makeModule(type.key))
            benchmark::RegisterBenchmark(("BM_Module/" + type.key).c_str(), runModule, type.key)
                ->Arg(64)
                ->Arg(512)
                ->Arg(4096);
    return true;
}();

}  // namespace

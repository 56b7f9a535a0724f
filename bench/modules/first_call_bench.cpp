// A module's first process() call after prepare and reset against the calls
// that follow: every catalogue module at the values of a new slot, 48 kHz,
// two channels of noise in blocks of 64 frames. A first call that costs more
// than the later ones does work or takes memory into use that prepare could
// have done.
//   BM_FirstCall/<KEY>
// Each iteration makes and prepares a fresh module (untimed), then times its
// first call and the median of the next 32 on the thread's CPU clock. The
// iteration time is the first call's; counters: steady_us, the median of the
// later calls; faults, the minor page faults the first call took.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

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

constexpr unsigned kBlock = 64;
constexpr int kLater = 32;

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

void firstCall(benchmark::State& state, const std::string& key) {
    const zul::FlushToZeroScope ftz;
    const std::vector<float> source = bench::noise(kBlock * (kLater + 1), 0x2545F491u, 0.435f);
    std::vector<float> left(kBlock), right(kBlock);
    float* io[2] = {left.data(), right.data()};
    double steady = 0.0;
    long faults = 0;
    for (auto _ : state) {
        const std::unique_ptr<zul::Module> m = zul::makeModule(key);
        m->setTempo(120.0);
        m->prepare(48000.0, kBlock, 2);
        m->reset();
        std::vector<double> later;
        for (int call = 0; call <= kLater; ++call) {
            for (unsigned i = 0; i < kBlock; ++i) {
                left[i] = source[call * kBlock + i];
                right[i] = -left[i];
            }
            const long before = minorFaults();
            const double start = cpuSeconds();
            m->process(io, io, 2, kBlock);
            const double spent = cpuSeconds() - start;
            if (call == 0) {
                state.SetIterationTime(spent);
                faults += minorFaults() - before;
            } else {
                later.push_back(spent);
            }
        }
        std::nth_element(later.begin(), later.begin() + kLater / 2, later.end());
        steady += later[kLater / 2];
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["steady_us"] = 1e6 * steady / n;
    state.counters["faults"] = static_cast<double>(faults) / n;
}

const bool registered = [] {
    for (const zul::ModuleType& t : zul::moduleTypes())
        if (zul::makeModule(t.key))
            benchmark::RegisterBenchmark(("BM_FirstCall/" + t.key).c_str(), firstCall, t.key)
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond)
                ->Iterations(20);
    return true;
}();

}  // namespace

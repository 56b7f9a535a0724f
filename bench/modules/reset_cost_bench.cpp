// What a module's reset() costs on the render thread, where the engine calls
// it when a slot is switched on or a module has blown up: every catalogue
// module at the values of a new slot, after two seconds of noise, at 48 and
// 192 kHz. Walks the catalogue, so the list grows as modules land.
//   BM_Reset/<KEY>/<kHz>
// Each timed reset follows a 256-frame block of noise (untimed), so that
// every reset finds a module that has just run; the time is the reset's
// alone, on the thread's CPU clock.
#include <benchmark/benchmark.h>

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

constexpr unsigned kBlock = 256;

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void resetAfterRunning(benchmark::State& state, const std::string& key, double rate) {
    const zul::FlushToZeroScope ftz;
    const std::unique_ptr<zul::Module> m = zul::makeModule(key);
    m->setTempo(120.0);
    m->prepare(rate, kBlock, 2);
    m->reset();
    const std::vector<float> source = bench::noise(1u << 14, 0x9E3779B9u, 0.435f);
    std::vector<float> left(kBlock), right(kBlock);
    float* io[2] = {left.data(), right.data()};
    std::size_t at = 0;
    const auto block = [&] {
        for (unsigned i = 0; i < kBlock; ++i) {
            left[i] = source[(at + i) % source.size()];
            right[i] = -source[(at + i + 977) % source.size()];
        }
        at += kBlock;
        m->process(io, io, 2, kBlock);
    };
    for (std::size_t done = 0; done < static_cast<std::size_t>(2.0 * rate); done += kBlock) block();
    for (auto _ : state) {
        block();
        const double start = cpuSeconds();
        m->reset();
        state.SetIterationTime(cpuSeconds() - start);
    }
}

const bool registered = [] {
    for (const zul::ModuleType& t : zul::moduleTypes()) {
        if (!zul::makeModule(t.key)) continue;
        for (const double rate : {48000.0, 192000.0}) {
            const std::string key = t.key;
            benchmark::RegisterBenchmark(("BM_Reset/" + key + "/" + std::to_string(static_cast<int>(rate / 1000))).c_str(),
                                         [key, rate](benchmark::State& s) { resetAfterRunning(s, key, rate); })
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond);
        }
    }
    return true;
}();

}  // namespace

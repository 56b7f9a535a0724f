// Cost of every catalogue module that exists, one at a time at its defaults,
// per stereo sample at 48 kHz (blocks of 512 frames of noise, in place, under
// flush-to-zero as the engine runs them). Walks the catalogue, so the list
// grows as modules land.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/modules/bench_noise.h"
#include "core/document/catalogue.h"
#include "core/engine/flush_to_zero.h"
#include "core/modules/factories.h"

namespace {

constexpr unsigned kBlock = 512;

void runModule(benchmark::State& state, const std::string& key) {
    std::unique_ptr<zul::Module> module = zul::makeModule(key);
    module->prepare(48000.0, 4096, 2);
    const std::vector<float> left = bench::noise(kBlock, 1), right = bench::noise(kBlock, 2);
    std::vector<float> l(kBlock), r(kBlock);
    float* io[2] = {l.data(), r.data()};
    for (auto _ : state) {
        l = left;
        r = right;
        const zul::FlushToZeroScope ftz;
        module->process(io, io, 2, kBlock);
        benchmark::DoNotOptimize(l.data());
    }
    // Time per frame of two channels, printed with its SI prefix ("120n" = 120 ns).
    state.counters["per_stereo_sample"] = benchmark::Counter(
        static_cast<double>(kBlock), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

const bool registered = [] {
    for (const zul::ModuleType& type : zul::moduleTypes())
        if (zul::makeModule(type.key))
            benchmark::RegisterBenchmark(("BM_Module/" + type.key).c_str(), runModule, type.key);
    return true;
}();

}  // namespace

// Every module the catalogue makes, at both ends of the sample-rate range the
// engine accepts and at the low rates of speech and old material (11.025,
// 16 and 22.05 kHz), in mono and stereo: preparing takes a bounded amount of
// memory, and a programme of noise, a high tone, DC and silence comes out
// finite and bounded, with nothing allocated while processing. A module that
// never returned from process would hang the test instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "core/document/catalogue.h"
#include "core/engine/engine.h"
#include "core/engine/flush_to_zero.h"
#include "core/modules/factories.h"
#include "tests/support/alloc_counter.h"

namespace zul {
namespace {

constexpr unsigned kMaxFrames = 4096;
constexpr unsigned kBlock = 1024;
constexpr float kBound = 1000.0f;  // +60 dBFS, as the sweep holds modules to
// What one module may take for its buffers at the highest rate: a few
// seconds of delay lines at 384 kHz (the longest, of the reverse and tape
// stop effects, take 32 MiB).
constexpr std::size_t kMemoryBound = std::size_t{64} << 20;

const double kRates[] = {Engine::kMinSampleRate, 11025.0, 16000.0, 22050.0, Engine::kMaxSampleRate};

std::vector<std::string> keysWithModules() {
    std::vector<std::string> keys;
    for (const ModuleType& t : moduleTypes())
        if (makeModule(t.key)) keys.push_back(t.key);
    return keys;
}

// 0.2 s of noise at -6 dBFS peaks, 0.1 s of a tone at 0.45 of the rate (close
// under the Nyquist frequency, where filter designs go wrong), 0.05 s of DC
// and 0.05 s of silence.
float programme(std::size_t i, double rate, std::uint32_t& seed) {
    const double t = static_cast<double>(i) / rate;
    if (t < 0.2) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return 0.5f * (static_cast<float>(seed) / 2147483648.0f - 1.0f);
    }
    if (t < 0.3) return static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 0.45 * static_cast<double>(i)));
    if (t < 0.35) return 0.5f;
    return 0.0f;
}

class RateRange : public testing::TestWithParam<std::string> {};

TEST_P(RateRange, BoundedMemoryFiniteOutputNoAllocationWhileRunning) {
    for (const double rate : kRates)
        for (const unsigned channels : {1u, 2u}) {
            SCOPED_TRACE(testing::Message() << rate << " Hz, " << channels << " ch");
            const auto module = makeModule(GetParam());
            std::size_t memory;
            {
                test::AllocationScope scope;
                module->setTempo(120.0);
                module->prepare(rate, kMaxFrames, channels);
                module->reset();
                memory = scope.bytes();
            }
            EXPECT_LE(memory, kMemoryBound);

            const auto frames = static_cast<std::size_t>(0.4 * rate);
            std::vector<float> left(kBlock), right(kBlock);
            float* io[2] = {left.data(), right.data()};
            std::uint32_t seed = 0x9E3779B9u;
            std::size_t allocations = 0;
            float worst = 0.0f;  // NaN once a sample is not finite
            for (std::size_t done = 0; done < frames && !std::isnan(worst);) {
                const auto n = static_cast<unsigned>(std::min<std::size_t>(kBlock, frames - done));
                for (unsigned i = 0; i < n; ++i) left[i] = right[i] = programme(done + i, rate, seed);
                {
                    const FlushToZeroScope ftz;
                    test::AllocationScope scope;
                    module->process(io, io, channels, n);
                    allocations += scope.count();
                }
                for (unsigned c = 0; c < channels; ++c)
                    for (unsigned i = 0; i < n; ++i)
                        if (!(std::fabs(io[c][i]) <= worst))
                            worst = std::isnan(io[c][i]) ? io[c][i] : std::fabs(io[c][i]);
                done += n;
            }
            EXPECT_TRUE(worst < kBound) << "largest output " << worst;
            EXPECT_EQ(allocations, 0u);
            const double latency = module->latencySeconds();
            EXPECT_TRUE(std::isfinite(latency) && latency >= 0.0 && latency < 1.0) << latency;
            if (HasFailure()) return;  // one configuration's report is enough
        }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, RateRange, testing::ValuesIn(keysWithModules()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace zul

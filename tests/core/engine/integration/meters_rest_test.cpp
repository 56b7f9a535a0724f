// Once the signal stops, meters come to rest. A panel repaints, a host is
// sent meter values and the preview keeps an engine running only while some
// meter still changes: every catalogue module, after a loud second and then
// 20 s of silence, has read the same on each of its meters for the last
// second of them (a loudness meter's slowest window takes some 15 s to
// fall). The exceptions make sound of their own in silence, or move with the
// song's tempo.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/document/catalogue.h"
#include "core/engine/chain_setup.h"
#include "core/engine/engine.h"
#include "core/engine/flush_to_zero.h"
#include "core/modules/factories.h"

namespace zul::test::meters_rest {
namespace {

constexpr double kRate = 48000.0;
constexpr unsigned kBlock = 512;
constexpr unsigned kLoudBlocks = 94;      // about a second
constexpr unsigned kSilentBlocks = 1875;  // 20 s
constexpr unsigned kStillBlocks = 94;     // held for about a second

// Modules whose meters move in silence by design.
const std::set<std::string> kMoving = {
    "DYN_PUMP",  // ducks in time with the song, signal or not
    "SAT_TAPE",  // tape hiss
    "SAT_LOFI",  // the noise of its converter
};

// The first meter that still changed in the last kStillBlocks blocks, by
// its name and the block it last changed in; empty when all held still.
std::string stillMoving(const std::string& key) {
    zul::Engine engine;
    engine.setTempo(120.0);
    ChainSetup setup;
    setup.slots = {{key, "", true, {}}};
    engine.build(setup, zul::makeModule);
    engine.prepare(kRate, kBlock, 2);
    const zul::FlushToZeroScope ftz;  // as in the preview and in hosts
    std::vector<float> left(kBlock), right(kBlock);
    float* io[2] = {left.data(), right.data()};
    const std::vector<FlatParam>& params = engine.params();
    std::vector<float> shown(params.size());
    std::vector<unsigned> changed(params.size(), 0);
    unsigned long t = 0;
    for (unsigned b = 0; b < kLoudBlocks + kSilentBlocks; ++b) {
        for (unsigned i = 0; i < kBlock; ++i, ++t) {
            double tone = 0.0;
            for (int k = 1; k <= 4; ++k) tone += std::sin(2.0 * std::numbers::pi * 220.0 * k * t / kRate) / k;
            left[i] = right[i] = b < kLoudBlocks ? static_cast<float>(0.5 * tone) : 0.0f;
        }
        engine.process(io, io, 2, 2, kBlock);
        for (std::size_t p = 0; p < params.size(); ++p) {
            const float v = engine.value(static_cast<int>(p));
            if (!(v == shown[p]) && !(std::isnan(v) && std::isnan(shown[p]))) changed[p] = b;
            shown[p] = v;
        }
    }
    for (std::size_t p = 0; p < params.size(); ++p)
        if (params[p].isMeter && changed[p] + kStillBlocks >= kLoudBlocks + kSilentBlocks)
            return params[p].shortName + " reads " + std::to_string(shown[p]) + ", changed in block " +
                   std::to_string(changed[p]);
    return {};
}

TEST(MetersAtRest, EveryModulesMetersHoldStillInSilence) {
    std::vector<std::string> keys;
    for (const zul::ModuleType& type : zul::moduleTypes())
        if (zul::makeModule(type.key)) keys.push_back(type.key);
    ASSERT_GE(keys.size(), 92u);
    std::vector<std::string> moving(keys.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i; (i = next++) < keys.size();) moving[i] = stillMoving(keys[i]);
    };
    std::vector<std::thread> threads;
    for (unsigned n = 0; n < std::max(2u, std::thread::hardware_concurrency()); ++n) threads.emplace_back(work);
    for (std::thread& t : threads) t.join();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (kMoving.contains(keys[i])) {
            EXPECT_FALSE(moving[i].empty()) << keys[i] << " holds still: it need not be an exception";
        } else {
            EXPECT_TRUE(moving[i].empty()) << keys[i] << ": " << moving[i];
        }
    }
}

}  // namespace
}  // namespace zul::test::meters_rest

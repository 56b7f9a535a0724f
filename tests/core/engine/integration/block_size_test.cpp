// The host chooses the block length, changes it between sessions and splits
// blocks at automation points: the sound must not follow it. Every catalogue
// module alone, and chains of several, each with AUTO GAIN on, rendered in
// blocks of 512, 64, 17 and 1 frames and in a random schedule must give the
// output of 4096-frame blocks within -100 dB relative RMS. The pitch modules
// also take a sung line, on which they detect and shift.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "core/document/catalogue.h"
#include "core/engine/chain_setup.h"
#include "core/engine/engine.h"
#include "core/engine/flush_to_zero.h"
#include "core/modules/factories.h"

namespace {

constexpr double kRate = 48000.0;
constexpr unsigned kFrames = 24000;  // 0.5 s
constexpr unsigned kMaxBlock = 4096;
constexpr double kBound = 1e-5;  // -100 dB

struct Rng {
    std::uint32_t state;
    std::uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    float uniform() { return static_cast<float>(next()) / 2147483648.0f - 1.0f; }
};

// Noise at -20 dBFS with a 0 dBFS burst from 0.2 to 0.3 s and a quiet
// stretch after it, so that dynamics move and auto gain has to follow.
std::vector<float> programme(std::uint32_t seed) {
    Rng rng{seed};
    std::vector<float> x(kFrames);
    for (unsigned i = 0; i < kFrames; ++i) {
        const double t = i / kRate;
        const float level = t >= 0.2 && t < 0.3 ? 1.0f : t >= 0.3 && t < 0.4 ? 0.01f : 0.1f;
        x[i] = level * rng.uniform();
    }
    return x;
}

// Block lengths that cycle over the run; a schedule with one entry is a fixed block.
using Schedule = std::vector<unsigned>;

Schedule randomSchedule() {
    Rng rng{0xC0FFEEu};
    Schedule s;
    for (unsigned total = 0; total < kFrames;) {
        const std::uint32_t r = rng.next();
        // Mostly short and odd, now and then a long block.
        const unsigned n = r % 8 == 0 ? 1 + (r >> 8) % kMaxBlock : 1 + (r >> 8) % 97;
        s.push_back(n);
        total += n;
    }
    return s;
}

// A sung line for the pitch modules: a tone of eight partials gliding up a
// fifth and back with a 5.5 Hz vibrato, a breath of noise under it and a
// pause from 0.3 to 0.35 s, so that voiced and unvoiced detections alternate.
std::vector<float> sungLine(std::uint32_t seed) {
    Rng rng{seed};
    std::vector<float> x(kFrames);
    double phase = 0.0;
    for (unsigned i = 0; i < kFrames; ++i) {
        const double t = i / kRate;
        const double note =
            57.0 + 7.0 * std::sin(std::numbers::pi * t / 0.5) + 0.3 * std::sin(2.0 * std::numbers::pi * 5.5 * t);
        phase += 440.0 * std::exp2((note - 69.0) / 12.0) / kRate;
        double v = 0.0;
        for (int k = 1; k <= 8; ++k) v += std::sin(2.0 * std::numbers::pi * k * phase) / k;
        const double level = t >= 0.3 && t < 0.35 ? 0.0 : 0.25;
        x[i] = static_cast<float>(level * v + 0.003 * rng.uniform());
    }
    return x;
}

struct Case {
    zul::ChainSetup setup;
    bool sung = false;  // the sung line in place of the noise programme
};

std::vector<std::vector<float>> render(const Case& c, const Schedule& schedule) {
    zul::Engine engine;
    engine.setTempo(120.0);
    engine.build(c.setup, zul::makeModule);
    engine.prepare(kRate, kMaxBlock, 2);
    std::vector<std::vector<float>> x =
        c.sung ? std::vector<std::vector<float>>{sungLine(1), sungLine(2)}
               : std::vector<std::vector<float>>{programme(1), programme(2)};
    const zul::FlushToZeroScope ftz;
    for (unsigned done = 0, next = 0; done < kFrames; next = (next + 1) % schedule.size()) {
        const unsigned n = std::min(schedule[next], kFrames - done);
        float* io[2] = {x[0].data() + done, x[1].data() + done};
        engine.process(io, io, 2, 2, n);
        done += n;
    }
    return x;
}

// RMS of a - b over RMS of a, both channels together; 0 when both are silent.
double relativeDifference(const std::vector<std::vector<float>>& a, const std::vector<std::vector<float>>& b) {
    double diff = 0.0, ref = 0.0;
    for (std::size_t c = 0; c < a.size(); ++c)
        for (std::size_t i = 0; i < a[c].size(); ++i) {
            const double d = static_cast<double>(a[c][i]) - b[c][i];
            diff += d * d;
            ref += static_cast<double>(a[c][i]) * a[c][i];
        }
    if (diff == 0.0) return 0.0;
    return ref > 0.0 ? std::sqrt(diff / ref) : 1.0;
}

zul::ChainSetup chainOf(const std::vector<std::string>& keys) {
    zul::ChainSetup setup;
    for (const std::string& key : keys) setup.slots.push_back({key, "", true, {}});
    setup.autoGain = true;
    return setup;
}

std::string labelOf(const zul::ChainSetup& setup) {
    std::string label;
    for (const zul::SlotSetup& slot : setup.slots) {
        label += (label.empty() ? "" : " + ") + slot.key;
        for (const auto& [name, value] : slot.values) label += " " + name + "=" + std::to_string(value);
    }
    return label;
}

TEST(BlockSize, EveryModuleAndChainSoundsTheSameAtAnyBlockLength) {
    std::vector<Case> chains;
    for (const zul::ModuleType& type : zul::moduleTypes())
        if (zul::makeModule(type.key)) chains.push_back({chainOf({type.key})});
    ASSERT_GE(chains.size(), 92u);
    chains.push_back({chainOf({"COMP_FET", "EQ_5BAND", "REV_PLATE"})});
    chains.push_back({chainOf({"DEESSER", "COMP_OPTO"})});
    chains.push_back({chainOf({"GATE", "COMP_BUS", "MST_LIMITER"})});
    chains.push_back({chainOf({"FILTER_AUTO", "MOD_CHORUS", "DLY_TAPE", "COMP_VCA"})});
    // The limiter's automatic push follows its own output frame by frame.
    zul::ChainSetup loudness = chainOf({"MST_LIMITER"});
    loudness.slots[0].values = {{"THRESHOLD", 12.0f}, {"AUTO -14 LUFS", 1.0f}};
    chains.push_back({loudness});
    // Noise leaves the pitch modules unvoiced; a sung line makes them detect,
    // lay marks on the periods and shift grains. Correction slow and hard,
    // harmony in a minor key with one voice off.
    chains.push_back({chainOf({"CR_PITCHCORRECT"}), true});
    zul::ChainSetup hard = chainOf({"CR_PITCHCORRECT"});
    hard.slots[0].values = {{"RETUNE", 0.0f}, {"SCALE", 1.0f}, {"TRANSPOSE", -3.0f}};
    chains.push_back({hard, true});
    chains.push_back({chainOf({"CR_HARMONY"}), true});
    zul::ChainSetup minor = chainOf({"CR_HARMONY"});
    minor.slots[0].values = {{"KEY", 9.0f}, {"SCALE", 1.0f}, {"VOICE 1", 0.0f}, {"VOICE 2", 2.0f}};
    chains.push_back({minor, true});

    const std::vector<Schedule> schedules = {{512}, {64}, {17}, {1}, randomSchedule()};
    const char* const names[] = {"512", "64", "17", "1", "random"};

    // Results by chain, then schedule; filled on a few threads.
    std::vector<std::vector<double>> worst(chains.size(), std::vector<double>(schedules.size(), 0.0));
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i; (i = next++) < chains.size();) {
            const auto reference = render(chains[i], {kMaxBlock});
            for (std::size_t s = 0; s < schedules.size(); ++s)
                worst[i][s] = relativeDifference(reference, render(chains[i], schedules[s]));
        }
    };
    std::vector<std::thread> workers;
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    for (unsigned t = 0; t < threads; ++t) workers.emplace_back(work);
    for (std::thread& t : workers) t.join();

    for (std::size_t i = 0; i < chains.size(); ++i) {
        const std::string label = labelOf(chains[i].setup) + (chains[i].sung ? " (sung)" : "");
        for (std::size_t s = 0; s < schedules.size(); ++s)
            EXPECT_LE(worst[i][s], kBound) << label << " in blocks of " << names[s] << ": "
                                           << 20.0 * std::log10(worst[i][s]) << " dB";
    }
}

}  // namespace

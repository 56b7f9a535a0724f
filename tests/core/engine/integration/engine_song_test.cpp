// The engine over real catalogue modules under a host's song: tempo and
// position arrive between sub-blocks as a plug-in host hands them over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/engine/chain_setup.h"
#include "core/engine/engine.h"
#include "core/engine/flush_to_zero.h"
#include "core/modules/factories.h"
#include "tests/support/alloc_counter.h"

namespace zul::test::song_in_engine {
namespace {

using zul::ChainSetup;
using zul::Engine;
using zul::Transport;

constexpr double kRate = 48000.0;
using Values = std::vector<std::pair<std::string, float>>;

ChainSetup chainOf(const std::vector<std::pair<std::string, Values>>& slots) {
    ChainSetup setup;
    for (const auto& [key, values] : slots) setup.slots.push_back({key, "", true, values});
    return setup;
}

struct Song {
    explicit Song(const ChainSetup& setup, unsigned maxBlock = 512) {
        engine.build(setup, zul::makeModule);
        engine.prepare(kRate, maxBlock, 2);
    }

    // Renders `in` in blocks of `block` (both channels the same); before
    // the block that starts at frame f, at(f) may talk to the engine.
    template <class Hook>
    std::vector<float> render(const std::vector<float>& in, unsigned block, Hook at) {
        std::vector<float> left = in, right = in;
        for (std::size_t done = 0; done < in.size();) {
            at(done);
            const auto n = static_cast<unsigned>(std::min<std::size_t>(block, in.size() - done));
            float* io[2] = {left.data() + done, right.data() + done};
            const zul::FlushToZeroScope ftz;
            engine.process(io, io, 2, 2, n);
            done += n;
        }
        return left;
    }

    Engine engine;
};

Transport rolling(double bpm, double bar, double barBeat) {
    Transport t;
    t.bpm = bpm;
    t.speed = 1.0;
    t.bar = bar;
    t.barBeat = barBeat;
    t.hasPosition = true;
    return t;
}

// Frame of the largest |sample| in [from, to).
std::size_t loudestIn(const std::vector<float>& x, std::size_t from, std::size_t to) {
    return static_cast<std::size_t>(
        std::max_element(x.begin() + static_cast<std::ptrdiff_t>(from), x.begin() + static_cast<std::ptrdiff_t>(to),
                         [](float a, float b) { return std::fabs(a) < std::fabs(b); }) -
        x.begin());
}

// A synced quarter-note echo, one repeat only, all wet: the three echo
// families of the catalogue.
const std::vector<std::pair<std::string, Values>> kQuarterEchoes = {
    {"DLY_DIGITAL",
     {{"SYNC", 1}, {"NOTE", 11}, {"FEEDBACK", 0}, {"MIX", 100}, {"DUCK", 0}, {"MOD", 0}, {"LOW CUT", 20},
      {"HIGH CUT", 20000}, {"MODE", 0}, {"WIDTH", 100}}},
    {"DLY_ANALOG", {{"SYNC", 1}, {"NOTE", 4}, {"FEEDBACK", 0}, {"MIX", 100}, {"MOD", 0}, {"TONE", 100}}},
    {"DLY_TAPE", {{"SYNC", 1}, {"NOTE", 4}, {"FEEDBACK", 0}, {"MIX", 100}, {"WOW", 0}, {"TONE", 100}}},
};

// The host's tempo, sent before the first block as a position, sets where
// the quarter-note echo of a click lands: one beat later.
TEST(EngineSong, QuarterEchoComesOneBeatLaterAtTheSongsTempo) {
    for (const auto& [key, values] : kQuarterEchoes) {
        for (const double bpm : {90.0, 120.0, 140.0}) {
            Song song(chainOf({{key, values}}));
            std::vector<float> click(72000, 0.0f);
            click[1000] = 0.8f;
            const auto out =
                song.render(click, 256, [&](std::size_t f) { if (f == 0) song.engine.setTransport(rolling(bpm, 0, 0)); });
            const std::size_t lag = static_cast<std::size_t>(song.engine.limiterDelay());
            const double ms = (static_cast<double>(loudestIn(out, 1000 + lag + 2000, out.size())) - 1000.0 -
                               static_cast<double>(lag)) / kRate * 1000.0;
            EXPECT_NEAR(ms, 60000.0 / bpm, 0.1) << key << " at " << bpm << " bpm";
        }
    }
}

// The tempo changes at a sub-block boundary inside a host block (as a
// position event there splits it); a click sent once the echo has glided to
// its new time (the tape's glide is the slowest, 0.25 s) echoes one beat of
// the new tempo later.
TEST(EngineSong, EchoFollowsATempoChangeWithinABlock) {
    for (const auto& [key, values] : kQuarterEchoes) {
        Song song(chainOf({{key, values}}));
        std::vector<float> click(6 * 48000, 0.0f);
        click[1000] = 0.8f;
        click[4 * 48000 + 500] = 0.8f;
        const std::size_t change = 48000 + 129;  // not on a block boundary of 512
        const unsigned block = 512;
        std::vector<float> left = click, right = click;
        song.engine.setTransport(rolling(120.0, 0, 0));
        for (std::size_t done = 0; done < click.size(); done += block) {
            // The host's block, split at the event's frame.
            const std::size_t n = std::min<std::size_t>(block, click.size() - done);
            std::size_t cut = change > done && change < done + n ? change - done : n;
            for (std::size_t from = 0; from < n;) {
                if (done + from == change) song.engine.setTransport(rolling(90.0, 2, 0));
                const std::size_t to = from < cut ? cut : n;
                float* io[2] = {left.data() + done + from, right.data() + done + from};
                const zul::FlushToZeroScope ftz;
                song.engine.process(io, io, 2, 2, static_cast<unsigned>(to - from));
                from = to;
                cut = n;
            }
        }
        const auto lag = static_cast<std::size_t>(song.engine.limiterDelay());
        const double first = (static_cast<double>(loudestIn(left, 1000 + lag + 2000, 48000)) - 1000.0 - lag) / 48.0;
        const std::size_t second = 4 * 48000 + 500;
        const double next =
            (static_cast<double>(loudestIn(left, second + lag + 2000, left.size())) - second - lag) / 48.0;
        EXPECT_NEAR(first, 500.0, 0.1) << key;
        EXPECT_NEAR(next, 666.667, 0.1) << key;
    }
}

// Gain of a constant input through a gate or ducker, per output frame (the
// input is 0.5). A position names where the output is heard, as hosts that
// compensate latency give it, so the gain is read where it leaves the engine.
std::vector<float> gainOf(const std::vector<float>& out) {
    std::vector<float> g(out.size());
    for (std::size_t i = 0; i < g.size(); ++i) g[i] = out[i] / 0.5f;
    return g;
}

// The rhythm gate runs free from wherever it was; a position then says
// where the bar is, and the 16-step pattern starts on it: each step is open
// or shut as its bit in the mask says, counted from the bar.
TEST(EngineSong, RhythmGatePatternStartsOnTheBar) {
    // "Trance 1" (0xB6DB) in 1/16 steps, full depth, the fastest glide.
    const ChainSetup setup = chainOf({{"CR_GATE", {{"PATTERN", 3}, {"STEP", 1}, {"DEPTH", 100}, {"SMOOTH", 0}}}});
    constexpr unsigned kMask = 0xB6DB;
    const struct {
        double bar, barBeat;
        int firstStep;  // the step the position falls on
    } cases[] = {{3, 0, 0}, {6, 2, 8}, {0, 1.25, 5}};
    for (const auto& c : cases) {
        Song song(setup);
        const std::size_t lockAt = 33300;  // free-running until here, off the step grid
        const auto out = song.render(std::vector<float>(lockAt + 48000 * 2, 0.5f), 100, [&](std::size_t f) {
            if (f == lockAt) song.engine.setTransport(rolling(120, c.bar, c.barBeat));
        });
        const auto g = gainOf(out);
        const double step = 0.25 * 60.0 / 120.0 * kRate;  // 6000 frames
        for (int k = 0; k < 16; ++k) {
            const int s = (c.firstStep + k) % 16;
            const bool open = (kMask >> (15 - s)) & 1u;
            // Mid-step, and just before the step's 85 % open time ends.
            for (const double at : {0.4, 0.8}) {
                const auto f = static_cast<std::size_t>(static_cast<double>(lockAt) + (k + at) * step);
                EXPECT_NEAR(g[f], open ? 1.0f : 0.0f, 0.01f)
                    << "bar " << c.bar << " beat " << c.barBeat << ", step " << s << " at " << at;
            }
        }
    }
}

// Where each duck of a quarter-note pump begins: the first frame below half
// gain after each of `from` + k beats - a quarter beat.
std::vector<double> duckOnsets(const std::vector<float>& g, double from, double beat, int beats) {
    std::vector<double> at;
    for (int k = 0; k < beats; ++k) {
        auto f = static_cast<std::size_t>(from + (k - 0.25) * beat);
        while (f < g.size() && !(g[f] < 0.5f && g[f - 1] >= 0.5f)) ++f;
        at.push_back(static_cast<double>(f));
    }
    return at;
}

// A quarter-note pump ducks on the song's beats while it rolls (positions
// arriving now and then), picks the song up again when its slot is switched
// back on (which resets it), keeps its grid when the song stops (a stopped
// host's position moves nothing), and none of it allocates.
TEST(EngineSong, PumpLocksToTheBeatAndRunsOnAfterStop) {
    // CURVE "4" holds the full duck from the beat for 38 % of it; the duck
    // comes in over 1.5 ms, so it is half in 36 frames after the beat.
    const ChainSetup setup = chainOf({{"DYN_PUMP", {{"RATE", 2}, {"CURVE", 3}, {"DEPTH", 100}}}});
    Song song(setup, 256);
    constexpr std::size_t kBlock = 97;
    const double beat = 60.0 / 120.0 * kRate;  // 24000 frames
    const auto block = [](double f) { return static_cast<std::size_t>(f) / kBlock * kBlock; };
    const std::size_t lockAt = block(10007);  // the song at bar 2, beat 1.25 here
    const std::size_t offAt = block(lockAt + 3.6 * beat), onAt = block(lockAt + 5.3 * beat);
    const std::size_t stopAt = block(lockAt + 8.1 * beat);
    const std::size_t total = block(lockAt + 12 * beat);
    const auto songBeatsAt = [&](std::size_t f) { return 9.25 + (static_cast<double>(f) - lockAt) / beat; };
    const auto at = [](double beats) { return rolling(120, std::floor(beats / 4), beats - 4 * std::floor(beats / 4)); };
    std::size_t allocations = 0;
    const auto out = song.render(std::vector<float>(total, 0.5f), kBlock, [&](std::size_t f) {
        const zul::test::AllocationScope scope;
        if (f == lockAt) song.engine.setTransport(at(songBeatsAt(f)));
        // Now and then the same song again; none after the slot is switched
        // off, so that only the engine can tell it where the song is.
        if (f > lockAt && f < offAt && f % (kBlock * 61) == 0) song.engine.setTransport(at(songBeatsAt(f)));
        if (f == offAt) song.engine.setValue(zul::kGlobalCount, 0.0f);
        if (f == onAt) song.engine.setValue(zul::kGlobalCount, 1.0f);
        if (f == stopAt) {
            Transport stopped = at(37.4);  // somewhere else entirely
            stopped.speed = 0.0;
            song.engine.setTransport(stopped);
        }
        allocations += scope.count();
    });
    EXPECT_EQ(allocations, 0u);
    const auto g = gainOf(out);
    // Song beat 10 comes 0.75 beat after the lock, then one every beat.
    const double first = static_cast<double>(lockAt) + 0.75 * beat;
    const auto onsets = duckOnsets(g, first, beat, 11);
    for (int k = 0; k < 11; ++k) {
        const double f = first + k * beat;
        if (f > offAt && f < onAt + Engine::kFadeLength) continue;  // switched off, or fading in
        EXPECT_NEAR(onsets[static_cast<std::size_t>(k)], f + 36.0, 2.0)
            << "beat " << k << (f > stopAt ? " after the stop" : f > onAt ? " after the slot came back" : "");
    }
}

// Noise in -0.4..0.4 (xorshift32) over n frames.
std::vector<float> noise(std::size_t n, std::uint32_t seed) {
    std::vector<float> x(n);
    for (float& v : x) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        v = 0.4f * (static_cast<float>(seed) / 2147483648.0f - 1.0f);
    }
    return x;
}

// What a host's activate asks: after reset, the engine renders what a fresh
// one renders, sample for sample, with modulation, random patterns, noise,
// auto gain, the dry mix, the master bypass and a song position all in play
// before the reset.
TEST(EngineSong, ResetRendersWhatAFreshEngineRenders) {
    ChainSetup setup = chainOf({
        {"REV_ROOM", {{"MOD", 100}, {"MIX", 40}}},
        {"MOD_ROTARY", {{"SPEED", 1}}},
        {"DLY_ANALOG", {{"MOD", 100}, {"FEEDBACK", 60}}},
        {"CR_GATE", {{"PATTERN", 9}}},
        {"SAT_LOFI", {{"NOISE", 100}}},
        {"MOD_TREMOLO", {{"SYNC", 1}}},
    });
    setup.autoGain = true;
    setup.mix = 80.0f;
    const std::vector<float> second = noise(48000, 7);

    Song used(setup);
    used.render(noise(3 * 48000 + 333, 3), 256, [&](std::size_t f) {
        if (f == 256 * 20) used.engine.setTransport(rolling(128, 5, 2.5));
        if (f == 256 * 100) used.engine.setBypassed(true);
        if (f == 256 * 300) used.engine.setBypassed(false);
        if (f == 256 * 400) used.engine.setValue(zul::kGlobalCount, 0.0f);  // the reverb off and on
        if (f == 256 * 420) used.engine.setValue(zul::kGlobalCount, 1.0f);
    });
    used.engine.reset();
    // The tempo stays what the host set; a fresh engine is told it too.
    const auto again = used.render(second, 256, [](std::size_t) {});

    Song fresh(setup);
    fresh.engine.setTempo(128.0);
    const auto first = fresh.render(second, 256, [](std::size_t) {});
    ASSERT_EQ(first.size(), again.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < first.size(); ++i) differing += first[i] != again[i];
    EXPECT_EQ(differing, 0u);
}

}  // namespace
}  // namespace zul::test::song_in_engine

// The engine over real modules under a host that behaves as a DAW does: it
// sends a position every block, rounds the beat in the bar to the nearest
// 1/1,920 of a beat, and, compensating latency, names the place in the song where
// the block's output is heard (its input is read ahead by the latency).
// Patterns land on the bar in that output whatever latency comes before or
// after the module and whatever the metre; positions that only repeat where
// the song is make no step; a render from a place in the song is the same
// every time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/document/catalogue.h"
#include "core/engine/chain_setup.h"
#include "core/engine/engine.h"
#include "core/engine/flush_to_zero.h"
#include "core/modules/factories.h"
#include "core/modules/space/stutter.h"

namespace zul::test::song_grid {
namespace {

using zul::ChainSetup;
using zul::Engine;
using zul::Transport;

constexpr double kRate = 48000.0;
using Values = std::vector<std::pair<std::string, float>>;
using Slots = std::vector<std::pair<std::string, Values>>;

ChainSetup chainOf(const Slots& slots) {
    ChainSetup setup;
    for (const auto& [key, values] : slots) setup.slots.push_back({key, "", true, values});
    return setup;
}

// The latency the plug-in reports: its slots' and the safety limiter's.
unsigned latencyOf(const Engine& engine) {
    double seconds = 0.0;
    for (const Engine::Slot& slot : engine.slots()) seconds += slot.module->latencySeconds();
    return static_cast<unsigned>(std::lround(seconds * engine.sampleRate())) +
           static_cast<unsigned>(engine.limiterDelay());
}

// The song as a host describes it.
struct Song {
    double bpm = 120.0;
    double beatsPerBar = 4.0;
    double beatUnit = 4.0;
    bool rounded = true;  // barBeat rounded to the nearest 1/1,920 beat

    double barFrames() const { return beatsPerBar * 60.0 / bpm * kRate; }
    Transport at(double frame, double speed = 1.0) const {
        const double beats = frame * bpm / 60.0 / kRate;
        Transport t;
        t.bpm = bpm;
        t.speed = speed;
        t.beatsPerBar = beatsPerBar;
        t.beatUnit = beatUnit;
        t.bar = std::floor(beats / beatsPerBar);
        t.barBeat = beats - t.bar * beatsPerBar;
        if (rounded) t.barBeat = std::round(t.barBeat * 1920.0) / 1920.0;
        t.hasPosition = true;
        return t;
    }
};

// Renders `frames` of output heard from song frame `start` on, in blocks of
// `block`, with a position before every block as the host gives it; the
// input at output frame i is the song's frame start + i + latency (read
// ahead). Returns the left output: element i is heard at song frame start + i.
std::vector<float> renderInSong(Engine& engine, const Song& song, double start, std::size_t frames, unsigned block,
                                const std::function<float(double)>& input) {
    const double lead = latencyOf(engine);
    std::vector<float> left(frames), right(frames);
    for (std::size_t i = 0; i < frames; ++i) left[i] = right[i] = input(start + static_cast<double>(i) + lead);
    for (std::size_t done = 0; done < frames;) {
        engine.setTransport(song.at(start + static_cast<double>(done)));
        const auto n = static_cast<unsigned>(std::min<std::size_t>(block, frames - done));
        float* io[2] = {left.data() + done, right.data() + done};
        const zul::FlushToZeroScope ftz;
        engine.process(io, io, 2, 2, n);
        done += n;
    }
    return left;
}

// How a pattern's start shows in the output of a constant input.
enum class Turn { Falls, Rises, Lowest };

// The first frame from `from` on where the output falls (or rises) by more
// than 1e-4 from one frame to the next; for Lowest, the lowest frame
// before `to`.
std::size_t turnFrom(const std::vector<float>& y, std::size_t from, std::size_t to, Turn turn) {
    if (turn == Turn::Lowest)
        return static_cast<std::size_t>(std::min_element(y.begin() + static_cast<std::ptrdiff_t>(from),
                                                         y.begin() + static_cast<std::ptrdiff_t>(std::min(to, y.size()))) -
                                        y.begin());
    for (std::size_t i = std::max<std::size_t>(from, 1); i < y.size(); ++i)
        if (turn == Turn::Falls ? y[i] < y[i - 1] - 1e-4f : y[i] > y[i - 1] + 1e-4f) return i;
    return y.size();
}

// Patterns that start on every bar, each turning the output of a constant
// input at the bar's first frame: the pump's duck falls, the rhythm gate's
// first step and a synced square tremolo rise, and the reverse's chunk of a
// bar starts again (its two windows' sum, which the constant fills, is
// lowest where a tap starts over, and rises from there at once).
struct BarPattern {
    const char* name;
    std::string key;
    Values values;
    Turn turn;
};

const std::vector<BarPattern>& barPatterns() {
    static const std::vector<BarPattern> patterns = {
        {"pump 1/1", "DYN_PUMP", {{"RATE", 0}, {"CURVE", 0}, {"DEPTH", 100}}, Turn::Falls},
        {"pump 1/4", "DYN_PUMP", {{"RATE", 2}, {"CURVE", 0}, {"DEPTH", 100}}, Turn::Falls},
        // "Straight 8ths": the bar's last 1/16 step is shut, its first open.
        {"rhythm gate", "CR_GATE", {{"PATTERN", 0}, {"STEP", 1}, {"DEPTH", 100}, {"SMOOTH", 0}, {"MIX", 100}},
         Turn::Rises},
        // A whole-note square in 4/4: low for the bar's second half, high from its start.
        {"tremolo 1/1", "MOD_TREMOLO", {{"SYNC", 1}, {"NOTE", 0}, {"DEPTH", 100}, {"SHAPE", 2}, {"STEREO", 0}},
         Turn::Rises},
        // Whole-note chunks in 4/4.
        {"reverse 1/1", "CR_REVERSE", {{"SIZE", 0}, {"FEEDBACK", 0}, {"MIX", 100}}, Turn::Lowest},
    };
    return patterns;
}

// Onsets of every bar in the heard output, from the second second and the
// third bar on (the first position is rounded, and the clock takes in what
// later positions show of it; the reverse's first two chunks reach back
// before the start, which it hears as silence), against the bar's place;
// the largest miss in frames.
double largestMiss(const std::vector<float>& y, const Song& song, double start, Turn turn) {
    double miss = 0.0;
    const double bar = song.barFrames();
    for (double b = std::ceil((start + std::max(kRate, 2.5 * bar)) / bar);
         (b + 1) * bar < start + static_cast<double>(y.size()); ++b) {
        const double at = b * bar - start;  // the bar's place in the heard output
        const auto onset =
            turnFrom(y, static_cast<std::size_t>(at - 0.01 * bar), static_cast<std::size_t>(at + 0.01 * bar), turn);
        miss = std::max(miss, std::fabs(static_cast<double>(onset) - std::ceil(at)));
    }
    return miss;
}

// Every bar-based pattern lands on the bar within a frame in the heard
// output, at 90 and 140 BPM, with 2,400 frames of latency before it and 96
// plus the safety limiter's 71 after, or 96 before and 2,471 after. Without the shift by the latency after the module the
// 1/1 pump would duck 360 frames late.
TEST(SongGrid, PatternsLandOnTheBarInTheHeardOutputWhateverTheLatency) {
    const std::pair<std::string, Values> around[2][2] = {
        {{"CR_PITCHCORRECT", {}}, {"EQ_PROGRAM", {}}},
        {{"EQ_MASTER", {}}, {"CR_PITCHCORRECT", {}}},
    };
    for (const double bpm : {90.0, 140.0}) {
        for (const auto& chain : around) {
            for (const BarPattern& p : barPatterns()) {
                Engine engine;
                engine.build(chainOf(Slots{chain[0], {p.key, p.values}, chain[1]}), zul::makeModule);
                engine.prepare(kRate, 1024, 2);
                Song song;
                song.bpm = bpm;
                // Starting mid-bar, so that the first position is rounded.
                const double start = 2.37 * song.barFrames();
                const auto y = renderInSong(engine, song, start, static_cast<std::size_t>(6.2 * song.barFrames()), 1024,
                                            [](double) { return 0.5f; });
                EXPECT_LE(largestMiss(y, song, start, p.turn), 1.0)
                    << p.name << " between " << chain[0].first << " and " << chain[1].first << " at " << bpm << " BPM";
            }
        }
    }
}

// A bar is as many beats as the song's metre says: the pump at 1/1, the
// rhythm gate and the stutter's "Last Beat" start again on every bar of 3,
// 5, 6 and 7 beats (with no song, bars have four).
TEST(SongGrid, BarsOfAnyMetreStartEveryPattern) {
    const struct {
        double beatsPerBar, beatUnit;
    } metres[] = {{3, 4}, {5, 4}, {6, 8}, {7, 8}};
    for (const auto& m : metres) {
        Song song;
        song.bpm = 132.0;
        song.beatsPerBar = m.beatsPerBar;
        song.beatUnit = m.beatUnit;
        for (const BarPattern& p : barPatterns()) {
            if (p.key == "MOD_TREMOLO" || p.key == "CR_REVERSE") continue;  // note values, not bars
            Engine engine;
            engine.build(chainOf({{p.key, p.values}}), zul::makeModule);
            engine.prepare(kRate, 512, 2);
            const double start = 0.6 * song.barFrames();
            const auto y = renderInSong(engine, song, start, static_cast<std::size_t>(6.5 * song.barFrames()), 480,
                                        [](double) { return 0.5f; });
            EXPECT_LE(largestMiss(y, song, start, p.turn), 1.0) << p.name << " in " << m.beatsPerBar << "/" << m.beatUnit;
        }

        // "Last Beat": the repeat runs through the bar's last beat only.
        Engine engine;
        engine.build(chainOf({{"CR_STUTTER", {{"TRIGGER", 3}, {"SLICE", 10}, {"MIX", 100}}}}), zul::makeModule);
        engine.prepare(kRate, 512, 2);
        const auto& stutter = static_cast<const zul::modules::Stutter&>(*engine.slots()[0].module);
        const double beat = 60.0 / song.bpm * kRate;
        std::vector<float> l(96, 0.25f), r(96, 0.25f);
        int checked = 0;
        for (double f = 0.0; f < 5 * song.barFrames(); f += 96.0) {
            engine.setTransport(song.at(f));
            float* io[2] = {l.data(), r.data()};
            engine.process(io, io, 2, 2, 96);
            // Blocks clear of a beat's edge (the lock itself lands mid-beat).
            const double inBeat = std::fmod(f + 96.0 - 0.5 * 96.0, beat) / beat;
            if (f < beat || inBeat < 0.05 || inBeat > 0.95) continue;
            const auto beatInBar = static_cast<long>(std::floor(std::fmod(f + 48.0, song.barFrames()) / beat));
            EXPECT_EQ(stutter.active(), beatInBar == static_cast<long>(m.beatsPerBar) - 1)
                << m.beatsPerBar << "/" << m.beatUnit << " at frame " << f;
            ++checked;
        }
        EXPECT_GT(checked, 100);
    }
}

// The largest second difference |y[i] - 2 y[i-1] + y[i-2]| where the
// blocks' first frames come out (`lag` frames after they went in), and
// elsewhere, from `from` on: a step at a block's edge stands out of a
// smooth signal there.
std::pair<float, float> edgeAndInnerBend(const std::vector<float>& y, std::size_t from, unsigned block,
                                         std::size_t lag) {
    float edge = 0.0f, inner = 0.0f;
    for (std::size_t i = std::max<std::size_t>(from, 2); i < y.size(); ++i) {
        const float bend = std::fabs(y[i] - 2.0f * y[i - 1] + y[i - 2]);
        const std::size_t at = (i - lag) % block;
        float& slot = (at == 0 || at == 1) ? edge : inner;
        slot = std::max(slot, bend);
    }
    return {edge, inner};
}

// Positions before every block, rounded, make no step at the blocks'
// edges: the reverse (which reads its chunk from a place the position sets),
// the pump and the gate bend the signal no more there than anywhere else.
TEST(SongGrid, RoundedPositionsEveryBlockMakeNoStepAtTheEdges) {
    const Slots cases = {
        {"CR_REVERSE", {{"SIZE", 4}, {"FEEDBACK", 0}, {"MIX", 100}}},
        {"DYN_PUMP", {{"RATE", 2}, {"CURVE", 0}, {"DEPTH", 100}}},
        {"CR_GATE", {{"PATTERN", 3}, {"STEP", 1}, {"DEPTH", 100}, {"SMOOTH", 20}, {"MIX", 100}}},
    };
    for (const double bpm : {90.0, 140.0}) {
        for (const auto& c : cases) {
            Engine engine;
            engine.build(chainOf({c}), zul::makeModule);
            engine.prepare(kRate, 512, 2);
            Song song;
            song.bpm = bpm;
            constexpr unsigned kBlock = 441;
            const auto y = renderInSong(engine, song, 1.3 * song.barFrames(), static_cast<std::size_t>(kRate * 8), kBlock,
                                        [](double f) { return 0.4f * static_cast<float>(std::sin(f * 2.0 * 3.14159265358979 * 90.0 / kRate)); });
            const auto [edge, inner] = edgeAndInnerBend(y, static_cast<std::size_t>(3 * kRate), kBlock,
                                                        static_cast<std::size_t>(engine.limiterDelay()));
            EXPECT_LE(edge, 1.2f * inner) << c.first << " at " << bpm << " BPM";
        }
    }
}

// Noise in -0.4..0.4 (xorshift32) from a seed, one value per song frame.
float noiseAt(double frame) {
    auto x = static_cast<std::uint32_t>(static_cast<std::int64_t>(frame) * 2654435761u + 12345u);
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    x ^= x << 13;
    x ^= x >> 17;
    return 0.8f * (static_cast<float>(x >> 8) / 16777216.0f - 0.5f);
}

// Stopped: silence or noise for `frames`, positions saying so.
void stopped(Engine& engine, const Song& song, std::size_t frames, bool loud) {
    std::vector<float> l(256), r(256);
    for (std::size_t done = 0; done < frames; done += 256) {
        for (std::size_t i = 0; i < 256; ++i) l[i] = r[i] = loud ? noiseAt(static_cast<double>(done + i) + 7e6) : 0.0f;
        engine.setTransport(song.at(3.0 * song.barFrames(), 0.0));
        float* io[2] = {l.data(), r.data()};
        engine.process(io, io, 2, 2, 256);
    }
}

// Exports of one song, as a host makes them: the transport stops, runs free
// for a while (sound, then silence long enough for every tail to die),
// locates to bar 3 and rolls. Every catalogue
// module renders the same each time: its modulation, random state and
// beat-cycled state follow the song, and nothing it captured before the
// start is heard. (The first export follows a fresh instance; the second
// and third follow an export each.)
TEST(SongGrid, RendersFromOnePlaceInTheSongAreTheSame) {
    Song song;
    song.bpm = 112.0;
    song.rounded = false;
    for (const zul::ModuleType& type : zul::moduleTypes()) {
        Engine engine;
        engine.build(chainOf({{type.key, {}}}), zul::makeModule);
        if (engine.slots().empty()) continue;
        engine.prepare(kRate, 512, 2);
        // Silence for as long as the tail lasts, and 3 s at least (gain
        // stages that recover slowly), a while that no modulation's cycle
        // divides.
        const double quiet = std::clamp(engine.slots()[0].module->tailSeconds(), 3.0, 15.0) + 0.877;
        std::vector<float> renders[3];
        for (int k = 0; k < 3; ++k) {
            stopped(engine, song, static_cast<std::size_t>(kRate * 0.5), true);
            stopped(engine, song, static_cast<std::size_t>(quiet * kRate), false);
            renders[k] = renderInSong(engine, song, 3.0 * song.barFrames(), static_cast<std::size_t>(kRate * 1.5), 512,
                                      noiseAt);
        }
        float largest = 0.0f;
        for (std::size_t i = 0; i < renders[1].size(); ++i)
            largest = std::max(largest, std::fabs(renders[1][i] - renders[2][i]));
        EXPECT_LT(largest, 5e-4f) << type.key;  // what slow gain stages keep of the time before
    }
}

// A tempo no host uses is held to the range they do: the digital delay's
// TEMPO meter reads 999, not +inf, for 1.7e308 BPM, and 20 for 1e-300.
TEST(SongGrid, TempiBeyondWhatHostsUseAreHeldToTheirRange) {
    Engine engine;
    engine.build(chainOf({{"DLY_DIGITAL", {{"SYNC", 1}}}}), zul::makeModule);
    engine.prepare(kRate, 256, 2);
    int tempoMeter = -1;
    for (std::size_t i = 0; i < engine.params().size(); ++i)
        if (engine.params()[i].shortName == "TEMPO") tempoMeter = static_cast<int>(i);
    ASSERT_GE(tempoMeter, 0);
    for (const auto& [bpm, held] : {std::pair{1.7e308, 999.0f}, std::pair{1e-300, 20.0f}}) {
        Song song;
        Transport t = song.at(0.0);
        t.bpm = bpm;
        engine.setTransport(t);
        std::vector<float> l(256, 0.1f), r(256, 0.1f);
        float* io[2] = {l.data(), r.data()};
        engine.process(io, io, 2, 2, 256);
        EXPECT_EQ(engine.value(tempoMeter), held) << bpm;
        for (float y : l) ASSERT_TRUE(std::isfinite(y));
    }
}

}  // namespace
}  // namespace zul::test::song_grid

// Modules whose cycle runs in beats follow the song: once a rolling song
// says where it is, how long the module ran before no longer matters, and
// between positions it keeps the grid by itself without firing a beat twice
// or losing one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "core/engine/flush_to_zero.h"
#include "core/modules/factories.h"
#include "core/modules/space/stutter.h"

namespace zul {
namespace {

constexpr double kRate = 48000.0;
constexpr unsigned kBlock = 256;

using Values = std::vector<std::pair<std::string, float>>;

std::unique_ptr<Module> made(const std::string& key, const Values& values) {
    auto m = makeModule(key);
    for (const auto& [name, v] : values) {
        const auto& ps = m->params();
        const auto it = std::find_if(ps.begin(), ps.end(), [&name = name](const ParamInfo& p) { return p.name == name; });
        EXPECT_NE(it, ps.end()) << key << " has no " << name;
        if (it != ps.end()) m->setParam(static_cast<int>(it - ps.begin()), v);
    }
    m->setTempo(120.0);
    m->prepare(kRate, 4096, 2);
    return m;
}

// Two tones and a constant, so that gains, pans, filters and reversed chunks
// all show in the output; t counts frames from the lock.
float tone(long t) {
    const double s = static_cast<double>(t) / kRate;
    return 0.3f + 0.2f * static_cast<float>(std::sin(2 * std::numbers::pi * 330 * s) +
                                            0.5 * std::sin(2 * std::numbers::pi * 1870 * s));
}

Transport rolling(double bar, double barBeat) {
    Transport t;
    t.bpm = 120.0;
    t.speed = 1.0;
    t.bar = bar;
    t.barBeat = barBeat;
    t.hasPosition = true;
    return t;
}

// Left output of a module that ran `preroll` frames before the song said
// bar 5, beat 1.5 (if `lock`), over `frames` frames from there.
std::vector<float> afterLock(Module& m, long preroll, std::size_t frames, bool lock) {
    const auto run = [&](long from, std::size_t n, std::vector<float>* keep) {
        std::vector<float> l(kBlock), r(kBlock);
        for (std::size_t done = 0; done < n; done += kBlock) {
            const auto len = static_cast<unsigned>(std::min<std::size_t>(kBlock, n - done));
            for (unsigned i = 0; i < len; ++i) l[i] = r[i] = tone(from + static_cast<long>(done + i));
            float* io[2] = {l.data(), r.data()};
            const FlushToZeroScope ftz;
            m.process(io, io, 2, len);
            if (keep) keep->insert(keep->end(), l.begin(), l.begin() + len);
        }
    };
    run(-preroll, static_cast<std::size_t>(preroll), nullptr);
    if (lock) m.setTransport(rolling(5, 1.5));
    std::vector<float> out;
    run(0, frames, &out);
    return out;
}

float largestDifference(const std::vector<float>& a, const std::vector<float>& b, std::size_t from) {
    float d = 0.0f;
    for (std::size_t i = from; i < a.size(); ++i) d = std::max(d, std::fabs(a[i] - b[i]));
    return d;
}

// Two instances that ran free for different times play the same once the
// song says where it is (after their smoothers, filters and, for the
// reverse, its line have forgotten the time before); without the position
// they would not.
TEST(SongLock, APositionErasesHowLongTheModuleRanBefore) {
    const struct {
        const char* key;
        Values values;
        double settle;  // seconds after the lock before outputs are compared
    } cases[] = {
        {"DYN_PUMP", {{"RATE", 3}, {"DEPTH", 100}}, 0.05},
        {"CR_GATE", {{"PATTERN", 5}, {"STEP", 1}, {"SMOOTH", 10}}, 0.05},
        {"CR_STUTTER", {{"TRIGGER", 1}, {"SLICE", 10}}, 0.1},
        {"CR_REVERSE", {{"SIZE", 7}, {"FEEDBACK", 0}, {"MIX", 100}}, 0.6},
        {"MOD_TREMOLO", {{"SYNC", 1}, {"NOTE", 7}, {"DEPTH", 100}, {"SHAPE", 2}, {"STEREO", 0}}, 0.05},
        {"MOD_AUTOPAN", {{"SYNC", 1}, {"NOTE", 4}, {"DEPTH", 100}}, 0.05},
        {"FILTER_AUTO", {{"RATE", 4}, {"DEPTH", 100}, {"MODE", 1}}, 0.05},
        {"FILTER_FORMANT", {{"MOVE", 3}, {"RESONANCE", 4}}, 0.1},
    };
    for (const auto& c : cases) {
        const std::size_t frames = 3 * 48000;
        const auto from = static_cast<std::size_t>(c.settle * kRate);
        auto a = made(c.key, c.values);
        auto b = made(c.key, c.values);
        const auto lockedA = afterLock(*a, 7001, frames, true);
        const auto lockedB = afterLock(*b, 19999, frames, true);
        EXPECT_LT(largestDifference(lockedA, lockedB, from), 1e-4f) << c.key;
        auto freeA = made(c.key, c.values);
        auto freeB = made(c.key, c.values);
        EXPECT_GT(largestDifference(afterLock(*freeA, 7001, frames, false), afterLock(*freeB, 19999, frames, false), from),
                  0.05f)
            << c.key << ": the case shows nothing";
    }
}

// "Every 2nd Beat" repeats on the song's odd beats, so a beat fired twice or
// lost would turn the pattern over. Positions arrive before every block with
// a jitter of +-1/1000 beat, then the song jumps, then it stops.
TEST(SongLock, StutterKeepsTheBeatsThroughJitterJumpsAndStops) {
    auto m = made("CR_STUTTER", {{"TRIGGER", 2}, {"SLICE", 10}});
    auto& stutter = static_cast<modules::Stutter&>(*m);
    std::vector<float> l(kBlock, 0.25f), r(kBlock, 0.25f);
    const double perFrame = 2.0 / kRate;  // beats per frame at 120 bpm
    double beats = 13.6;                  // the song's position at the next block
    int checked = 0;
    for (int k = 0; k < 2000; ++k) {
        if (k == 900) beats = 202.3;  // the song jumps
        if (k < 1500) {
            const double jitter = (k % 2 ? 1e-3 : -1e-3);
            const double at = beats + jitter;
            m->setTransport(rolling(std::floor(at / 4), at - 4 * std::floor(at / 4)));
        } else {
            Transport stopped = rolling(1, 0.5);
            stopped.speed = 0.0;
            m->setTransport(stopped);  // nothing moves: the module runs on by itself
        }
        float* io[2] = {l.data(), r.data()};
        const FlushToZeroScope ftz;
        m->process(io, io, 2, kBlock);
        const double start = beats, end = beats + kBlock * perFrame;
        beats = end;
        // Blocks clear of a beat (and its jitter) only, from the first whole
        // beat on (the lock itself lands mid-beat, with nothing repeating).
        if (start < 14.0 || std::floor(start - 2e-3) != std::floor(end + 2e-3)) continue;
        const bool oddBeat = static_cast<long>(std::floor(start)) % 2 != 0;
        EXPECT_EQ(stutter.active(), oddBeat) << "block " << k << " at beat " << start;
        ++checked;
    }
    EXPECT_GT(checked, 1500);
}

// A free-running module told a new tempo between blocks goes on from the
// same place in its beat or pattern: a stutter 0.9 beat into its first beat
// at 60 bpm, now at 300 bpm, fires that beat 0.1 beat (960 frames) later,
// not at once in a burst; a rhythm gate halfway through step 3 at 120 bpm,
// now at 60 bpm, is still in step 3.
TEST(SongLock, ATempoChangeKeepsThePlaceInTheCycle) {
    const auto run = [](Module& m, unsigned frames) {
        std::vector<float> l(frames, 0.5f), r(frames, 0.5f);
        float* io[2] = {l.data(), r.data()};
        const FlushToZeroScope ftz;
        m.process(io, io, 2, frames);
        return l.back();
    };
    auto m = made("CR_STUTTER", {{"TRIGGER", 2}, {"SLICE", 10}});
    auto& stutter = static_cast<modules::Stutter&>(*m);
    m->setTempo(60.0);
    run(*m, 43200);
    m->setTempo(300.0);
    run(*m, 100);
    EXPECT_FALSE(stutter.active());  // the first beat has not come yet
    run(*m, 1000);
    EXPECT_TRUE(stutter.active());   // and now it has, once

    // "Trance 1": step 1 shut, step 3 open; 1/16 steps of 6000 frames at 120 bpm.
    auto gate = made("CR_GATE", {{"PATTERN", 3}, {"STEP", 1}, {"DEPTH", 100}, {"SMOOTH", 0}});
    run(*gate, 21000);
    gate->setTempo(60.0);
    EXPECT_NEAR(run(*gate, 2000), 0.5f, 1e-3f);
}

}  // namespace
}  // namespace zul

/*
 * Checks the native module base class through two small subclasses: one only declares parameters
 * and presets, the other scales its input and records what the base passed to run(). The
 * processing tests follow one path: set parameters, call prepare(), call process(), then read the
 * buffers, param() or the base members that the probe exposes with using declarations. The order
 * of these calls matters, because prepare() starts the smoothers at their current targets, while
 * mix or output values set afterwards glide in. Expected values come from closed formulas, so a
 * change to a time constant, clamp or decay in the base shows up here as a numeric mismatch.
 */
#include "core/engine/native.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "tests/support/alloc_counter.h"

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace {

using zul::Unit;

// A native module whose run() applies a fixed wet gain (or emits a chosen
// non-finite value) and records the chunk lengths it was given.
struct ProbeOptions {
    // Each flag decides whether the constructor declares that parameter. With all three false, the
    // output is simply the input times the wet gain, which keeps the chunking test free of
    // smoothing and metering.
    bool mix = true;
    bool output = true;
    bool level = true;
};

class Probe : public zul::modules::Native {
public:
    // Indices follow declaration order: with all options on, WET GAIN is 0, OUTPUT 1, MIX 2 and
    // the meter 3. The outputIndex and mixIndex assigned here are the base's own members, so the
    // base can find its gain and mix parameters.
    explicit Probe(ProbeOptions o = {}) {
        gainIndex = addKnob("WET GAIN", 0.0f, 4.0f, 1.0f, Unit::Generic);
        if (o.output) outputIndex = addKnob("OUTPUT", -24.0f, 24.0f, 0.0f, Unit::Decibels);
        if (o.mix) mixIndex = addKnob("MIX", 0.0f, 100.0f, 100.0f, Unit::Percent);
        if (o.level) addLevelMeter();
        preset("Default", {1.0f, 0.0f, 100.0f});
    }

    void run(const float* const* in, float* const* out, unsigned n, unsigned count) override {
        // Only the first eight lengths are kept, but the counter goes on. A 640-frame call at
        // block size 64 makes ten chunks and must not write past the array.
        if (chunkCount < chunks.size()) chunks[chunkCount] = count;
        ++chunkCount;
        // Sampled inside run(), since the test expects the mode to hold during process() and to be
        // restored afterwards.
        ftzSeen = flushesDenormals();
        const float g = valueList[static_cast<std::size_t>(gainIndex)];
        // Each sample is read before the same index is written, so in and out may be the same
        // buffer.
        for (unsigned c = 0; c < n; ++c)
            for (unsigned i = 0; i < count; ++i) out[c][i] = emit ? *emit : in[c][i] * g;
    }
    void clear() override { ++clears; }

    // The product is 1e-40, below the smallest normal float of about 1.2e-38 but still
    // representable as a denormal, so it equals zero only when the processor flushes. The volatile
    // operands force the multiplication to happen at run time, under the mode then in force.
    static bool flushesDenormals() {
        volatile float tiny = 1e-30f;
        volatile float scale = 1e-10f;
        return tiny * scale == 0.0f;
    }

    using Native::blockSize;
    using Native::channels;
    using Native::gainSmooth;
    using Native::grIndex;
    using Native::levelIndex;
    using Native::mixIndex;
    using Native::mixSmooth;
    using Native::outputIndex;
    using Native::sampleRate;
    using Native::tempo;

    int gainIndex = -1;
    std::array<unsigned, 8> chunks{};
    std::size_t chunkCount = 0;
    bool ftzSeen = false;
    int clears = 0;
    // Not owned: the value pointed to must outlive the process() calls. Null selects the gain
    // path.
    const float* emit = nullptr;
};

// A module that exercises every declaration operation.
class Declared : public zul::modules::Native {
public:
    Declared() {
        knob = addKnob("FREQ", 20.0f, 20000.0f, 1000.0f, Unit::Hertz);
        list = addList("NOTE", zul::modules::noteNames(), 4);
        sw = addSwitch("SYNC", true);
        level = addLevelMeter();
        gr = addGRMeter();
        preset("Default", {1000.0f, 4.0f, 1.0f});
        // Gives one value for a module with five parameters; the declaration test expects the
        // stored preset to keep just that one.
        preset("Short", {500.0f});
    }
    void run(const float* const*, float* const*, unsigned, unsigned) override {}
    int knob, list, sw, level, gr;
    using Native::grIndex;
    using Native::levelIndex;
};

// The pointer arrays stay null until inPlace() is called. They point into the vectors, so
// inPlace() must be called again after an assign() that may reallocate.
struct Buffers {
    explicit Buffers(std::size_t frames, float value = 0.0f) : l(frames, value), r(frames, value) {}
    std::vector<float> l, r;
    const float* in[2] = {};
    float* out[2] = {};
    void inPlace() {
        in[0] = l.data();
        in[1] = r.data();
        out[0] = l.data();
        out[1] = r.data();
    }
};

// At this rate the 20 ms time constant is 960 samples, the length used by the glide tests.
constexpr double kRate = 48000.0;
// Per-sample smoothing step of a 20 ms time constant, as the base computes it.
float smoothingStep() { return 1.0f - std::exp(-1.0f / (0.02f * static_cast<float>(kRate))); }

TEST(NativeDeclarations, RecordsIndicesAndPresets) {
    Declared m;
    const auto& p = m.params();
    ASSERT_EQ(p.size(), 5u);
    EXPECT_EQ(m.knob, 0);
    EXPECT_EQ(m.list, 1);
    EXPECT_EQ(m.sw, 2);
    EXPECT_EQ(m.level, 3);
    EXPECT_EQ(m.gr, 4);
    // The base remembers the meter indices itself, and they must agree with those returned to the
    // subclass.
    EXPECT_EQ(m.levelIndex, 3);
    EXPECT_EQ(m.grIndex, 4);

    EXPECT_EQ(p[0].name, "FREQ");
    EXPECT_EQ(p[0].unit, Unit::Hertz);
    EXPECT_FLOAT_EQ(m.param(0), 1000.0f);
    EXPECT_TRUE(p[0].labels.empty());

    EXPECT_EQ(p[1].unit, Unit::List);
    EXPECT_EQ(p[1].min, 0.0f);
    // The maximum is the last valid label index: 15 note names give 0 to 14.
    EXPECT_EQ(p[1].max, 14.0f);
    EXPECT_EQ(p[1].def, 4.0f);
    EXPECT_EQ(p[1].labels, zul::modules::noteNames());

    EXPECT_EQ(p[2].labels, (std::vector<std::string>{"Off", "On"}));
    EXPECT_EQ(p[2].max, 1.0f);
    EXPECT_EQ(p[2].def, 1.0f);

    EXPECT_EQ(p[3].name, "LEVEL");
    EXPECT_TRUE(p[3].isMeter);
    EXPECT_EQ(p[3].min, -60.0f);
    EXPECT_EQ(p[3].max, 6.0f);
    // A level meter rests at its minimum, whereas the gain reduction meter rests at 0, meaning no
    // reduction.
    EXPECT_EQ(m.param(3), -60.0f);
    EXPECT_EQ(p[4].name, "GAIN REDUCTION");
    EXPECT_TRUE(p[4].isMeter);
    EXPECT_EQ(p[4].min, -30.0f);
    EXPECT_EQ(m.param(4), 0.0f);

    ASSERT_EQ(m.presets().size(), 2u);
    EXPECT_EQ(m.presets()[0].name, "Default");
    EXPECT_EQ(m.presets()[1].values, std::vector<float>{500.0f});
    EXPECT_EQ(m.lockTarget(), -1);
    EXPECT_EQ(m.lockSwitch(), -1);
}

TEST(NativeDeclarations, NoteTable) {
    const auto& names = zul::modules::noteNames();
    ASSERT_EQ(names.size(), 15u);
    // Equal addresses show that both calls return the same table, not a fresh copy.
    EXPECT_EQ(&names, &zul::modules::noteNames());
    struct Row {
        int index;
        const char* label;
        double beats;
    };
    // Beats are quarter notes. A dotted value lasts 1.5 times the plain one and a triplet two
    // thirds of it: 1/2 is 2 beats, so 1/2 D is 3 and 1/2 T is 4/3.
    const Row rows[] = {{0, "1/1", 4},       {2, "1/2 D", 3},    {3, "1/2 T", 4.0 / 3},  {6, "1/4 T", 2.0 / 3},
                        {9, "1/8 T", 1.0 / 3}, {11, "1/16 D", 0.375}, {12, "1/16 T", 1.0 / 6}, {14, "1/64", 0.0625}};
    for (const auto& r : rows) {
        EXPECT_EQ(names[static_cast<std::size_t>(r.index)], r.label);
        EXPECT_DOUBLE_EQ(zul::modules::noteBeats(r.index), r.beats) << r.label;
    }
    // Indices outside the table clamp to its ends, here 1/1 and 1/64.
    EXPECT_DOUBLE_EQ(zul::modules::noteBeats(-3), 4.0);
    EXPECT_DOUBLE_EQ(zul::modules::noteBeats(20), 0.0625);
}

TEST(NativeParams, WritesAreCheckedClampedAndDefaulted) {
    Declared m;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        int index;
        float value;
        float expected;  // value of parameter 0 afterwards
    };
    // The cases run in order on one module, so the last two pass only because the write of -inf
    // before them restored the default of 1000. Finite values clamp to the range, NaN and both
    // infinities select the default, and indices outside the list change nothing.
    const Case cases[] = {
        {0, 500.0f, 500.0f}, {0, nan, 1000.0f}, {0, 5.0f, 20.0f},     {0, inf, 1000.0f},
        {0, 1e9f, 20000.0f}, {0, -inf, 1000.0f}, {-1, 300.0f, 1000.0f}, {5, 300.0f, 1000.0f},
    };
    for (const auto& c : cases) {
        m.setParam(c.index, c.value);
        EXPECT_FLOAT_EQ(m.param(0), c.expected) << "write of " << c.value << " to " << c.index;
    }
    // Meters are read-only through setParam(): the write of 0 is within range, yet the reading
    // stays at -60.
    m.setParam(m.level, 0.0f);
    EXPECT_EQ(m.param(m.level), -60.0f);
    EXPECT_EQ(m.param(-1), 0.0f);
    EXPECT_EQ(m.param(5), 0.0f);
}

TEST(NativePrepare, BlockSizeAndChannels) {
    struct Case {
        unsigned maxFrames, channels, blockSize, prepared;
    };
    // Block sizes below 64 are raised to 64, and the channel count is held between 1 and 2.
    const Case cases[] = {{32, 2, 64, 2}, {64, 2, 64, 2}, {65, 2, 65, 2}, {4096, 1, 4096, 1}, {512, 0, 512, 1}, {512, 6, 512, 2}};
    for (const auto& c : cases) {
        Probe m;
        m.prepare(44100.0, c.maxFrames, c.channels);
        EXPECT_EQ(m.blockSize, c.blockSize) << c.maxFrames;
        EXPECT_EQ(m.channels, c.prepared) << c.channels;
        EXPECT_EQ(m.sampleRate, 44100.0);
        EXPECT_EQ(m.clears, 1);
    }
}

TEST(NativeProcess, SplitsLongBlocksIntoChunks) {
    Probe m({.mix = false, .output = false, .level = false});
    m.prepare(kRate, 4096, 2);
    Buffers b(10000);
    // Ramps of opposite sign make each sample identify its channel and frame, so a wrong chunk
    // offset or swapped channels would show.
    for (std::size_t i = 0; i < b.l.size(); ++i) {
        b.l[i] = static_cast<float>(i);
        b.r[i] = -static_cast<float>(i);
    }
    b.inPlace();
    // Set after prepare(), yet it applies from the first frame, because run() reads the gain
    // directly without smoothing.
    m.setParam(m.gainIndex, 2.0f);
    m.process(b.in, b.out, 2, 10000);
    ASSERT_EQ(m.chunkCount, 3u);
    EXPECT_EQ(m.chunks[0], 4096u);
    EXPECT_EQ(m.chunks[1], 4096u);
    EXPECT_EQ(m.chunks[2], 1808u);
    // Every chunk saw its own frames: each sample was processed exactly once.
    for (std::size_t i : {0u, 4095u, 4096u, 8191u, 8192u, 9999u}) {
        EXPECT_FLOAT_EQ(b.l[i], 2.0f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(b.r[i], -2.0f * static_cast<float>(i));
    }
    // A call with zero frames must not reach run().
    m.process(b.in, b.out, 2, 0);
    EXPECT_EQ(m.chunkCount, 3u);
}

TEST(NativeProcess, RunsWithFlushToZeroAndRestoresTheMode) {
    // Compared with the state on entry instead of with false, since the thread may already be
    // flushing denormals.
    const bool before = Probe::flushesDenormals();
    Probe m;
    m.prepare(kRate, 64, 1);
    Buffers b(64, 0.5f);
    b.inPlace();
    m.process(b.in, b.out, 1, 64);
    EXPECT_TRUE(m.ftzSeen);
    EXPECT_EQ(Probe::flushesDenormals(), before);
}

TEST(NativeProcess, MixBlendsDryAndWetThenAppliesOutput) {
    struct Case {
        float mix, outputDb, expected;  // input 0.5, wet gain 3
    };
    // The dry signal is 0.5 and the wet 1.5, so a mix of 50 gives 0.25 + 0.75 = 1.0. Output gain
    // follows the blend and therefore scales the dry signal too: mix 0 at -6 dB gives about 0.25.
    const Case cases[] = {{0.0f, 0.0f, 0.5f}, {100.0f, 0.0f, 1.5f}, {50.0f, 0.0f, 1.0f}, {0.0f, -6.0f, 0.5f * 0.5011872f},
                          {100.0f, 6.0f, 1.5f * 1.9952623f}};
    for (const auto& c : cases) {
        Probe m;
        m.setParam(m.gainIndex, 3.0f);
        m.setParam(m.mixIndex, c.mix);
        m.setParam(m.outputIndex, c.outputDb);
        m.prepare(kRate, 256, 2);  // reset: smoothers start at their targets
        Buffers b(256, 0.5f);
        b.inPlace();
        m.process(b.in, b.out, 2, 256);
        for (float y : {b.l[0], b.l[255], b.r[0], b.r[255]}) EXPECT_NEAR(y, c.expected, 1e-5f) << c.mix << " " << c.outputDb;
    }
}

TEST(NativeProcess, InPlaceEqualsSeparateBuffers) {
    Probe a, b;
    // The mix of 40 needs the dry input even after run() has overwritten it in place. Setting the
    // output after prepare() makes its gain glide, so the comparison covers moving gain as well.
    for (Probe* m : {&a, &b}) {
        m->setParam(m->gainIndex, 2.5f);
        m->setParam(m->mixIndex, 40.0f);
        m->prepare(kRate, 128, 2);
        m->setParam(m->outputIndex, -3.0f);
    }
    Buffers src(128), dst(128), same(128);
    for (std::size_t i = 0; i < 128; ++i) {
        src.l[i] = same.l[i] = std::sin(0.1f * static_cast<float>(i));
        src.r[i] = same.r[i] = std::cos(0.07f * static_cast<float>(i));
    }
    const float* in[2] = {src.l.data(), src.r.data()};
    float* out[2] = {dst.l.data(), dst.r.data()};
    a.process(in, out, 2, 128);
    same.inPlace();
    b.process(same.in, same.out, 2, 128);
    EXPECT_EQ(dst.l, same.l);
    EXPECT_EQ(dst.r, same.r);
}

TEST(NativeProcess, OutputGainGlidesWithTwentyMillisecondTimeConstant) {
    Probe m({.mix = false, .output = true, .level = false});
    m.prepare(kRate, 4096, 1);
    m.setParam(m.outputIndex, -6.0f);
    Buffers b(4096, 1.0f);
    // With a constant input of 1 the output is the gain curve itself.
    b.inPlace();
    m.process(b.in, b.out, 1, 4096);
    const float target = std::pow(10.0f, -6.0f / 20.0f);
    const float a = smoothingStep();
    for (std::size_t n : {0u, 959u, 1919u, 4095u}) {
        // The smoother steps before it is applied, so sample n has had n + 1 steps: sample 0 is
        // already at about 0.9995.
        const float expected = target + (1.0f - target) * std::pow(1.0f - a, static_cast<float>(n + 1));
        EXPECT_NEAR(b.l[n], expected, 2e-5f) << n;
    }
    // One time constant (960 samples at 48 kHz) covers 63 % of the way.
    EXPECT_NEAR((1.0f - b.l[959]) / (1.0f - target), 1.0f - std::exp(-1.0f), 1e-3f);

    m.reset();  // jumps to the target
    // The previous call overwrote the input in place, so it has to be refilled.
    std::fill(b.l.begin(), b.l.end(), 1.0f);
    m.setParam(m.outputIndex, 0.0f);
    m.reset();
    m.process(b.in, b.out, 1, 16);
    EXPECT_FLOAT_EQ(b.l[0], 1.0f);
}

TEST(NativeProcess, MixGlidesAndSmoothersAdvanceWithoutChannels) {
    Probe m({.mix = true, .output = false, .level = false});
    m.setParam(m.gainIndex, 0.0f);  // wet is silent: output = dry · (1 − mix)
    m.prepare(kRate, 4096, 2);
    EXPECT_FLOAT_EQ(m.mixSmooth, 1.0f);
    m.setParam(m.mixIndex, 0.0f);
    Buffers b(960, 1.0f);
    b.inPlace();
    m.process(b.in, b.out, 2, 960);
    const float left = std::pow(1.0f - smoothingStep(), 960.0f);  // remaining wet share
    EXPECT_NEAR(b.l[959], 1.0f - left, 1e-4f);
    EXPECT_NEAR(b.r[959], 1.0f - left, 1e-4f);

    m.setParam(m.mixIndex, 100.0f);
    const float before = m.mixSmooth;
    // The null buffers must not be touched, but 960 frames still pass: the wet share goes from
    // about 0.368 to 0.767.
    m.process(nullptr, nullptr, 0, 960);
    EXPECT_NEAR(m.mixSmooth, 1.0f - (1.0f - before) * left, 1e-4f);
}

TEST(NativeProcess, NonFiniteOutputBecomesZeroAndLevelIgnoresIt) {
    const float values[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    // Covers the path with the dry/wet blend and the one without it.
    for (bool mix : {false, true}) {
        for (const float& v : values) {
            Probe m({.mix = mix, .output = false, .level = true});
            m.prepare(kRate, 64, 2);
            m.emit = &v;
            Buffers b(64, 0.25f);
            b.inPlace();
            m.process(b.in, b.out, 2, 64);
            for (float y : b.l) ASSERT_EQ(y, 0.0f);
            for (float y : b.r) ASSERT_EQ(y, 0.0f);
            EXPECT_EQ(m.param(m.levelIndex), -60.0f);
        }
    }
}

TEST(NativeProcess, LevelMeterHoldsPeakAndDecaysPerChunk) {
    Probe m({.mix = false, .output = false, .level = true});
    m.prepare(kRate, 64, 1);
    Buffers b(64);
    b.inPlace();
    // A negative peak, so the meter has to use the absolute value.
    b.l[10] = -0.5f;
    m.process(b.in, b.out, 1, 64);
    EXPECT_NEAR(m.param(m.levelIndex), 20.0f * std::log10(0.5f), 1e-4f);

    // Silence: the hold decays by 0.92 per chunk (a 640-frame call is 10 chunks).
    b.l.assign(640, 0.0f);
    b.inPlace();
    m.process(b.in, b.out, 1, 640);
    // 0.92 to the tenth is about 0.434, so the hold falls from 0.5 to 0.217, or roughly -13.3 dB.
    EXPECT_NEAR(m.param(m.levelIndex), 20.0f * std::log10(0.5f * std::pow(0.92f, 10.0f)), 1e-3f);

    // It stops at -60 once the hold falls below 1e-3.
    b.l.assign(64 * 100, 0.0f);
    b.inPlace();
    m.process(b.in, b.out, 1, static_cast<unsigned>(b.l.size()));
    EXPECT_EQ(m.param(m.levelIndex), -60.0f);

    // A loud peak is limited to +6 dB.
    b.l.assign(64, 10.0f);
    b.inPlace();
    m.process(b.in, b.out, 1, 64);
    EXPECT_EQ(m.param(m.levelIndex), 6.0f);
}

TEST(NativeContext, TempoAcceptsOnlyTheOpenRange) {
    Probe m;
    // Both limits are themselves rejected, and a rejected value leaves the previous tempo, here
    // the initial 120.
    const double ignored[] = {0.0, 20.0, 999.0, -5.0, std::numeric_limits<double>::quiet_NaN()};
    for (double bpm : ignored) {
        m.setTempo(bpm);
        EXPECT_EQ(m.tempo, 120.0) << bpm;
    }
    m.setTempo(120.5);
    EXPECT_EQ(m.tempo, 120.5);
    m.setTempo(998.9);
    EXPECT_EQ(m.tempo, 998.9);
    EXPECT_EQ(m.latencySeconds(), 0.0);
    EXPECT_EQ(m.tailSeconds(), 0.0);
}

TEST(NativeProcess, RenderPathAllocatesNothing) {
    Probe m;
    m.prepare(kRate, 4096, 2);
    Buffers b(10000, 0.3f);
    b.inPlace();
    // Construction, prepare() and the buffers come before the scope because they may allocate.
    // Inside it, 10000 frames force three chunks, and the last call uses fewer channels than were
    // prepared.
    zul::test::AllocationScope scope;
    m.setParam(m.mixIndex, 30.0f);
    m.setParam(m.outputIndex, -3.0f);
    m.process(b.in, b.out, 2, 10000);
    m.reset();
    m.process(b.in, b.out, 1, 100);
    (void)m.param(m.levelIndex);
    EXPECT_EQ(scope.count(), 0u);
}

}  // namespace

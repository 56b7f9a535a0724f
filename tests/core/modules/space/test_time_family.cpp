// The delay, modulation and buffer-effect types as the catalogue makes them:
// latency, tail, lock pair, meters at rest and in use.
#include <gtest/gtest.h>

#include "core/modules/space/dly_digital.h"
#include "core/modules/space/time_fx.h"
#include "time_test_util.h"

namespace {

using namespace zul::test::timefx;
using zul::test::space::run;

// Each type goes through three stages on one instance: as made, after silence, and after a loud
// tone. The order matters, since the at-rest checks hold only while no signal has reached the
// meters.
TEST(TimeFamily, LatencyTailLockAndMeters) {
    struct Row {
        const char* key;
        double tail;
    };
    const Row rows[] = {
        {"DLY_DIGITAL", 9.85}, {"DLY_TAPE", 12},   {"DLY_ANALOG", 10},  {"DLY_PINGPONG", 10}, {"DLY_SLAP", 10},
        {"DLY_MULTI", 10},     {"MOD_CHORUS", 0},  {"MOD_FLANGER", 0},  {"MOD_PHASER", 0},    {"MOD_TREMOLO", 0},
        {"MOD_AUTOPAN", 0},    {"MOD_VIBRATO", 0}, {"MOD_ROTARY", 0},   {"MOD_RING", 0},      {"CR_STUTTER", 0},
        {"CR_GATE", 0},        {"CR_TAPESTOP", 0}, {"CR_REVERSE", 0},   {"CR_PITCH", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        auto m = make(r.key, 44100.0);
        // DLY_DIGITAL differs from the rest of the table: it has a lock pair, and it publishes
        // INPUT, ECHO and DUCK GR where the others are read through LEVEL.
        const bool hosted = std::string_view(r.key) == "DLY_DIGITAL";
        EXPECT_EQ(m->latencySeconds(), 0.0);
        EXPECT_NEAR(m->tailSeconds(), r.tail, 1e-9);
        EXPECT_EQ(m->lockTarget(), hosted ? zul::modules::dly_digital::Delqor::kOutput : -1);
        EXPECT_EQ(m->lockSwitch(), hosted ? zul::modules::dly_digital::Delqor::kAutoGain : -1);
        const auto& ps = m->params();
        // Shared by the checks before and after silence. Every meter must equal its own default
        // exactly, whatever that default is.
        const auto expectAtRest = [&] {
            for (std::size_t i = 0; i < ps.size(); ++i) {
                if (ps[i].isMeter) {
                    EXPECT_EQ(m->param(static_cast<int>(i)), ps[i].def) << ps[i].name;
                }
            }
        };
        expectAtRest();

        // Silence keeps them at rest.
        Stereo quiet(8192);
        run(*m, quiet);
        EXPECT_EQ(zul::test::space::peak(quiet), 0.0f);
        expectAtRest();

        // A 0 dBFS tone moves the level meters.
        Stereo tone = zul::test::space::sine(500, 44100.0, 44100, 1.0);
        // One second at full scale, long enough for echoes to return. INPUT should then read about
        // 0 dB, and DUCK GR goes negative because it shows gain reduction.
        run(*m, tone);
        if (hosted) {
            EXPECT_NEAR(get(*m, "INPUT"), 0.0f, 0.2f);
            EXPECT_GT(get(*m, "ECHO"), -20.0f);
            EXPECT_LT(get(*m, "DUCK GR"), -1.0f);
        } else {
            EXPECT_GT(get(*m, "LEVEL"), -20.0f);
            EXPECT_LE(get(*m, "LEVEL"), 6.0f);
        }
    }
}

// The settings are made before reset(), and the run lasts 4 s to give the makeup time to climb.
// The upper check keeps the published value within 40 dB.
TEST(TimeFamily, DelayAutoGainPublishesItsMakeup) {
    auto m = make("DLY_DIGITAL", 48000.0);
    m->setParam(zul::modules::dly_digital::Delqor::kAutoGain, 1);
    m->setParam(zul::modules::dly_digital::Delqor::kMix, 100);
    m->setParam(zul::modules::dly_digital::Delqor::kFeedback, 0);
    m->reset();
    // Wet only, one echo through the filters: quieter than the input, so the
    // makeup rises.
    Stereo s = zul::test::space::noise(4 * 48000, 0.5);
    run(*m, s);
    EXPECT_GT(get(*m, "AUTO MAKEUP"), 1.0f);
    EXPECT_LE(get(*m, "AUTO MAKEUP"), 40.0f);
}

// The limiter passes |x| <= 1 unchanged and bends the rest as 1 + tanh(|x| - 1) with the sign of
// x. For example 2 gives 1 + tanh(1), about 1.76, and -3 gives about -1.96.
TEST(TimeFamily, LoopLimitIsTransparentUpToFullScale) {
    using zul::modules::loopLimit;
    struct Row {
        float in, out, tolerance;
    };
    // A tolerance of 0 demands the exact float: inside the linear range, and at 1e30 where tanh
    // has reached 1 and the output is 2.
    const Row rows[] = {
        {0.0f, 0.0f, 0.0f},    {0.5f, 0.5f, 0.0f},       {-1.0f, -1.0f, 0.0f},
        {1.001f, 1.001f, 1e-6f},  // the slope stays 1 across the knee
        {2.0f, 1.0f + std::tanh(1.0f), 1e-6f}, {-3.0f, -1.0f - std::tanh(2.0f), 1e-6f},
        {1e30f, 2.0f, 0.0f},
    };
    for (const Row& r : rows) EXPECT_NEAR(loopLimit(r.in), r.out, r.tolerance) << r.in;
    // The sweep checks that the curve never falls and never passes 2 in size, on both sides of
    // zero and across both knees.
    float previous = loopLimit(-100.0f);
    for (float x = -100.0f; x <= 100.0f; x += 0.01f) {
        ASSERT_GE(loopLimit(x), previous) << x;
        ASSERT_LE(std::fabs(loopLimit(x)), 2.0f) << x;
        previous = loopLimit(x);
    }
}

}  // namespace

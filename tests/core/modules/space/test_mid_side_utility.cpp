// Mid/side tool and utility: gains, monitor modes, side filters, width,
// balance, polarity and smoothing.
#include <gtest/gtest.h>

#include <cmath>

#include "core/modules/space/mid_side.h"
#include "core/modules/space/utility.h"
#include "space_test_util.h"
#include "tests/core/modules/module_test_rate.h"

namespace {

using namespace zul::test::space;
using zul::modules::MidSide;

// The module is handed back as its base type, so tests reach it only through zul::Module. A test
// that passes channels = 1 here must also pass 1 to run, as the mono tests do.
template <class T>
std::unique_ptr<zul::Module> prepared(std::unique_ptr<T> m, unsigned channels = 2) {
    m->prepare(kFs, 4096, channels);
    return m;
}

std::unique_ptr<zul::Module> midSide() { return prepared(std::make_unique<MidSide>()); }
std::unique_ptr<zul::Module> utility() { return prepared(zul::makeUtility()); }

// Left and right carry different sines, so mid and side are both present.
Stereo twoTones(std::size_t n) {
    Stereo s(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Time is worked out from the index in double, so rounding does not build up along the
        // signal.
        const double t = static_cast<double>(i) / kFs;
        s.l[i] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 1000.0 * t));
        s.r[i] = static_cast<float>(0.3 * std::sin(2.0 * std::numbers::pi * 1500.0 * t));
    }
    return s;
}

// The order checked here matters to the rest of the file: the other tests set parameters by
// number, so MID is 0, SIDE 1, SIDE LOW CUT 2, SIDE AIR 3 and MONITOR 4.
TEST(MidSide, ParametersAndPresets) {
    const MidSide m;
    const auto& ps = m.params();
    ASSERT_EQ(ps.size(), 6u);
    const char* names[] = {"MID", "SIDE", "SIDE LOW CUT", "SIDE AIR", "MONITOR", "LEVEL"};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(ps[i].name, names[i]);
    EXPECT_EQ(ps[0].min, -18.0f);
    EXPECT_EQ(ps[1].max, 12.0f);
    EXPECT_EQ(ps[2].min, 20.0f);
    EXPECT_EQ(ps[2].max, 500.0f);
    EXPECT_EQ(ps[3].max, 12.0f);
    EXPECT_EQ(ps[4].labels, (std::vector<std::string>{"Stereo", "Mid Only", "Side Only"}));
    EXPECT_TRUE(ps[5].isMeter);
    ASSERT_EQ(m.presets().size(), 4u);
    EXPECT_EQ(m.presets()[1].name, "Wider");
    // A preset holds five values for six parameters, because LEVEL is a meter and comes last. A
    // control added before LEVEL needs a value in each of these rows.
    EXPECT_EQ(m.presets()[1].values, (std::vector<float>{0, 4, 150, 3, 0}));
    EXPECT_EQ(m.presets()[3].values, (std::vector<float>{0, 0, 200, 0, 0}));
    EXPECT_EQ(m.tailSeconds(), 0.0);
}

TEST(MidSide, GainsAndMonitorModes) {
    struct Case {
        const char* name;
        float mid, side, monitor;
        double midGain, sideGain;  // of the input's mid and side in the output
        bool sideOnRightNegated;
    };
    // 6 dB is a factor of 10^(6/20), about 1.995, and -6 dB is its reciprocal, about 0.501.
    const double six = std::pow(10.0, 6.0 / 20.0), minusSix = 1.0 / six;
    const Case cases[] = {
        {"defaults", 0, 0, 0, 1, 1, true},
        {"gains", 6, -6, 0, six, minusSix, true},
        {"mid only", 6, -6, 1, six, 0, true},
        {"side only", 6, -6, 2, 0, minusSix, true},
    };
    for (const Case& c : cases) {
        // A new module for each case keeps settings and filter state from leaking into the next.
        // There is no reset after setParam and the check starts at frame 0, so the gains must hold
        // from the first sample.
        auto m = midSide();
        m->setParam(0, c.mid);
        m->setParam(1, c.side);
        m->setParam(4, c.monitor);
        const Stereo in = twoTones(4800);
        Stereo s = in;
        run(*m, s);
        for (std::size_t i = 0; i < s.size(); ++i) {
            // The expected output is built by splitting the input and recombining it with the
            // gains. In the "gains" case, L = 0.4 and R = 0.2 give mid 0.3 and side 0.1, so L
            // becomes 0.3 x 1.995 + 0.1 x 0.501 = 0.649 and R, with the side subtracted, 0.548.
            const double mid = (in.l[i] + in.r[i]) * 0.5, side = (in.l[i] - in.r[i]) * 0.5;
            ASSERT_NEAR(s.l[i], mid * c.midGain + side * c.sideGain, 1e-5) << c.name << " " << i;
            ASSERT_NEAR(s.r[i], mid * c.midGain - side * c.sideGain, 1e-5) << c.name << " " << i;
        }
    }
}

// SIDE, SIDE AIR and MONITOR are set to values that would change a stereo signal plainly; Side
// Only would even mute the mid. With one channel there is no side, so the output must still be the
// input at the MID gain.
TEST(MidSide, MonoAppliesOnlyTheMidGain) {
    auto m = prepared(std::make_unique<MidSide>(), 1);
    m->setParam(0, -6.0f);
    m->setParam(1, 12.0f);
    m->setParam(3, 12.0f);
    m->setParam(4, 2.0f);
    const Stereo in = noise(2048);
    Stereo s = in;
    run(*m, s, 512, 1);
    // 10^-0.3 is 10^(-6/20), the -6 dB set on MID, about 0.501.
    for (std::size_t i = 0; i < s.size(); ++i) ASSERT_NEAR(s.l[i], in.l[i] * std::pow(10.0f, -0.3f), 1e-6f);
}

// The side filters act on the side only: a low cut at 500 Hz removes a 50 Hz
// side, the air shelf lifts a 16 kHz side towards +12 dB; the mid is untouched.
TEST(MidSide, SideFilters) {
    struct Case {
        float lowCut, air, freq;
        double sideGainDb, tolerance;
    };
    // At 50 Hz, a decade below a 500 Hz cut, a second-order slope gives about -40 dB; a
    // first-order one would give -20 dB and fail. The last case demands 0.01 dB at the lowest cut
    // setting, where a second-order Butterworth cut really working at 20 Hz would already take
    // about 0.11 dB from a 50 Hz tone, so the minimum has to act as off.
    for (const Case c : {Case{500, 0, 50, -39, 3}, Case{20, 12, 16000, 11.5, 0.6}, Case{20, 0, 50, 0, 0.01}}) {
        auto m = midSide();
        m->setParam(2, c.lowCut);
        m->setParam(3, c.air);
        Stereo s(static_cast<std::size_t>(kFs / 2));
        for (std::size_t i = 0; i < s.size(); ++i) {
            const double t = static_cast<double>(i) / kFs;
            const float sideTone = static_cast<float>(0.2 * std::sin(2.0 * std::numbers::pi * c.freq * t));
            const float midTone = static_cast<float>(0.2 * std::sin(2.0 * std::numbers::pi * 700.0 * t));
            // Adding the side tone on the left and subtracting it on the right makes half the
            // difference of the channels exactly the side, and half their sum the mid.
            s.l[i] = midTone + sideTone;
            s.r[i] = midTone - sideTone;
        }
        run(*m, s);
        std::vector<float> side(s.size()), mid(s.size());
        for (std::size_t i = 0; i < s.size(); ++i) {
            side[i] = (s.l[i] - s.r[i]) * 0.5f;
            mid[i] = (s.l[i] + s.r[i]) * 0.5f;
        }
        // Only the second half is measured, after the filters have settled from their start.
        const std::size_t from = s.size() / 2;
        EXPECT_NEAR(db(toneAmplitude(side, c.freq, kFs, from) / 0.2), c.sideGainDb, c.tolerance) << c.lowCut << " " << c.air;
        // A deviation of 1e-3 on 0.2 is about 0.04 dB, so a side filter that also touched the mid
        // would show up here.
        EXPECT_NEAR(toneAmplitude(mid, 700.0, kFs, from), 0.2, 1e-3);
    }
}

TEST(Utility, ParametersAndPresets) {
    // Parameters and presets are read without prepare, so they must be complete once the module is
    // made.
    const auto u = zul::makeUtility();
    const auto& ps = u->params();
    ASSERT_EQ(ps.size(), 6u);
    const char* names[] = {"GAIN", "WIDTH", "BALANCE", "PHASE", "MONO", "LEVEL"};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(ps[i].name, names[i]);
    EXPECT_EQ(ps[0].min, -24.0f);
    EXPECT_EQ(ps[1].max, 200.0f);
    EXPECT_EQ(ps[2].unit, zul::Unit::Generic);
    EXPECT_EQ(ps[3].labels, (std::vector<std::string>{"Normal", "Invert L", "Invert R", "Invert Both"}));
    EXPECT_EQ(ps[4].labels, (std::vector<std::string>{"Off", "On"}));
    EXPECT_EQ(ps[4].unit, zul::Unit::List);
    EXPECT_TRUE(ps[5].isMeter);
    EXPECT_EQ(ps[5].def, -60.0f);
    ASSERT_EQ(u->presets().size(), 5u);
    EXPECT_EQ(u->presets()[2].name, "Mono Check");
    // The fifth value is MONO, set to On, while WIDTH stays at 100.
    EXPECT_EQ(u->presets()[2].values, (std::vector<float>{0, 100, 0, 0, 1}));
    EXPECT_EQ(u->presets()[4].name, "-6 dB");
    EXPECT_EQ(u->presets()[4].values[0], -6.0f);
}

// Output as a function of the input for settings that apply at once after a
// reset (gain and width start at their values; balance and polarity are
// unsmoothed).
TEST(Utility, WidthBalancePolarityAndGain) {
    struct Case {
        const char* name;
        float gain, width, balance, phase;
        double ll, lr, rl, rr;  // out L = ll x in L + lr x in R; out R = rl x in L + rr x in R
    };
    const double g6 = std::pow(10.0, 6.0 / 20.0);
    // With w = WIDTH / 100, the straight terms are (1 + w) / 2 and the crossed ones (1 - w) / 2:
    // WIDTH 200 gives 1.5 and -0.5, WIDTH 0 gives 0.5 throughout. Balance only turns down the far
    // channel, so -50 leaves the left at 1 and the right at 0.5.
    const Case cases[] = {
        {"defaults", 0, 100, 0, 0, 1, 0, 0, 1},
        {"width 0", 0, 0, 0, 0, 0.5, 0.5, 0.5, 0.5},
        {"width 200", 0, 200, 0, 0, 1.5, -0.5, -0.5, 1.5},
        {"balance -100", 0, 100, -100, 0, 1, 0, 0, 0},
        {"balance +100", 0, 100, 100, 0, 0, 0, 0, 1},
        {"balance -50", 0, 100, -50, 0, 1, 0, 0, 0.5},
        {"invert L", 0, 100, 0, 1, -1, 0, 0, 1},
        {"invert R", 0, 100, 0, 2, 1, 0, 0, -1},
        {"invert both", 0, 100, 0, 3, -1, 0, 0, -1},
        {"+6 dB", 6, 100, 0, 0, g6, 0, 0, g6},
    };
    for (const Case& c : cases) {
        auto u = utility();
        u->setParam(0, c.gain);
        u->setParam(1, c.width);
        u->setParam(2, c.balance);
        u->setParam(3, c.phase);
        // Without this reset, after the settings, gain and width would glide from their old values
        // and the first frames would miss the 1e-5 tolerance.
        u->reset();
        const Stereo in = noise(2048);
        Stereo s = in;
        run(*u, s);
        for (std::size_t i = 0; i < s.size(); ++i) {
            ASSERT_NEAR(s.l[i], c.ll * in.l[i] + c.lr * in.r[i], 1e-5) << c.name << " " << i;
            ASSERT_NEAR(s.r[i], c.rl * in.l[i] + c.rr * in.r[i], 1e-5) << c.name << " " << i;
        }
    }
}

TEST(Utility, MonoFoldsWithin20Milliseconds) {
    auto u = utility();
    u->setParam(4, 1.0f);
    u->reset();  // starts from WIDTH 100 % and glides to 0
    // 0.3 s is 15 time constants of 20 ms. The width left at the end is about e^-15, or 3e-7,
    // which is why the last 100 frames can be held to 1e-5.
    Stereo s = noise(static_cast<std::size_t>(0.3 * kFs));
    const Stereo in = s;
    run(*u, s);
    const std::size_t at = static_cast<std::size_t>(0.02 * kFs);
    // (L - R) / (in L - in R) is the smoothed width: e^-1 after one time constant.
    EXPECT_NEAR((s.l[at] - s.r[at]) / (in.l[at] - in.r[at]), std::exp(-1.0), 0.01);
    for (std::size_t i = s.size() - 100; i < s.size(); ++i) ASSERT_NEAR(s.l[i], s.r[i], 1e-5f);
}

// The input is constant, so the output divided by 0.1 is the gain itself at each frame.
TEST(Utility, GainStepsGlide) {
    auto u = utility();
    Stereo s(static_cast<std::size_t>(0.2 * kFs));
    std::fill(s.l.begin(), s.l.end(), 0.1f);
    std::fill(s.r.begin(), s.r.end(), 0.1f);
    // No reset follows, unlike in the tests above: it would put the gain at its target and leave
    // no glide to measure.
    u->setParam(0, 6.0f);
    run(*u, s);
    const double target = std::pow(10.0, 6.0 / 20.0);
    const std::size_t tau = static_cast<std::size_t>(0.02 * kFs);
    // Index tau - 1 is the output after tau steps of the smoother. The gain should then have
    // covered 63 % of the way from 1 to 1.995, about 1.629.
    EXPECT_NEAR(s.l[tau - 1] / 0.1, 1.0 + (target - 1.0) * (1.0 - std::exp(-1.0)), 0.01);
    // After 0.2 s, ten time constants, about 5e-5 of the step remains, well within 1e-3.
    EXPECT_NEAR(s.l.back() / 0.1, target, 1e-3);
    for (std::size_t i = 1; i < s.size(); ++i) ASSERT_GE(s.l[i], s.l[i - 1]);  // no click, no overshoot
}

TEST(Utility, MonoChannelGainAndPolarity) {
    for (const float phase : {0.0f, 1.0f, 2.0f, 3.0f}) {
        auto u = prepared(zul::makeUtility(), 1);
        u->setParam(0, -6.0f);
        u->setParam(3, phase);
        u->setParam(2, -100.0f);  // balance plays no part with one channel
        u->reset();
        const Stereo in = noise(1024);
        Stereo s = in;
        run(*u, s, 512, 1);
        // With one channel, each setting other than Normal flips the sign once: Invert R acts on
        // the only channel although it is the left one, and Invert Both does not cancel itself.
        const float sign = phase == 0.0f ? 1.0f : -1.0f;
        for (std::size_t i = 0; i < s.size(); ++i)
            ASSERT_NEAR(s.l[i], sign * in.l[i] * std::pow(10.0f, -0.3f), 1e-6f) << phase;
    }
}

}  // namespace

// Wideners: side scaling, Haas copy, mono fold, surround echoes and centre,
// doubler taps and panning.
#include <gtest/gtest.h>

#include <cmath>

#include "core/modules/space/wideners.h"
#include "space_test_util.h"

namespace {

using namespace zul::test::space;
using zul::modules::StereoDoubler;
using zul::modules::Surround;
using zul::modules::WidenerPro;

constexpr double kFs = 48000.0;

template <class T>
std::unique_ptr<T> make(unsigned channels = 2) {
    auto m = std::make_unique<T>();
    m->prepare(kFs, 4096, channels);
    return m;
}

TEST(Wideners, ParametersPresetsAndTails) {
    struct Row {
        std::unique_ptr<zul::Module> m;
        std::vector<std::string> names;
        std::size_t presets;
        double tail;
    };
    Row rows[] = {
        {std::make_unique<WidenerPro>(), {"WIDTH", "HAAS", "MONO BASS", "MONO", "LEVEL"}, 4, 0.0},
        {std::make_unique<Surround>(), {"SPACE", "DEPTH", "CENTER", "MIX", "LEVEL"}, 3, 0.0},
        {std::make_unique<StereoDoubler>(), {"TIME", "DETUNE", "WIDTH", "MIX", "LEVEL"}, 4, 0.06},
    };
    for (const Row& r : rows) {
        const auto& ps = r.m->params();
        ASSERT_EQ(ps.size(), r.names.size());
        for (std::size_t i = 0; i < ps.size(); ++i) EXPECT_EQ(ps[i].name, r.names[i]);
        EXPECT_TRUE(ps.back().isMeter);
        EXPECT_EQ(r.m->presets().size(), r.presets);
        EXPECT_EQ(r.m->tailSeconds(), r.tail);
        EXPECT_EQ(r.m->latencySeconds(), 0.0);
    }
    const WidenerPro w;
    EXPECT_EQ(w.params()[0].def, 140.0f);
    EXPECT_EQ(w.params()[3].labels, (std::vector<std::string>{"Off", "On"}));
    EXPECT_EQ(w.presets()[1].values, (std::vector<float>{190, 8, 150, 0}));
    const Surround s;
    EXPECT_EQ(s.presets()[1].values, (std::vector<float>{90, 70, 50, 100}));
    const StereoDoubler d;
    EXPECT_EQ(d.params()[1].unit, zul::Unit::Generic);
    EXPECT_EQ(d.presets()[3].values, (std::vector<float>{32, 0.9f, 0.9f, 60}));
}

TEST(WidenerPro, OneChannelPassesUnchanged) {
    auto w = make<WidenerPro>(1);
    w->setParam(0, 200.0f);
    w->setParam(1, 25.0f);
    const Stereo in = noise(4096);
    Stereo s = in;
    run(*w, s, 512, 1);
    EXPECT_EQ(s.l, in.l);
}

// The centre is the raw mid whatever the settings: L + R is preserved.
TEST(WidenerPro, MidPassesUntouched) {
    auto w = make<WidenerPro>();
    w->setParam(0, 190.0f);
    w->setParam(1, 15.0f);
    const Stereo in = noise(9600);
    Stereo s = in;
    run(*w, s);
    for (std::size_t i = 0; i < s.size(); ++i) ASSERT_NEAR(s.l[i] + s.r[i], in.l[i] + in.r[i], 1e-5f) << i;
}

// WIDTH 100, HAAS 0, MONO BASS 20: the input comes back, apart from the side's
// 20 Hz high-pass (a small phase shift at 5 kHz).
TEST(WidenerPro, UnityWidthGivesTheInputBack) {
    auto w = make<WidenerPro>();
    w->setParam(0, 100.0f);
    w->setParam(2, 20.0f);
    w->reset();
    Stereo s = sine(5000.0, kFs, 9600, 0.5);
    std::fill(s.r.begin(), s.r.end(), 0.0f);
    run(*w, s);
    EXPECT_NEAR(toneAmplitude(s.l, 5000.0, kFs, 4800), 0.5, 0.005);
    EXPECT_LT(toneAmplitude(s.r, 5000.0, kFs, 4800), 0.005);
}

TEST(WidenerPro, WidthScalesTheSide) {
    for (const float width : {0.0f, 50.0f, 200.0f}) {
        auto w = make<WidenerPro>();
        w->setParam(0, width);
        w->reset();
        Stereo s = sine(3000.0, kFs, 9600, 0.5);
        std::fill(s.r.begin(), s.r.end(), 0.0f);
        run(*w, s);
        EXPECT_NEAR(toneAmplitude(sideOf(s), 3000.0, kFs, 4800), 0.25 * width / 100.0, 0.004) << width;
        if (width == 0.0f) {
            EXPECT_EQ(s.l, s.r);
        }
    }
}

// MONO fades the side out with a 30 ms time constant and back in likewise.
TEST(WidenerPro, MonoFoldGlides) {
    auto w = make<WidenerPro>();
    w->setParam(0, 100.0f);
    w->setParam(3, 1.0f);
    Stereo s = sine(2000.0, kFs, static_cast<std::size_t>(0.4 * kFs), 0.5);
    std::fill(s.r.begin(), s.r.end(), 0.0f);
    run(*w, s);
    const std::vector<float> side = sideOf(s);
    const auto window = [&](double t) {
        const auto from = static_cast<std::size_t>(t * kFs);
        return toneAmplitude(std::vector<float>(side.begin(), side.begin() + static_cast<long>(from + 96)), 2000.0, kFs, from);
    };
    EXPECT_NEAR(window(0.03) / 0.25, std::exp(-1.0), 0.05);
    EXPECT_LT(window(0.35), 1e-4);
}

// HAAS adds 0.45 x HAAS/25 x the decorrelated mid, HAAS ms less one sample late.
TEST(WidenerPro, HaasCopyArrivesAfterItsDelay) {
    for (const float haas : {0.0f, 10.0f, 25.0f}) {
        auto w = make<WidenerPro>();
        w->setParam(0, 100.0f);
        w->setParam(1, haas);
        w->setParam(2, 20.0f);
        w->reset();
        Stereo s(2400);
        s.l[0] = s.r[0] = 1.0f;  // mid only
        run(*w, s);
        const std::vector<float> side = sideOf(s);
        const auto delay = static_cast<std::size_t>(haas * 0.001 * kFs) - (haas > 0.0f ? 1 : 0);
        for (std::size_t i = 0; i < side.size(); ++i) {
            if (haas == 0.0f || i < delay) {
                ASSERT_NEAR(side[i], 0.0f, 1e-6f) << haas << " " << i;
            } else if (i == delay) {
                // The all-pass chain's first output is the product of the six -g terms.
                EXPECT_NEAR(side[i], 0.45 * haas / 25.0 * std::pow(0.55, 6), 1e-4) << haas;
            }
        }
    }
}

TEST(Surround, NeutralSettingsReturnTheInput) {
    auto m = make<Surround>();
    m->setParam(0, 0.0f);
    m->setParam(1, 0.0f);
    m->setParam(2, 100.0f);
    m->reset();
    const Stereo in = noise(4800);
    Stereo s = in;
    run(*m, s);
    for (std::size_t i = 0; i < s.size(); ++i) {
        ASSERT_NEAR(s.l[i], in.l[i], 1e-6f);
        ASSERT_NEAR(s.r[i], in.r[i], 1e-6f);
    }
}

TEST(Surround, CenterZeroKeepsSeventyPercentOfTheMid) {
    auto m = make<Surround>();
    m->setParam(0, 0.0f);
    m->setParam(1, 0.0f);
    m->setParam(2, 0.0f);
    m->reset();
    Stereo s = noise(4800);
    s.r = s.l;
    const Stereo in = s;
    run(*m, s);
    for (std::size_t i = 0; i < s.size(); ++i) ASSERT_NEAR(s.l[i], 0.7f * in.l[i], 1e-6f);
}

// DEPTH feeds three mid echoes into the side: +0.5 at 11 ms, -0.35 at 23 ms,
// +0.25 at 37 ms (each one sample short of its distance).
TEST(Surround, DepthEchoes) {
    auto m = make<Surround>();
    m->setParam(0, 0.0f);
    m->setParam(1, 100.0f);
    m->reset();
    Stereo s(2400);
    s.l[0] = s.r[0] = 1.0f;
    run(*m, s);
    const std::vector<float> side = sideOf(s);
    const struct {
        std::size_t at;
        float value;
    } echoes[] = {{527, 0.5f}, {1103, -0.35f}, {1775, 0.25f}};
    for (const auto& e : echoes) EXPECT_NEAR(side[e.at], e.value, 1e-5f) << e.at;
    float others = 0.0f;
    for (std::size_t i = 0; i < side.size(); ++i)
        if (i != 527 && i != 1103 && i != 1775) others = std::max(others, std::fabs(side[i]));
    EXPECT_LT(others, 1e-5f);
}

TEST(Surround, OneChannelPassesTheInput) {
    auto m = make<Surround>(1);
    const Stereo in = noise(4800);
    Stereo s = in;
    run(*m, s, 512, 1);
    for (std::size_t i = 0; i < s.size(); ++i) ASSERT_NEAR(s.l[i], in.l[i], 1e-6f);
}

// With DETUNE 0 and WIDTH 1, tap B (TIME) is fully left and tap A (1.37 x TIME)
// fully right, each one sample short of its distance.
TEST(StereoDoubler, TapsAndPanning) {
    auto d = make<StereoDoubler>();
    d->setParam(1, 0.0f);
    d->setParam(2, 1.0f);
    d->setParam(3, 100.0f);
    d->reset();
    Stereo s(4800);
    s.l[0] = s.r[0] = 1.0f;
    run(*d, s);
    s.l[0] -= 0.55f;
    s.r[0] -= 0.55f;
    const auto peakAt = [](const std::vector<float>& x) {
        return static_cast<double>(std::max_element(x.begin(), x.end(), [](float a, float b) {
                                       return std::fabs(a) < std::fabs(b);
                                   }) - x.begin());
    };
    EXPECT_NEAR(peakAt(s.l), 0.018 * kFs - 1.0, 2.0);
    EXPECT_NEAR(peakAt(s.r), 1.37 * 0.018 * kFs - 1.0, 2.0);
    // Nothing of tap A on the left, nothing of tap B on the right.
    EXPECT_LT(std::fabs(s.l[static_cast<std::size_t>(peakAt(s.r))]), 1e-3f);
    EXPECT_LT(std::fabs(s.r[static_cast<std::size_t>(peakAt(s.l))]), 1e-3f);
}

// A TIME change glides (20 ms) and bends the taps instead of jumping: an
// impulse sent as TIME moves from 18 to 36 ms leaves tap B (left) after about
// 1556 samples, where n + 1 meets the gliding distance, not after 863 or 1727.
TEST(StereoDoubler, TimeChangesGlide) {
    auto d = make<StereoDoubler>();
    d->setParam(1, 0.0f);
    d->setParam(2, 1.0f);
    d->setParam(3, 100.0f);
    d->reset();
    d->setParam(0, 36.0f);
    Stereo s(4800);
    s.l[0] = s.r[0] = 1.0f;
    run(*d, s);
    s.l[0] -= 0.55f;
    const auto at = std::max_element(s.l.begin(), s.l.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); });
    EXPECT_NEAR(static_cast<double>(at - s.l.begin()), 1556.0, 25.0);
}

TEST(StereoDoubler, WidthZeroCentresBothTaps) {
    auto d = make<StereoDoubler>();
    d->setParam(2, 0.0f);
    d->setParam(3, 100.0f);
    d->reset();
    const Stereo in = noise(9600);
    Stereo s = in;
    run(*d, s);
    // Equal wet on both sides: only the dry 0.55 x input differs.
    for (std::size_t i = 0; i < s.size(); ++i) ASSERT_NEAR(s.l[i] - s.r[i], 0.55f * (in.l[i] - in.r[i]), 1e-5f);
}

TEST(StereoDoubler, OneChannelMixesBothTaps) {
    auto mono = make<StereoDoubler>(1);
    auto stereo = make<StereoDoubler>();
    Stereo a = noise(9600);
    a.r = a.l;
    Stereo b = a;
    run(*mono, a, 512, 1);
    run(*stereo, b);
    // One channel: 0.55 x in + 0.4 x (wetL + wetR), the mean of the stereo outputs.
    for (std::size_t i = 0; i < a.size(); ++i) ASSERT_NEAR(a.l[i], (b.l[i] + b.r[i]) * 0.5f, 1e-5f) << i;
}

}  // namespace

#include "core/modules/tone/drive_pro.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

#include "module_harness.h"

namespace {

using namespace zul::test;
using zul::modules::BT;
using zul::modules::design;

double logCosh(double x) { return std::log(std::cosh(x)); }

TEST(AdaaTanh, MeanOfTanhOverTheStepOrTheMidpointForTinySteps) {
    struct Case {
        double previous, x, want;
    };
    const Case cases[] = {
        {0.3, 0.3, std::tanh(0.3)},          // equal inputs: no division
        {0.3, 0.300004, std::tanh(0.300002)},
        {0.0, 1.0, logCosh(1.0)},
        {-2.0, 2.0, 0.0},
        {1.5, -0.5, (logCosh(-0.5) - logCosh(1.5)) / -2.0},
        {300.0, 301.0, 1.0},                 // no overflow far out
        {-300.0, -299.5, -1.0},
        {5.0, 5.001, (logCosh(5.001) - logCosh(5.0)) / 0.001},
    };
    for (const auto& c : cases) {
        zul::modules::AdaaTanh t;
        t(static_cast<float>(c.previous));
        const float y = t(static_cast<float>(c.x));
        EXPECT_NEAR(y, c.want, 2e-5) << c.previous << " -> " << c.x;
        EXPECT_LE(std::fabs(y), 1.0f);
    }
}

// The block form of the tabled stage gives, bit for bit, what its steps one
// at a time give, across runs of equal inputs, tiny steps (both lanes of a
// pair and one), saturated stretches and block lengths odd and even.
TEST(AdaaTanh, TabledBlockEqualsItsStepsOneByOne) {
    std::vector<float> xs;
    for (int i = 0; i < 400; ++i) {
        const float wave = 30.0f * std::sin(0.05f * static_cast<float>(i));
        switch ((i / 25) % 4) {
            case 0: xs.push_back(wave); break;
            case 1: xs.push_back(25.0f); break;                                     // a held input
            case 2: xs.push_back(0.2f + 2e-6f * static_cast<float>(i % 3)); break;  // tiny steps
            default: xs.push_back(i % 2 ? wave : 0.2f); break;
        }
    }
    for (int block : {1, 2, 3, 7, 8, 32, 128}) {
        zul::modules::TabledAdaaTanh byBlock, bySteps;
        std::vector<float> got = xs;
        for (std::size_t at = 0; at < got.size(); at += static_cast<std::size_t>(block)) {
            const int n = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(block), got.size() - at));
            byBlock.run(got.data() + at, n);
        }
        for (std::size_t i = 0; i < xs.size(); ++i) ASSERT_EQ(got[i], bySteps(xs[i])) << "block " << block << ", " << i;
    }
}

// The table behind the Dist stages against the library's functions, on a
// dense grid across and past the table (between its entries, at them and at
// the switch to |x| − ln 2), in double and in the float-input batch form;
// tanh in lanes is the double form's, lane by lane.
TEST(TabledLogCosh, MatchesTheLibraryWithinItsStatedError) {
    double worstF = 0.0, worstTanh = 0.0;
    std::vector<float> xs;
    for (int i = -26000; i <= 26000; ++i) xs.push_back(static_cast<float>(i * 0.001 + 0.0001 * (i % 7)));
    for (float x : {19.0f, -19.0f, std::nextafter(19.0f, 20.0f), 0.0f, 1.0f / 64, 1e-7f}) xs.push_back(x);
    std::vector<double> batch(xs.size());
    zul::modules::TabledLogCosh::logCosh(xs.data(), batch.data(), static_cast<int>(xs.size()));
    for (std::size_t i = 0; i < xs.size(); ++i) {
        const double x = xs[i];
        const double want = zul::modules::ExactLogCosh::logCosh(x);
        const double got = zul::modules::TabledLogCosh::logCosh(x);
        ASSERT_EQ(got, batch[i]) << x;
        worstF = std::max(worstF, std::fabs(got - want));
        worstTanh = std::max(worstTanh, std::fabs(zul::modules::TabledLogCosh::tanh(x) - std::tanh(x)));
        const double other = xs[xs.size() - 1 - i];
        double lanes[2];
        _mm_storeu_pd(lanes, zul::modules::TabledLogCosh::tanh(_mm_set_pd(other, x)));
        ASSERT_EQ(lanes[0], zul::modules::TabledLogCosh::tanh(x)) << x;
        ASSERT_EQ(lanes[1], zul::modules::TabledLogCosh::tanh(other)) << other;
        if (std::fabs(x) > 19.0) {
            ASSERT_EQ(got, want) << x;  // the exact |x| − ln 2 of a saturated stage
        }
    }
    EXPECT_LT(worstF, 4e-11);
    // A NaN argument reads no entry outside the table.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(std::isnan(zul::modules::TabledLogCosh::logCosh(nan)));
    EXPECT_EQ(std::fabs(zul::modules::TabledLogCosh::tanh(nan)), 1.0);
    EXPECT_LT(worstTanh, 2e-10);
}

// One-pole low-pass s += c (in - s) at the rate r.
std::complex<double> onePole(double corner, double freq, double rate) {
    const double c = 1.0 - std::exp(-2.0 * std::numbers::pi * std::min(corner, 0.49 * rate) / rate);
    return c / (1.0 - (1.0 - c) * std::polar(1.0, -2.0 * std::numbers::pi * freq / rate));
}

// Expected small-signal gain in dB: the clip stages are linear near 0 (ADAA
// tanh averages two neighbouring sub-samples), so the pedal is the 15 Hz DC
// blocker, the BODY shelf, the linearised gain path at eight times the rate,
// the TONE section and LEVEL.
double driveDb(bool green, float drive, float tone, float body, float level, double freq, double fs) {
    const double fo = 8 * fs, d = drive / 100.0, t = tone / 100.0;
    const std::complex<double> z8 = std::polar(1.0, -2.0 * std::numbers::pi * freq / fo);
    const std::complex<double> adaa = (1.0 + z8) / 2.0;
    std::complex<double> path;
    if (green) {
        const double g = 1 + (500 * d * d + 51) / 4.7;
        const double limit = 1 / (2 * std::numbers::pi * (500000 * d * d + 51000) * 5.1e-11);
        path = 1.0 + (g - 1) * (1.0 - onePole(720, freq, fo)) * adaa * onePole(limit, freq, fo);
    } else {
        const double g = 2 + 1500 * std::pow(d, 2.2);
        const double limit = std::clamp(1.2e6 / g, 3000.0, 40000.0);
        path = 1.6 * g * (0.85 * (1.0 - onePole(60, freq, fo)) + 0.15) * onePole(limit, freq, fo) * adaa * adaa;
    }
    const double dc = std::abs(1.0 - onePole(15, freq, fs));
    const auto bodyShelf = design(BT::LowShelf, green ? 220 : 140, 0.7f, (body / 100 - 0.5f) * 12, fs);
    const auto toneSection = green ? design(BT::HighShelf, 1200, 0.6f, 18 * float(t) - 14, fs)
                                   : design(BT::LowPass, 475 * std::pow(46.0f, float(t)), 0.6f, 0, fs);
    return db(std::abs(path) * dc) + chainDb({bodyShelf, toneSection}, freq, fs) + level;
}

TEST(DrivePro, SmallSignalResponseFollowsTheModelsGainPath) {
    struct Case {
        const char* key;
        float drive, tone, body, level;
        double freq, amp;
    };
    const Case cases[] = {
        // Green at DRIVE 0: clean plus 10.85 x the 720 Hz high-passed signal.
        {"DRV_GREEN", 0, 50, 50, 0, 100, 1e-4},   {"DRV_GREEN", 0, 50, 50, 0, 1000, 1e-4},
        {"DRV_GREEN", 0, 77.777f, 50, 0, 5000, 1e-4}, {"DRV_GREEN", 60, 20, 50, -6, 3000, 1e-5},
        {"DRV_GREEN", 40, 50, 0, 0, 60, 1e-4},    {"DRV_GREEN", 40, 50, 100, 0, 60, 1e-4},
        {"DRV_DIST", 0, 50, 50, 0, 1000, 1e-4},   {"DRV_DIST", 0, 100, 50, 0, 30, 1e-4},
        {"DRV_DIST", 30, 0, 50, 6, 300, 1e-6},    {"DRV_DIST", 0, 50, 100, 0, 80, 1e-4},
    };
    for (const auto& c : cases) {
        const double fs = 48000;
        auto m = make(c.key, {{"DRIVE", c.drive}, {"TONE", c.tone}, {"BODY", c.body}, {"LEVEL", c.level}}, fs);
        const bool green = std::string_view(c.key) == "DRV_GREEN";
        EXPECT_NEAR(sineGainDb(*m, c.freq, fs, c.amp, 0.5), driveDb(green, c.drive, c.tone, c.body, c.level, c.freq, fs),
                    0.1)
            << c.key << " drive " << c.drive << " tone " << c.tone << " body " << c.body << " at " << c.freq;
    }
    // BODY 0 and 100 move the lows by -6 and +6 dB.
    EXPECT_NEAR(driveDb(true, 40, 50, 0, 0, 20, 48000) - driveDb(true, 40, 50, 50, 0, 20, 48000), -6.0, 0.3);
}

TEST(DrivePro, DistortionAtFullDriveIsANearSquareOf088) {
    auto m = make("DRV_DIST", {{"DRIVE", 100}, {"TONE", 100}, {"LEVEL", 0}});
    const double fs = 48000;
    std::vector<std::vector<float>> x(2, sine(200, fs, 24000, 0.5));
    processInPlace(*m, x);
    std::vector<float> level(x[0].begin() + 12000, x[0].end());
    for (float& v : level) v = std::fabs(v);
    std::nth_element(level.begin(), level.begin() + level.size() / 2, level.end());
    EXPECT_NEAR(level[level.size() / 2], 0.88, 0.03);
    EXPECT_LT(*std::max_element(level.begin(), level.end()), 1.05f);
    EXPECT_NEAR(toneAmplitude(x[0], 12000, 200, fs), 4 / std::numbers::pi * 0.88, 0.05);
}

TEST(DrivePro, ConstantInputSettlesToSilence) {
    for (const char* key : {"DRV_GREEN", "DRV_DIST"}) {
        auto m = make(key, {{"DRIVE", 80}});
        std::vector<std::vector<float>> x(2, std::vector<float>(48000, 0.5f));
        processInPlace(*m, x);
        float tail = 0.0f;
        for (int i = 43200; i < 48000; ++i) tail = std::max(tail, std::fabs(x[0][i]));
        EXPECT_LT(tail, 1e-4f) << key;
    }
}

// The distortion pedal's high-rate path against a plain model of it in long
// double: one-poles step by step, each stage the exact mean of tanh over the
// step, (log cosh x − log cosh x_prev) / (x − x_prev), or the midpoint's
// series for a vanishing step.

struct DistModel {
    struct Stage {
        long double previous = 0.0L;
        static long double logCosh(long double x) {
            const long double a = std::fabs(x);
            return a + std::log1p(std::exp(-2.0L * a));
        }
        long double operator()(long double x) {
            const long double dx = x - previous;
            long double y;
            if (std::fabs(dx) < 1e-6L) {
                const long double t = std::tanh((x + previous) / 2.0L), h = dx / 2.0L;
                y = t - t * (1.0L - t * t) * h * h / 3.0L;
            } else {
                y = (logCosh(x) - logCosh(previous)) / dx;
            }
            previous = x;
            return y;
        }
    };

    float preCoef, limitCoef, gain;
    long double pre = 0.0L, limit = 0.0L;
    Stage first, second;

    float operator()(float in) {
        pre += preCoef * (in - pre);
        limit += limitCoef * (gain * (in - 0.85L * pre) - limit);
        return static_cast<float>(0.88L * second(4.0L / 0.55L * first(limit / 4.0L)));
    }
};

// Uniform xorshift32 noise in [-1, 1).
struct DistNoise {
    std::uint32_t state = 0x1234567u;
    float operator()() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

// Signals as the oversampler hands them on, and harder ones: a loud slow
// sine, noise, a quiet stretch, a held value with steps of an ulp or so,
// silence, and a square wave between large values of either sign.
std::vector<float> distSignal() {
    std::vector<float> x;
    DistNoise noise;
    for (int i = 0; i < 4000; ++i) x.push_back(0.8f * std::sin(0.003f * static_cast<float>(i)));
    for (int i = 0; i < 4000; ++i) x.push_back(0.5f * noise());
    for (int i = 0; i < 2000; ++i) x.push_back(0.002f * std::sin(0.01f * static_cast<float>(i)) + 1e-4f * noise());
    for (int i = 0; i < 1000; ++i) x.push_back(0.3f + 1e-7f * static_cast<float>(i % 3));
    for (int i = 0; i < 1000; ++i) x.push_back(0.0f);
    for (int i = 0; i < 1000; ++i) x.push_back(i / 7 % 2 ? 3e4f : -3e4f);
    return x;
}

struct DistSetting {
    float preCoef, limitCoef, gain;
};
// Corners of 60 Hz and the band limit at 8 × 44.1 and 8 × 96 kHz, the gains
// of DRIVE 0, 50, 90 and 100.
const DistSetting kDistSettings[] = {
    {1.068e-3f, 0.2735f, 2.0f},
    {1.068e-3f, 0.05204f, 329.0f},
    {4.909e-4f, 0.02424f, 1191.0f},
    {4.909e-4f, 0.02424f, 1502.0f},
};

TEST(DistPath, FollowsTheExactModelAcrossSettingsAndSignals) {
    const std::vector<float> x = distSignal();
    for (const DistSetting& s : kDistSettings) {
        zul::modules::DistPathCo co;
        co.set(s.preCoef, s.limitCoef, s.gain);
        zul::modules::DistPath path;
        DistModel model{s.preCoef, s.limitCoef, s.gain, 0.0L, 0.0L, {}, {}};
        std::vector<float> y = x;
        path.run(co, y.data(), static_cast<int>(y.size()));
        double diff = 0.0, energy = 0.0, worst = 0.0;
        for (std::size_t i = 0; i < x.size(); ++i) {
            const double want = model(x[i]);
            ASSERT_TRUE(std::isfinite(y[i])) << "gain " << s.gain << " at " << i;
            ASSERT_LE(std::fabs(y[i]), 0.88f * (1.0f + 1e-6f)) << "gain " << s.gain << " at " << i;
            diff += (y[i] - want) * (y[i] - want);
            energy += want * want;
            worst = std::max(worst, std::fabs(y[i] - want));
        }
        EXPECT_LT(10.0 * std::log10(diff / energy), -110.0) << "gain " << s.gain;
        EXPECT_LT(worst, 1e-4) << "gain " << s.gain;
    }
}

// Four samples or any multiple of four at a time: the same output bit for bit.
TEST(DistPath, RunsInPiecesAsInOne) {
    const std::vector<float> x = distSignal();
    zul::modules::DistPathCo co;
    co.set(kDistSettings[2].preCoef, kDistSettings[2].limitCoef, kDistSettings[2].gain);
    zul::modules::DistPath whole;
    std::vector<float> want = x;
    whole.run(co, want.data(), static_cast<int>(want.size()));
    for (int piece : {4, 8, 12, 128}) {
        zul::modules::DistPath path;
        std::vector<float> got = x;
        for (std::size_t at = 0; at < got.size(); at += static_cast<std::size_t>(piece))
            path.run(co, got.data() + at, static_cast<int>(std::min<std::size_t>(piece, got.size() - at)));
        for (std::size_t i = 0; i < x.size(); ++i) ASSERT_EQ(got[i], want[i]) << "pieces of " << piece << ", " << i;
    }
    // clear() starts again from silence.
    whole.clear();
    std::vector<float> again = x;
    whole.run(co, again.data(), static_cast<int>(again.size()));
    EXPECT_EQ(again, want);
}

}  // namespace

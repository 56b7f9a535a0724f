#include "core/modules/dynamics/clean_limiter.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <numeric>
#include <vector>

#include "core/engine/dsp/fir_oversampler.h"
#include "core/engine/dsp/true_peak.h"
#include "tests/core/modules/dynamics/signal_util.h"
#include "tests/support/alloc_counter.h"

namespace {

namespace dynamics = zul::test::dynamics;

using zul::modules::dyn::QorCleanLimiter;

// Two channels of test material, frame by frame.
using Material = std::function<std::array<float, 2>(std::size_t i, double fs)>;

// Runs `frames` frames through the limiter; returns both output channels.
std::array<std::vector<float>, 2> runLimiter(QorCleanLimiter& lim, std::size_t frames, double fs, float ceilingDb,
                                             const Material& material, float gainFactor = 1.0f) {
    std::array<std::vector<float>, 2> out{std::vector<float>(frames), std::vector<float>(frames)};
    for (std::size_t i = 0; i < frames; ++i) {
        auto x = material(i, fs);
        lim.tick(x.data(), 2, ceilingDb, gainFactor);
        out[0][i] = x[0];
        out[1][i] = x[1];
    }
    return out;
}

// Largest 4×-interpolated magnitude (band-limited Kaiser-sinc interpolation).
double interpolatedPeak(const std::vector<float>& x) {
    zul::dsp::FirOversamplerT<32, 920, 900> os;
    os.design(4);
    double peak = 0.0;
    for (float v : x) {
        float u[4];
        os.up(v, u);
        for (float s : u) peak = std::max(peak, double(std::abs(s)));
    }
    return peak;
}

struct Noise {
    std::uint32_t state = 0x2545F491u;
    float operator()() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return float(state) / 2147483648.0f - 1.0f;
    }
};

TEST(CleanLimiter, LookAheadAndDelays) {
    struct Case {
        float rate, seconds;
        int lookAhead, audioDelay;
    };
    const Case cases[] = {
        {48000, 0.0015f, 72, 107},  {44100, 0.0015f, 66, 101},  // 66.15 rounds to 66
        {96000, 0.0015f, 144, 179}, {48000, 0.0001f, 5, 40},    // 4.8 rounds up
        {48000, 0.00005f, 4, 39},   {48000, 0.0f, 4, 39},       // below the minimum
        {48000, 0.02f, 512, 547},                               // 960 samples: at most 512
    };
    for (const Case& c : cases) {
        QorCleanLimiter lim;
        lim.prepare(c.rate, c.seconds);
        EXPECT_EQ(lim.lookAhead(), c.lookAhead) << c.rate << " " << c.seconds;
        EXPECT_EQ(lim.gainDelay(), c.lookAhead + 3);
        EXPECT_EQ(lim.audioDelay(), c.audioDelay);

        // A quiet impulse comes out unchanged, exactly L + 35 frames later,
        // or L + 35 + 24 in true-peak mode.
        for (const bool truePeak : {false, true}) {
            lim.setTruePeak(truePeak);
            lim.reset();
            const int delay = c.audioDelay + (truePeak ? 24 : 0);
            EXPECT_EQ(lim.delay(), delay);
            EXPECT_EQ(lim.audioDelay(), c.audioDelay);
            std::vector<float> out(std::size_t(delay) + 8);
            for (std::size_t i = 0; i < out.size(); ++i) {
                float frame[2] = {i == 0 ? 0.25f : 0.0f, 0.0f};
                lim.tick(frame, 2, 0.0f, 1.0f);
                out[i] = frame[0];
            }
            for (std::size_t i = 0; i < out.size(); ++i)
                EXPECT_NEAR(out[i], int(i) == delay ? 0.25f : 0.0f, 1e-6f) << i << (truePeak ? " true peak" : "");
        }
    }
}

TEST(CleanLimiter, SoftClipAndInterpolationTable) {
    const float t = 0.89125091f;  // −1 dB
    EXPECT_FLOAT_EQ(QorCleanLimiter::clipSoft(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(QorCleanLimiter::clipSoft(-t), -t);
    float previous = t;
    for (float v = t + 0.01f; v < 20.0f; v += 0.05f) {
        const float y = QorCleanLimiter::clipSoft(v);
        EXPECT_GE(y, previous) << v;
        EXPECT_LE(y, 1.0f);
        EXPECT_FLOAT_EQ(QorCleanLimiter::clipSoft(-v), -y);
        previous = y;
    }
    // Continuous with unit slope at the knee.
    EXPECT_NEAR(QorCleanLimiter::clipSoft(t + 1e-3f) - t, 1e-3f, 2e-5f);

    const auto& table = QorCleanLimiter::interpolationTable();
    for (const auto& row : table) EXPECT_NEAR(std::accumulate(row.begin(), row.end(), 0.0), 1.0, 1e-6);
    for (int j = 0; j < 8; ++j) EXPECT_NEAR(table[0][j], j == 3 ? 1.0f : 0.0f, 1e-7f) << j;
    // Phase ½ lies midway between taps 3 and 4: its weights are symmetric about them.
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(table[2][3 - j], table[2][4 + j], 1e-6f) << j;
}

// Below ceiling + 1 dB (estimated peaks; the ceiling in true-peak mode) and
// ceiling − 1.05 dB (held peak), the output is the input delayed by L + 35
// frames (+ 24 in true-peak mode) times the gain factor, and the factor meets
// the samples it arrived with.
TEST(CleanLimiter, TransparentBelowThresholdsWithAlignedGainFactor) {
    for (const bool truePeak : {false, true}) {
        SCOPED_TRACE(truePeak ? "true peak" : "plain");
        QorCleanLimiter lim;
        lim.prepare(48000.0f, 0.0015f);
        lim.setTruePeak(truePeak);
        const int delay = lim.delay();
        const auto in = dynamics::sine(700.0, 0.5, 48000.0, 6000);
        std::vector<float> out(in.size()), right(in.size());
        for (std::size_t i = 0; i < in.size(); ++i) {
            float frame[2] = {in[i], -in[i]};
            lim.tick(frame, 2, -0.1f, i < 3000 ? 1.0f : 0.5f);
            out[i] = frame[0];
            right[i] = frame[1];
        }
        for (std::size_t i = std::size_t(delay); i < in.size(); ++i) {
            const float b = i - std::size_t(delay) < 3000 ? 1.0f : 0.5f;
            ASSERT_NEAR(out[i], in[i - std::size_t(delay)] * b, 1e-6f) << i;
            ASSERT_EQ(right[i], -out[i]);
        }
        EXPECT_EQ(lim.outputGain(), 1.0f);
    }
}

// Hot material: no output sample ever exceeds the ceiling. Programme below the
// treble keeps its 4×-interpolated peaks under it as well: the slow path holds
// a steady level 1.05 dB down, and where the fast path aims 1 dB over, the soft
// clipper takes that decibel. Treble and noise onsets are the limit of the
// design: the clipper's residue is band-limited, so the harmonics of clipping
// a treble peak, which lie above the base band, are not subtracted, and the
// interpolated peaks of the first few hundred milliseconds land up to about
// 0.8 dB (treble) and 1.4 dB (noise) over the ceiling. In true-peak mode no
// peak of the BS.1770 meter's 4× interpolation passes the ceiling.
TEST(CleanLimiter, HotMaterialStaysUnderTheCeiling) {
    struct Case {
        const char* name;
        Material material;
        double interpolatedOverDb;  // bound of the 4×-interpolated peak over the ceiling
    };
    auto noise = std::make_shared<Noise>();
    const auto tone = [](double amplitude, double hz, std::size_t i, double fs, double phase = 0.0) {
        return amplitude * std::sin(2 * M_PI * hz * double(i) / fs + phase);
    };
    const Case cases[] = {
        {"tones +12 dB",
         [tone](std::size_t i, double fs) {
             return std::array<float, 2>{float(tone(4, 997, i, fs)),
                                         float(tone(3, 110, i, fs) + tone(1.5, 3100, i, fs))};
         },
         0.0},
        {"inter-sample peaks at fs/4",
         [](std::size_t i, double) {
             const double x = 2.5 * std::sin(2 * M_PI * 0.25 * double(i) + M_PI / 4);
             return std::array<float, 2>{float(x), float(-x)};
         },
         1.0},
        {"kick and bass bursts",
         [](std::size_t i, double fs) {
             const double t = double(i % 12000) / fs;
             const double env = std::exp(-t / 0.03);
             return std::array<float, 2>{float(6 * env * std::sin(2 * M_PI * 60 * t * (1 + 2 * env))),
                                         float(5 * env * std::sin(2 * M_PI * 110 * t))};
         },
         0.0},
        {"15 kHz onset",
         [tone](std::size_t i, double fs) {
             return std::array<float, 2>{float(tone(3, 15000, i, fs)), 0.0f};
         },
         1.0},
        {"noise bursts",
         [noise](std::size_t i, double fs) {
             const double env = std::exp(-double(i % 12000) / fs / 0.03);
             return std::array<float, 2>{float(4 * env * (*noise)()), float(4 * env * (*noise)())};
         },
         1.5},
        {"full-band noise +12 dB",
         [noise](std::size_t, double) {
             return std::array<float, 2>{4 * (*noise)(), -3 * (*noise)()};
         },
         1.5},
    };
    for (const Case& c : cases)
        for (const float fs : {44100.0f, 48000.0f})
            for (const float ceilingDb : {0.0f, -3.0f})
                for (const bool truePeak : {false, true}) {
                    SCOPED_TRACE(testing::Message() << c.name << " at " << fs << " Hz, ceiling " << ceilingDb
                                                    << (truePeak ? ", true peak" : ""));
                    QorCleanLimiter lim;
                    lim.prepare(fs, 0.0015f);
                    lim.setTruePeak(truePeak);
                    const auto out = runLimiter(lim, std::size_t(fs / 2), fs, ceilingDb, c.material);
                    const float ceiling = std::pow(10.0f, ceilingDb / 20.0f);
                    for (const auto& ch : out) {
                        EXPECT_LE(dynamics::peak(ch.data(), ch.size()), ceiling);
                        if (!truePeak) {
                            EXPECT_LE(dynamics::db(interpolatedPeak(ch) / ceiling), c.interpolatedOverDb);
                            continue;
                        }
                        zul::dsp::TruePeakMeter meter;
                        for (const float v : ch) meter.push(v);
                        EXPECT_LE(meter.peak(), ceiling);
                    }
                    EXPECT_LT(lim.outputGain(), 1.0f);
                }
}

// A lone full-scale sample is turned down before it leaves the delay line.
TEST(CleanLimiter, LoneSampleIsCaughtByTheLookAhead) {
    QorCleanLimiter lim;
    lim.prepare(48000.0f, 0.0015f);
    const float ceiling = std::pow(10.0f, -3.0f / 20.0f);
    float outPeak = 0.0f;
    std::size_t at = 0;
    for (std::size_t i = 0; i < 400; ++i) {
        float frame[2] = {i == 10 ? 1.0f : 0.0f, 0.0f};
        lim.tick(frame, 2, -3.0f, 1.0f);
        if (std::abs(frame[0]) > outPeak) {
            outPeak = std::abs(frame[0]);
            at = i;
        }
    }
    EXPECT_EQ(at, 10u + 107u);
    EXPECT_LE(outPeak, ceiling);
    EXPECT_GT(outPeak, 0.5f * ceiling);  // gained down near the ceiling, not removed
}

TEST(CleanLimiter, ChannelCountsAndAllocation) {
    QorCleanLimiter lim;
    lim.prepare(48000.0f, 0.0015f);
    zul::test::AllocationScope scope;
    Noise noise;
    for (int i = 0; i < 2000; ++i) {
        float mono[3] = {3 * noise(), 7.0f, 9.0f};
        lim.tick(mono, 1, -1.0f, 1.0f);
        ASSERT_EQ(mono[1], 7.0f);  // a count of 1 leaves the second lane alone
        float wide[3] = {3 * noise(), 3 * noise(), 9.0f};
        lim.tick(wide, 3, -1.0f, 1.0f);
        ASSERT_EQ(wide[2], 9.0f);  // past the second lane nothing is touched
        float none[2] = {5.0f, 5.0f};
        lim.tick(none, 0, -1.0f, 1.0f);
        ASSERT_EQ(none[0], 5.0f);
    }
    lim.reset();
    EXPECT_EQ(scope.count(), 0u);
    EXPECT_EQ(lim.outputGain(), 1.0f);
}

}  // namespace

#include <gtest/gtest.h>

#include <cmath>

#include "module_harness.h"
#include "tests/core/modules/module_test_rate.h"

namespace {

using namespace zul::test;
using zul::modules::BT;
using zul::modules::Co;
using zul::modules::design;

std::unique_ptr<zul::Module> eq(const char* key, const char* preset = nullptr, double fs = kFs) {
    auto m = makeTone(key);
    if (preset) applyPreset(*m, preset);
    m->prepare(fs, 512, 2);
    return m;
}

TEST(BandEQ, NeutralSettingsPassTheInputBitExactly) {
    const auto in = noise(4096, 0.9f);
    for (const char* key : {"EQ_8BAND", "EQ_1BAND", "EQ_3BAND", "EQ_5BAND", "EQ_TILT"}) {
        auto m = eq(key);  // every gain at 0 dB; the bell of EQ_1BAND runs as an exact identity
        std::vector<std::vector<float>> x = {in, in};
        processInPlace(*m, x);
        EXPECT_TRUE(bitExact(x[0], in)) << key;
    }
}

struct ResponseCase {
    const char* key;
    const char* preset;
    std::vector<Co> sections;
};

TEST(BandEQ, PresetResponsesAreTheProductOfTheirBands) {
    const double fs = kFs;
    const ResponseCase cases[] = {
        {"EQ_3BAND", "Smile",
         {design(BT::LowShelf, 90, 0.7f, 4, fs), design(BT::Peak, 1000, 0.7f, -2, fs),
          design(BT::HighShelf, 9000, 0.7f, 4, fs)}},
        // The shared Q reaches the shelves too.
        {"EQ_5BAND", "Vocal",
         {design(BT::LowShelf, 100, 1, -2, fs), design(BT::Peak, 300, 1, -3, fs), design(BT::Peak, 4000, 1, 3, fs),
          design(BT::HighShelf, 12000, 1, 4, fs)}},
        {"EQ_8BAND", "Smile",
         {design(BT::LowShelf, 60, 1.1f, 5, fs), design(BT::Peak, 150, 1.1f, 3, fs),
          design(BT::Peak, 400, 1.1f, -1, fs), design(BT::Peak, 1000, 1.1f, -2, fs),
          design(BT::Peak, 2400, 1.1f, -1, fs), design(BT::Peak, 5000, 1.1f, 2, fs),
          design(BT::Peak, 10000, 1.1f, 4, fs), design(BT::HighShelf, 16000, 1.1f, 5, fs)}},
        {"EQ_1BAND", "Hum Notch", {design(BT::Notch, 50, 8, 0, fs)}},
        {"EQ_1BAND", "Air", {design(BT::HighShelf, 12000, 0.7f, 5, fs)}},
        {"EQ_TILT", "Air Lift", {design(BT::LowShelf, 1800, 0.5f, -3, fs), design(BT::HighShelf, 1800, 0.5f, 3, fs)}},
    };
    for (const auto& c : cases) {
        for (double f : {40.0, 150.0, 1000.0, 3000.0, 9000.0, 16000.0}) {
            auto m = eq(c.key, c.preset);
            double want = 0;
            {
                std::complex<double> h = 1.0;
                for (const auto& s : c.sections) h *= response(s, f, fs);
                want = db(std::abs(h));
            }
            EXPECT_NEAR(sineGainDb(*m, f, fs, 0.1, f < 100 ? 1.0 : 0.25), want, 0.02) << c.key << " " << c.preset << " at " << f;
        }
    }
}

TEST(BandEQ, OneBandTypeSelectsTheShape) {
    struct Case {
        float type, gain;
        double freq, wantDb, tol;
    };
    const Case cases[] = {
        {0, 6, 1000, 6.0, 0.01},     // bell: its gain at FREQ
        {2.6f, 12, 1000, -3.01, 0.05},  // rounds to "Low Cut": a high-pass, GAIN ignored
        {3, -12, 1000, -3.01, 0.05},  // "Low Cut"
        {4, 12, 1000, -3.01, 0.05},   // "High Cut"
        {6, 12, 1000, 0.0, 0.01},     // "Band Pass": unity at FREQ
        {5, 12, 1000, -40.0, 40.0},   // "Notch": deep at FREQ (checked below)
        {1, 6, 30, 6.0, 0.1},         // "Low Shelf"
        {2, -6, 20000, -6.0, 0.3},    // "High Shelf"
    };
    for (const auto& c : cases) {
        auto m = makeTone("EQ_1BAND");
        set(*m, "TYPE", c.type);
        set(*m, "FREQ", 1000);
        set(*m, "GAIN", c.gain);
        set(*m, "Q", 0.70710677f);
        m->prepare(kFs, 512, 2);
        const double g = sineGainDb(*m, c.freq, kFs, 0.25, c.freq < 100 ? 1.0 : 0.25);
        if (c.type == 5)
            EXPECT_LT(g, -40.0);
        else
            EXPECT_NEAR(g, c.wantDb, c.tol) << "type " << c.type;
    }
}

TEST(BandEQ, TiltOpensSixDecibelsBetweenTheEnds) {
    auto m = makeTone("EQ_TILT");
    set(*m, "TILT", 6);
    m->prepare(kFs, 512, 2);
    const double low = sineGainDb(*m, 20, kFs, 0.25, 1.0);
    m->reset();
    const double high = sineGainDb(*m, 20000, kFs);
    EXPECT_NEAR(low, -3.0, 0.2);
    EXPECT_NEAR(high, 3.0, 0.2);
}

TEST(BandEQ, OutputGainAndRateChange) {
    auto m = eq("EQ_1BAND");
    set(*m, "GAIN", 6);
    set(*m, "OUTPUT", -6);
    m->reset();
    EXPECT_NEAR(sineGainDb(*m, 1000, kFs), 0.0, 0.02);
    // The band keeps its frequency at a new rate.
    m->prepare(44100, 512, 2);
    EXPECT_NEAR(sineGainDb(*m, 1000, 44100), 0.0, 0.02);
}

TEST(BandEQ, FiveBandSharedQRedesignsEveryBand) {
    auto m = eq("EQ_5BAND");
    set(*m, "LOW", 6);
    set(*m, "Q", 0.3f);
    const double wide = sineGainDb(*m, 150, kFs);
    set(*m, "Q", 6);
    const double narrow = sineGainDb(*m, 150, kFs);
    const double fs = kFs;
    EXPECT_NEAR(wide, chainDb({design(BT::LowShelf, 80, 0.3f, 6, fs)}, 150, fs), 0.02);
    EXPECT_NEAR(narrow, chainDb({design(BT::LowShelf, 80, 6, 6, fs)}, 150, fs), 0.05);
}

}  // namespace

// In stereo the bands run a frame at a time with the channels side by side;
// in mono each band runs over the block in turn. Both must give the same
// bits, at every preset (active bands from one to eight) and rate.
TEST(BandEQ, StereoLeftEqualsMonoBitForBit) {
    const auto left = noise(48000, 0.7f, 3u), right = noise(48000, 0.7f, 5u);
    for (const char* key : {"EQ_1BAND", "EQ_3BAND", "EQ_5BAND", "EQ_8BAND", "EQ_TILT"}) {
        const auto presets = makeTone(key)->presets();
        for (const auto& preset : presets)
            for (double fs : {44100.0, 96000.0}) {
                auto mono = eq(key, preset.name.c_str(), fs);
                auto stereo = eq(key, preset.name.c_str(), fs);
                mono->prepare(fs, 512, 1);
                std::vector<std::vector<float>> m = {left}, s = {left, right};
                processInPlace(*mono, m, 333);
                processInPlace(*stereo, s, 333);
                EXPECT_TRUE(bitExact(m[0], s[0])) << key << " " << preset.name << " " << fs;
                if (&preset != &presets.front()) {  // the first preset of each is flat
                    EXPECT_FALSE(bitExact(s[1], right)) << key << " " << preset.name;
                }
            }
    }
}

// CHORUS, FLANGER and PHASER VIEW: voices, sweeps, responses and captions.
#include "core/draw/meters/viz_modulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/draw/meters/viz_views.h"
#include "tests/core/draw/meters/viz_test.h"

namespace {

using namespace zul::ui::viz;
using zul::test::color;
using zul::test::vizInput;

class ModulationTest : public zul::test::VizViewTest {};

TEST_F(ModulationTest, ChorusVoicesAndCaptions) {
    chorusView(rec, 114, 62, vizInput({}), state);
    EXPECT_TRUE(drew("2 VOICES"));
    EXPECT_TRUE(drew("0.80 Hz · W 80%"));
    EXPECT_EQ(rec.count("fill"), 4);  // a head per voice and lane
    rec.clear();
    chorusView(rec, 114, 62, vizInput({{"VOICES", 0}}), state);
    EXPECT_TRUE(drew("1 VOICE"));
    rec.clear();
    chorusView(rec, 114, 62, vizInput({{"VOICES", 7}}), state);
    EXPECT_TRUE(drew("3 VOICES"));
    EXPECT_EQ(rec.count("fill"), 6);
    EXPECT_EQ(opsWith("fill", "color", color(0xE8F6FF)).size(), 2u);
}

TEST_F(ModulationTest, ChorusLanesShareTheirPhaseWithoutWidth) {
    chorusView(rec, 114, 62, vizInput({{"WIDTH", 0}, {"VOICES", 0}}), state);
    const auto waves = rec.find("stroke");
    std::vector<std::vector<zul::gfx::Point>> lanes;
    for (const auto* op : waves) {
        if (op->arg("width") == "1.3") lanes.push_back(zul::test::pathPoints(op->arg("path")));
    }
    ASSERT_EQ(lanes.size(), 2u);
    ASSERT_EQ(lanes[0].size(), lanes[1].size());
    for (std::size_t i = 0; i < lanes[0].size(); ++i) EXPECT_NEAR(lanes[1][i].y - lanes[0][i].y, 24, 0.011);
}

TEST(FlangerSweep, DelayFollowsTheTriangle) {
    EXPECT_DOUBLE_EQ(flangerSweep(vizInput({{"DEPTH", 0}}, -12, 3.3)).tauMs, 2);
    EXPECT_DOUBLE_EQ(flangerSweep(vizInput({{"MANUAL", 0}})).tauMs, 0.05);
    // RATE 0.25 at t = 2: half a cycle, the triangle's top.
    const FlangerSweep top = flangerSweep(vizInput({}, -12, 2));
    EXPECT_DOUBLE_EQ(top.triangle, 1);
    EXPECT_DOUBLE_EQ(top.tauMs, 2 * (1 + 0.9 * 0.5));
    EXPECT_DOUBLE_EQ(flangerSweep(vizInput({}, -12, 4)).triangle, -1);
}

TEST(ModulationResponse, CombAndNotches) {
    // Without feedback a flanger at full wet cancels where the delay is half a period.
    const double tau = 2;  // ms: first notch at 250 Hz
    EXPECT_NEAR(flangerDb(250, tau, 0, 1), -90, 1e-6);
    EXPECT_NEAR(flangerDb(500, tau, 0, 1), 20 * std::log10(1.4), 1e-9);
    // A phaser's notches lie where the stages turn the phase by an odd multiple of π.
    const double fc = 1000;
    const double notch = fc * std::tan(std::numbers::pi / (2 * 4));  // 4 stages: 2N·atan(f/fc) = π
    EXPECT_LT(phaserDb(notch, fc, 4, 0, 0.5), -80);
    EXPECT_NEAR(phaserDb(20, fc, 4, 0, 0.5), 0, 0.05);
    // MIX 0 is flat at 0 dB.
    for (double f : {50.0, 900.0, 8000.0}) {
        EXPECT_NEAR(flangerDb(f, tau, 0.6, 0), 0, 1e-12);
        EXPECT_NEAR(phaserDb(f, fc, 6, 0.4, 0), 0, 1e-12);
    }
}

TEST(PhaserSweep, StagesAndCentre) {
    EXPECT_EQ(phaserStages(vizInput({})), 6);
    EXPECT_EQ(phaserStages(vizInput({{"STAGES", 3}})), 12);
    EXPECT_EQ(phaserStages(vizInput({{"STAGES", -2}})), 4);
    // RATE 0.4 at t = 0.625: a quarter cycle, the sweep's top: 1.75 octaves above 900 Hz.
    EXPECT_NEAR(phaserCentre(vizInput({}, -12, 0.625)), 900 * std::pow(2.0, 1.75), 1e-6);
    EXPECT_NEAR(phaserCentre(vizInput({}, -12, 0)), 900, 1e-9);
}

TEST_F(ModulationTest, MixZeroDrawsTheZeroLine) {
    flangerView(rec, 114, 62, vizInput({{"MIX", 0}}), state);
    const auto f = strokes(0xD6A8FF, 1, 1.2);
    ASSERT_EQ(f.size(), 1u);
    const auto fp = zul::test::pathPoints(f[0]->arg("path"));
    EXPECT_EQ(fp.size(), 229u);
    for (const auto& p : fp) EXPECT_NEAR(p.y, 12 + 2.0 / 7 * 38, 0.006);
    EXPECT_TRUE(drew("FB +60%"));
    EXPECT_TRUE(drew("0.25 Hz"));
    rec.clear();
    phaserView(rec, 114, 62, vizInput({{"MIX", 0}}, -12, 0), state);
    const auto p = strokes(0xFFB46A, 1, 1.3);
    ASSERT_EQ(p.size(), 1u);
    for (const auto& q : zul::test::pathPoints(p[0]->arg("path"))) EXPECT_NEAR(q.y, 12 + 3.0 / 13 * 38, 0.006);
    EXPECT_TRUE(drew("6 STAGES"));
    EXPECT_TRUE(drew("900 Hz"));
    EXPECT_TRUE(drew("FB +40%"));
    rec.clear();
    phaserView(rec, 114, 62, vizInput({}, -12, 0.625), state);
    EXPECT_TRUE(drew("3.0 kHz"));
}

TEST(ModulationEnergy, BrightensWhileSignalFlows) {
    zul::ui::viz::VizState st;
    zul::gfx::Recorder r;
    phaserView(r, 114, 62, vizInput({}, 0), st);
    EXPECT_FLOAT_EQ(st.energy, 0.25f);
    flangerView(r, 114, 62, vizInput({}, 0, 1, false), st);
    EXPECT_FLOAT_EQ(st.energy, 0.1875f);
}

}  // namespace

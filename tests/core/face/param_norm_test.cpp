/*
 * Pins down how a parameter's value maps to a position from 0 to 1 and back: which parameters use
 * a logarithmic scale, that toNorm undoes fromNorm, and what happens at and beyond the limits.
 * param builds the input for each test, and the tests share no state.
 */
#include "core/face/param_norm.h"

#include <gtest/gtest.h>

namespace {

zul::FlatParam param(float min, float max, zul::Unit unit, std::vector<std::string> labels = {}) {
    zul::FlatParam p;
    p.min = min;
    p.max = max;
    p.def = min;
    p.unit = unit;
    p.labels = std::move(labels);
    return p;
}

TEST(ParamNorm, LogOnlyForPositiveUnlabelledFrequencyRatioAndWideTimes) {
    using zul::Unit;
    // The time rows part at a max/min ratio of 20: 20/1 is linear, 21/1 and 10/0.1 are
    // logarithmic. A minimum of 0 has no logarithm, and labels rule the scale out even for hertz.
    struct Case {
        zul::FlatParam p;
        bool log;
    } cases[] = {
        {param(20, 20000, Unit::Hertz), true},
        {param(1, 20, Unit::Ratio), true},
        {param(1, 20, Unit::Milliseconds), false},  // exactly 20 stays linear
        {param(1, 21, Unit::Milliseconds), true},
        {param(0.1f, 10, Unit::Seconds), true},
        {param(0, 10, Unit::Seconds), false},
        {param(0, 20000, Unit::Hertz), false},
        {param(20, 20000, Unit::Hertz, {"A", "B"}), false},
        {param(1, 1000, Unit::Decibels), false},
    };
    for (const auto& c : cases) EXPECT_EQ(zul::ui::isLogParam(c.p), c.log) << c.p.min << ".." << c.p.max;
}

TEST(ParamNorm, HertzMapsGeometrically) {
    const auto p = param(20, 20000, zul::Unit::Hertz);
    // The middle of a geometric scale is sqrt(20 * 20000) = 632.46; a linear scale would put that
    // value near 0.03.
    EXPECT_NEAR(zul::ui::toNorm(p, 632.46f), 0.5f, 1e-4f);
    EXPECT_EQ(zul::ui::toNorm(p, 10.0f), 0.0f);
    EXPECT_NEAR(zul::ui::toNorm(p, 20000.0f), 1.0f, 1e-6f);
    EXPECT_EQ(zul::ui::toNorm(p, 40000.0f), 1.0f);
    EXPECT_NEAR(zul::ui::fromNorm(p, 0.5f), 632.46f, 0.01f);
}

TEST(ParamNorm, RoundTripsOnLinearAndLogParameters) {
    const zul::FlatParam params[] = {param(20, 20000, zul::Unit::Hertz), param(-60, 12, zul::Unit::Decibels),
                                     param(0.1f, 10, zul::Unit::Seconds)};
    for (const auto& p : params) {
        // 0.125 is exact in binary, so the steps reach 1.0 exactly and the upper end is tested
        // too.
        for (float t = 0.0f; t <= 1.0f; t += 0.125f) {
            EXPECT_NEAR(zul::ui::toNorm(p, zul::ui::fromNorm(p, t)), t, 1e-5f) << p.min << ".." << p.max;
        }
    }
}

TEST(ParamNorm, ListsRoundHalvesAwayAndPositionsClamp) {
    const auto sw = param(0, 1, zul::Unit::List, {"Off", "On"});
    EXPECT_EQ(zul::ui::fromNorm(sw, 0.49f), 0.0f);
    EXPECT_EQ(zul::ui::fromNorm(sw, 0.5f), 1.0f);
    const auto bare = param(0, 4, zul::Unit::List);
    EXPECT_EQ(zul::ui::fromNorm(bare, 0.3f), 1.0f);  // 1.2 rounds to 1
    // Labels alone make the value round, as the unit here is not a list.
    const auto neg = param(-3, 0, zul::Unit::Generic, {"a", "b", "c", "d"});
    EXPECT_EQ(zul::ui::fromNorm(neg, 0.5f), -2.0f);  // -1.5 rounds away from zero
    const auto lin = param(-60, 12, zul::Unit::Decibels);
    EXPECT_EQ(zul::ui::fromNorm(lin, -1.0f), -60.0f);
    EXPECT_EQ(zul::ui::fromNorm(lin, 2.0f), 12.0f);
}

TEST(ParamNorm, DegenerateRangesAndNaN) {
    // A range of width 0 cannot be divided by, so the value 7 goes to position 0 and position 0.8
    // gives back the one value, 5.
    const auto flat = param(5, 5, zul::Unit::Generic);
    EXPECT_EQ(zul::ui::toNorm(flat, 7.0f), 0.0f);
    EXPECT_EQ(zul::ui::fromNorm(flat, 0.8f), 5.0f);
    const auto inverted = param(5, 1, zul::Unit::Generic);
    EXPECT_EQ(zul::ui::toNorm(inverted, 3.0f), 0.0f);
    const auto p = param(20, 20000, zul::Unit::Hertz);
    EXPECT_EQ(zul::ui::toNorm(p, std::nanf("")), 0.0f);
    EXPECT_EQ(zul::ui::fromNorm(p, std::nanf("")), 20.0f);
}

}  // namespace

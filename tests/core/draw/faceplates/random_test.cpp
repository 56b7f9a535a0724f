// The seeded generators shared by plates, textures, ears, wear and device grain.
#include "core/draw/faceplates/random.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using zul::ui::hw::XorShift32;

TEST(Generators, XorShift32SequencesForKnownSeeds) {
    XorShift32 one(1);
    for (std::uint32_t want : {270369u, 67634689u, 2647435461u, 307599695u}) EXPECT_EQ(one.next(), want);

    XorShift32 plate(zul::ui::hw::kFirstPlateSeed);
    for (std::uint32_t want : {0x6F2FE63Fu, 0xEEE1B6ABu, 0xDEA3EC91u, 0xC5023C29u}) EXPECT_EQ(plate.next(), want);

    std::uint32_t zero = 0;
    EXPECT_EQ(zul::ui::hw::xorshift32(zero), 0u) << "0 is the generator's fixed point";
}

TEST(Generators, UniformDrawsTakeTheStateModuloM) {
    // The wear-effects layer of a library tile (seed 0x5EED) starts at seed·0x85EBCA77 + 0xFA11.
    const std::uint32_t start = 0x5EEDu * 0x85EBCA77u + 0xFA11u;
    EXPECT_EQ(start, 0x8FA31C3Cu);
    XorShift32 rng(start);
    EXPECT_DOUBLE_EQ(rng.uniform(100000), 0.99662);
    EXPECT_DOUBLE_EQ(rng.uniform(100000), 0.14092);
    EXPECT_DOUBLE_EQ(rng.uniform(100000), 0.5815);
    // The aged bodies' seeds for the same brick.
    EXPECT_EQ(0x5EEDu * 0x9E3779B1u + 0x51EDu, 0xD80AF8CAu);
    EXPECT_EQ(0x5EEDu * 0x9E3779B1u + 0xA19CEu, 0xD814C0ABu);
}

TEST(Generators, TextureUniformsAndZeroSeed) {
    EXPECT_EQ(zul::ui::hw::nonZeroSeed(0), 0x9E3779B9u);
    EXPECT_EQ(zul::ui::hw::nonZeroSeed(7), 7u);
    EXPECT_DOUBLE_EQ(zul::ui::hw::unitDouble(0x80000000u), 0.5);
    EXPECT_FLOAT_EQ(zul::ui::hw::unitFloat24(0xFFFFFFFFu), 16777215.0f / 16777216.0f);
    EXPECT_LT(zul::ui::hw::unitFloat24(0xFFFFFFFFu), 1.0f);
    EXPECT_FLOAT_EQ(zul::ui::hw::unitFloat(0x40000000u), 0.25f);
}

TEST(Generators, PlateSeedsAndDeviceGrain) {
    std::uint32_t s = zul::ui::hw::kFirstPlateSeed;
    for (std::uint32_t want : {0x34C65208u, 0xF1F84DC7u, 0x0D77307Au, 0x24B70591u}) {
        s = zul::ui::hw::lcgStep(s);
        EXPECT_EQ(s, want);
    }
    // The FET faceplate's hairlines start from 132479505; a becomes the next state, b comes from the old one.
    std::uint32_t g = 132479505u;
    const std::array<std::array<std::uint32_t, 2>, 3> want{
        {{0x3063DA6Bu, 0xFD61EC3Cu}, {0x8021CDD5u, 0xCEFAACCEu}, {0x2D3196CFu, 0x4FF64530u}}};
    for (const auto& ab : want) {
        const zul::ui::hw::GrainStep step = zul::ui::hw::grainStep(g);
        EXPECT_EQ(step.a, ab[0]);
        EXPECT_EQ(step.b, ab[1]);
        g = step.a;
    }
}

}  // namespace

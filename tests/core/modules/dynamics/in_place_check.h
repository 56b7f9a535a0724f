#pragma once
// Channel handling shared by the module tests: in place against out of place,
// allocation on the render thread, and mono blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/engine/module.h"
#include "tests/core/modules/dynamics/signal_util.h"
#include "tests/support/alloc_counter.h"

namespace zul::test::dynamics {

// Two identically set, prepared modules run the same stereo signal block by
// block, one out of place and one in place: the outputs must agree to the bit,
// and neither the blocks nor a zero-length block nor reset may allocate.
inline void expectInPlaceWithoutAllocation(zul::Module& a, zul::Module& b, unsigned frames, int blocks) {
    const auto inL = sine(440.0, 0.9, 48000, frames), inR = sine(3000.0, 0.6, 48000, frames);
    std::vector<float> sepL(frames), sepR(frames), ioL(frames), ioR(frames);
    const float* in[2] = {inL.data(), inR.data()};
    float* sep[2] = {sepL.data(), sepR.data()};
    float* io[2] = {ioL.data(), ioR.data()};
    zul::test::AllocationScope scope;
    for (int i = 0; i < blocks; ++i) {
        a.process(in, sep, 2, frames);
        std::copy(inL.begin(), inL.end(), ioL.begin());
        std::copy(inR.begin(), inR.end(), ioR.begin());
        b.process(io, io, 2, frames);
        ASSERT_EQ(ioL, sepL) << "block " << i;
        ASSERT_EQ(ioR, sepR) << "block " << i;
    }
    a.process(in, sep, 2, 0);
    a.reset();
    EXPECT_EQ(scope.count(), 0u);
}

// Prepared for one channel, the module reads and writes channel 0 only.
inline void expectMonoTouchesOnlyChannelZero(zul::Module& m) {
    m.prepare(48000, 256, 1);
    std::vector<float> left(256), right(256, 7.0f);
    for (int i = 0; i < 10; ++i) {
        left = sine(1000.0, 0.8, 48000, 256);
        float* io[2] = {left.data(), right.data()};
        m.process(io, io, 1, 256);
    }
    EXPECT_GT(peak(left.data(), left.size()), 0.1);
    for (float v : right) ASSERT_EQ(v, 7.0f);
}

}  // namespace zul::test::dynamics

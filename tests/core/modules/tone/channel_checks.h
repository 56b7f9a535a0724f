#pragma once
// Channel checks of the hosted tone modules: mono runs channel 0 alone, and
// a third channel is never touched.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "module_harness.h"

namespace zul::test {

// `prepared(n)` returns a module prepared for n channels at 48 kHz whose
// channels share nothing that reaches the output. Expects a mono run to give
// the left output of a stereo run, and a three-channel call to leave the
// third channel as it was while processing the second.
inline void expectChannelsApart(const std::function<std::unique_ptr<Module>(unsigned)>& prepared) {
    const auto in = noise(4096, 0.5f, 3u);
    auto mono = prepared(1);
    auto stereo = prepared(2);
    std::vector<std::vector<float>> m(1, in);
    std::vector<std::vector<float>> s = {in, noise(4096, 0.5f, 5u)};
    processInPlace(*mono, m);
    processInPlace(*stereo, s);
    EXPECT_TRUE(bitExact(m[0], s[0]));

    auto three = prepared(3);
    const std::vector<float> block(in.begin(), in.begin() + 512);
    std::vector<std::vector<float>> x(3, block);
    float* ptr[3] = {x[0].data(), x[1].data(), x[2].data()};
    three->process(ptr, ptr, 3, 512);
    EXPECT_TRUE(bitExact(x[2], block));
    EXPECT_FALSE(bitExact(x[1], block));
}

}  // namespace zul::test

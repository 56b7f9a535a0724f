#pragma once
// Test helpers for the preview player: loops with recognisable samples,
// small prepared engines, and one render block called the way the output
// device calls it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/engine/player/player.h"
#include "tests/core/engine/probe_module.h"

namespace zul::test {

// Fills the output buffers before a render, to show which samples it wrote.
inline constexpr float kUnwritten = 0.75f;

// left[i] = (i + 1) / 100, right[i] = -left[i]: every frame tells its index.
inline Loop rampLoop(std::size_t frames, std::string name = "RAMP") {
    Loop loop{std::move(name), {}, {}};
    for (std::size_t i = 0; i < frames; ++i) {
        loop.left.push_back(static_cast<float>(i + 1) / 100.0f);
        loop.right.push_back(-static_cast<float>(i + 1) / 100.0f);
    }
    return loop;
}

inline Loop constantLoop(std::size_t frames, float left, float right) {
    return Loop{"CONSTANT", std::vector<float>(frames, left), std::vector<float>(frames, right)};
}

// One slot of a probe module (GAIN, DELAY in samples) under `key`, built and
// prepared as the player's engines are: 48 kHz, 4096 frames, 2 channels.
inline std::shared_ptr<zul::Engine> probeEngine(float gain, float delay = 0.0f, std::string key = "FILTER") {
    auto engine = std::make_shared<zul::Engine>();
    zul::ChainSetup setup;
    setup.slots = {zul::test::slotSpec(std::move(key), "P", true, {{"GAIN", gain}, {"DELAY", delay}})};
    engine->build(setup, zul::test::probeMaker());
    engine->prepare(48000.0, Player::kMaxFrames, 2);
    return engine;
}

struct Block {
    std::vector<float> left;
    std::vector<float> right;  // empty for a mono output
};

// Renders `frames` frames into buffers prefilled with kUnwritten, one frame
// longer than the block to show that nothing beyond it is written.
inline Block renderBlock(Player& player, std::uint32_t frames, int channels = 2) {
    Block out{std::vector<float>(frames + 1, kUnwritten), {}};
    if (channels >= 2) out.right.assign(frames + 1, kUnwritten);
    float* buffers[2] = {out.left.data(), out.right.data()};
    EXPECT_EQ(Player::render(&player, buffers, channels, frames), 0);
    for (auto* channel : {&out.left, &out.right}) {
        if (channel->empty()) continue;
        EXPECT_EQ(channel->back(), kUnwritten) << "written beyond the block";
        channel->pop_back();
    }
    return out;
}

}  // namespace zul::test

// Handing engines and user loops to the render thread, opening and closing.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "tests/core/engine/player/player_support.h"

namespace zul {
namespace {

using test::constantLoop;
using test::rampLoop;
using test::renderBlock;

// Makes empty-chain engines prepared as the player's are, and counts their
// destructions: all of them, and those off the thread that made the census
// (the test's main thread). Declared before the player, so it outlives it.
class EngineCensus {
public:
    std::shared_ptr<zul::Engine> make() {
        auto* engine = new zul::Engine;
        engine->build(zul::ChainSetup{}, zul::test::probeMaker());
        engine->prepare(48000.0, Player::kMaxFrames, 2);
        ++made;
        return std::shared_ptr<zul::Engine>(engine, [this](zul::Engine* e) {
            if (std::this_thread::get_id() != main_) ++offMainThread;
            ++destroyed;
            delete e;
        });
    }

    int made = 0;
    std::atomic<int> destroyed{0};
    std::atomic<int> offMainThread{0};

private:
    const std::thread::id main_ = std::this_thread::get_id();
};

TEST(PlayerHandOver, UserLoopBecomesCurrentFromItsFirstFrame) {
    Player player;
    player.loops.push_back(constantLoop(100, 0.1f, 0.1f));
    player.current.exchange(&player.loops.front());
    player.position.exchange(40);

    Loop first = rampLoop(16, "take.wav");
    player.setUserLoop(std::move(first));
    EXPECT_TRUE(first.name.empty() && first.left.empty() && first.right.empty());
    ASSERT_NE(player.userLoop, nullptr);
    EXPECT_EQ(player.current.load(), player.userLoop.get());
    EXPECT_EQ(player.userLoop->name, "take.wav");
    EXPECT_EQ(player.position.load(), 0u);
    player.playing.exchange(true);
    EXPECT_EQ(renderBlock(player, 4).left, (std::vector<float>{0.01f, 0.02f, 0.03f, 0.04f}));

    // The next user loop replaces it; the stored loops stay as they were.
    player.setUserLoop(rampLoop(8, "other.flac"));
    EXPECT_EQ(player.userLoop->name, "other.flac");
    EXPECT_EQ(player.current.load(), player.userLoop.get());
    EXPECT_EQ(player.position.load(), 0u);
    EXPECT_EQ(player.loops.size(), 1u);
}

// A render of the previous loop that runs across the switch publishes that
// loop's position after setUserLoop has reset it; the new loop still starts
// at its first frame.
TEST(PlayerHandOver, AUserLoopStartsAtItsFirstFrameWhateverALateRenderPublished) {
    Player player;
    player.setUserLoop(rampLoop(100, "old"));
    player.playing.exchange(true);
    renderBlock(player, 40);
    player.setUserLoop(rampLoop(100, "new"));
    player.position.exchange(44);  // what the late render of "old" wrote back
    EXPECT_EQ(renderBlock(player, 3).left, (std::vector<float>{0.01f, 0.02f, 0.03f}));
    EXPECT_EQ(renderBlock(player, 2).left, (std::vector<float>{0.04f, 0.05f}));  // and goes on from there
    EXPECT_EQ(player.position.load(), 5u);
}

// The same with a real render thread: loop k carries k in its right channel
// and its frame number in the left; the first block of every new loop must
// begin with frame 0.
TEST(PlayerHandOver, EveryUserLoopSetWhileRenderingStartsAtItsFirstFrame) {
    constexpr int kLoops = 50;
    const auto tagged = [](int k) {
        Loop loop = rampLoop(500);
        loop.right.assign(loop.left.size(), static_cast<float>(k) / 1024.0f);
        return loop;
    };
    Player player;
    player.setUserLoop(tagged(0));
    player.playing.exchange(true);
    std::atomic<bool> stop{false};
    std::atomic<int> seen{0};       // tag of the loop last played
    std::atomic<int> lateStarts{0};  // new loops whose first block did not start at frame 0
    std::thread render([&] {
        std::vector<float> left(64), right(64);
        float* buffers[2] = {left.data(), right.data()};
        while (!stop.load()) {
            Player::render(&player, buffers, 2, 64);
            const int tag = static_cast<int>(std::lround(right[0] * 1024.0f));
            if (tag != seen.load()) {
                if (left[0] != 0.01f) ++lateStarts;
                seen.exchange(tag);
            }
        }
    });
    for (int k = 1; k <= kLoops; ++k) {
        player.setUserLoop(tagged(k));
        while (seen.load() != k) std::this_thread::yield();
    }
    stop.exchange(true);
    render.join();
    EXPECT_EQ(lateStarts.load(), 0);
}

// A render that is running when a hand-over begins: here a thread that holds
// inRender set, waits until the new pointer is published, gives the main
// thread ample turns to release the old object too early, checks that it is
// still alive, and only then leaves the render.
template <class Publish, class OldAlive>
bool oldSurvivesTheRunningRender(Player& player, Publish publish, OldAlive oldAlive) {
    std::atomic<bool> sawOldAlive{false};
    player.inRender.exchange(true);
    std::thread render([&] {
        while (!publish.published()) std::this_thread::yield();
        for (int i = 0; i < 1000; ++i) std::this_thread::yield();
        sawOldAlive.exchange(oldAlive());
        player.inRender.exchange(false);
    });
    publish();  // returns only once the render above has ended
    const bool ok = sawOldAlive.load();
    render.join();
    return ok;
}

TEST(PlayerHandOver, UserLoopIsFreedOnlyAfterTheRunningRenderEnds) {
    Player player;
    player.setUserLoop(rampLoop(32, "old"));
    const Loop* old = player.userLoop.get();
    struct {
        Player& player;
        const Loop* old;
        bool published() const { return player.current.load() != old; }
        void operator()() { player.setUserLoop(rampLoop(32, "new")); }
    } publish{player, old};
    EXPECT_TRUE(oldSurvivesTheRunningRender(player, publish, [&] { return player.userLoop.get() == old; }));
    EXPECT_EQ(player.userLoop->name, "new");
    EXPECT_EQ(player.position.load(), 0u);
}

TEST(PlayerHandOver, EngineIsReleasedOnlyAfterTheRunningRenderEnds) {
    EngineCensus census;
    Player player;
    player.setEngine(census.make());
    zul::Engine* old = player.engine.load();
    struct {
        Player& player;
        EngineCensus& census;
        zul::Engine* old;
        bool published() const { return player.engine.load() != old; }
        void operator()() { player.setEngine(census.make()); }
    } publish{player, census, old};
    EXPECT_TRUE(oldSurvivesTheRunningRender(player, publish, [&] { return census.destroyed.load() == 0; }));
    EXPECT_EQ(census.destroyed.load(), 1);
    EXPECT_EQ(player.engine.load(), player.engineRef.get());

    player.setEngine(nullptr);
    EXPECT_EQ(player.engine.load(), nullptr);
    EXPECT_EQ(census.destroyed.load(), 2);
    EXPECT_EQ(census.offMainThread.load(), 0);
}

TEST(PlayerHandOver, AnEngineSharedElsewhereOutlivesItsHandOver) {
    EngineCensus census;
    Player player;
    auto kept = census.make();
    player.setEngine(kept);
    player.setEngine(census.make());
    EXPECT_EQ(census.destroyed.load(), 0);
    kept.reset();
    EXPECT_EQ(census.destroyed.load(), 1);
}

// The render thread plays without pause while the main thread hands over a
// thousand engines and, now and then, a new user loop and the A/B switch.
TEST(PlayerHandOver, ThousandEnginesUnderContinuousRendering) {
    constexpr int kEngines = 1000;
    constexpr float kLevel = 0.3f;  // no engine here amplifies
    EngineCensus census;
    {
        Player player;
        player.setUserLoop(constantLoop(300, kLevel, -kLevel));
        player.playing.exchange(true);
        std::atomic<bool> stop{false};
        std::atomic<int> renders{0};
        std::atomic<int> badSamples{0};
        std::thread render([&] {
            std::vector<float> left(64), right(64);
            float* buffers[2] = {left.data(), right.data()};
            while (!stop.load()) {
                Player::render(&player, buffers, 2, 64);
                for (std::size_t i = 0; i < 64; ++i)
                    if (!(std::fabs(left[i]) <= kLevel && std::fabs(right[i]) <= kLevel)) ++badSamples;
                ++renders;
            }
        });
        while (renders.load() == 0) std::this_thread::yield();
        for (int i = 0; i < kEngines; ++i) {
            player.setEngine(census.make());
            if (i % 100 == 50) player.setUserLoop(constantLoop(200 + static_cast<std::size_t>(i), kLevel, -kLevel));
            if (i % 10 == 0) player.bypass.exchange(!player.bypass.load());
        }
        stop.exchange(true);
        render.join();
        EXPECT_EQ(badSamples.load(), 0);
        EXPECT_EQ(census.destroyed.load(), kEngines - 1);
    }  // the player releases the last one
    EXPECT_EQ(census.made, kEngines);
    EXPECT_EQ(census.destroyed.load(), kEngines);
    EXPECT_EQ(census.offMainThread.load(), 0);
}

// A build machine usually has no output device: opening then fails but the
// stored loops are made all the same, the first current, with play off, so the
// designer shows the same sources with or without sound. Rendering by hand
// still plays them.
TEST(PlayerOpen, MakesTheLoopsWithOrWithoutAnOutput) {
    EngineCensus census;
    Player player;
    const bool opened = player.open();
    EXPECT_GT(player.sampleRate, 8000.0);
    EXPECT_FALSE(player.playing.load());
    EXPECT_EQ(player.position.load(), 0u);
    ASSERT_FALSE(player.loops.empty());
    EXPECT_EQ(player.current.load(), &player.loops.front());
    EXPECT_TRUE(player.loops.front().name == "KORVANDE SAMPLE" || player.loops.front().name == "FULL MIX");
    if (!opened) {
        const test::Block silent = renderBlock(player, 32);
        EXPECT_EQ(silent.left, std::vector<float>(32, 0.0f));
        player.playing.exchange(true);
        const test::Block out = renderBlock(player, 4096);
        EXPECT_NE(out.left, std::vector<float>(4096, 0.0f));
    }
    player.setUserLoop(rampLoop(2048, "take.wav"));
    player.setEngine(census.make());
    EXPECT_EQ(census.destroyed.load(), 0);
}

}  // namespace
}  // namespace zul

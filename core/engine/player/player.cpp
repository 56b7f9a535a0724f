#include "core/engine/player/player.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "core/engine/flush_to_zero.h"
#include "core/engine/player/stored_loops.h"

namespace zul {
namespace {

// The last guard before the sound card: [-1, 1], and NaN (which would pass
// any range test) becomes silence.
inline float outputSample(float x) {
    if (x > 1.0f) return 1.0f;
    if (x < -1.0f) return -1.0f;
    return std::isnan(x) ? 0.0f : x;
}

}  // namespace

Player::~Player() {
    stopSilentClock();
    unit.close();
}

bool Player::open() {
    const bool opened = unit.open(&Player::render, this);
    sampleRate = unit.sampleRate();  // the device's rate once read, even when opening then fails
    // The loops are made with or without a device, so a machine without sound
    // shows the same sources. The device calls render only after start, so
    // they are in place first.
    makeLoops();
    if (opened && unit.start()) return true;
    startSilentClock();
    return false;
}

void Player::startSilentClock() {
    if (silentClockRunning() || unit.isRunning()) return;
    silentStop_.exchange(false);
    silentClock_ = std::thread([this] {
        // The buffers are made once, before the first block.
        std::vector<float> left(kSilentBlock), right(kSilentBlock);
        float* channels[2] = {left.data(), right.data()};
        const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(kSilentBlock / sampleRate));
        auto next = std::chrono::steady_clock::now();
        while (!silentStop_.load()) {
            // Stopped with the engine at rest, a block is silence that moves
            // nothing: the clock only looks in now and then, and goes on from
            // the time play starts or the engine wakes.
            if (!playing.load() && engineResting.load()) {
                std::this_thread::sleep_for(kSilentRestLook);
                next = std::chrono::steady_clock::now();
                continue;
            }
            render(this, channels, 2, kSilentBlock);
            silentBlocks_.fetch_add(1);
            next += period;
            const auto now = std::chrono::steady_clock::now();
            // After a stall (a suspended machine) the clock goes on from now
            // rather than rendering the missed time at once.
            if (next < now - 8 * period) next = now;
            std::this_thread::sleep_until(next);
        }
    });
}

void Player::stopSilentClock() {
    if (!silentClock_.joinable()) return;
    silentStop_.exchange(true);
    silentClock_.join();
}

void Player::makeLoops() {
    if (!loops.empty()) return;
    loops = makeStoredLoops(sampleRate, sampleResource());
    current.exchange(loops.empty() ? nullptr : &loops.front());
}

int Player::render(void* context, float* const* channels, int channelCount, std::uint32_t frames) {
    auto* self = static_cast<Player*>(context);
    if (!self || !channels || channelCount < 1 || !channels[0]) return 0;
    self->inRender.exchange(true);

    float* const L = channels[0];
    float* const R = channelCount >= 2 && channels[1] ? channels[1] : L;
    const std::size_t n = frames;

    const Loop* loop = self->current.load();
    const bool play = self->playing.load();
    if (play) {
        self->playedBlocks.fetch_add(1);
        if (self->engineResting.load()) self->engineResting.exchange(false);
    }
    // A loop whose right channel were shorter than its left is not played
    // rather than read past its end.
    if (play && loop && frames <= kMaxFrames && !loop->left.empty() && loop->right.size() >= loop->left.size()) {
        const std::size_t length = loop->left.size();
        const float* left = loop->left.data();
        const float* right = loop->right.data();
        std::uint64_t p = self->position.load();
        // A loop just made current starts at frame 0, whatever position a
        // render of the loop before it published meanwhile.
        const Loop* cued = loop;
        if (self->restart.load() == loop && self->restart.compare_exchange_strong(cued, nullptr)) p = 0;
        float blockPeak = 0.0f;
        for (std::size_t i = 0; i < n; ++i) {
            if (p >= length) p = 0;
            L[i] = left[p];
            R[i] = right[p];
            ++p;
            blockPeak = std::max(blockPeak, std::fabs(L[i]));  // NaN leaves it unchanged
        }
        self->position.exchange(p);
        self->peak.exchange(blockPeak);
    } else {
        std::memset(L, 0, n * sizeof(float));
        if (R != L) std::memset(R, 0, n * sizeof(float));
    }

    // The engine runs while play is off as well, so tails decay and meters
    // fall, until they have (followEngineRest). It processes blocks longer
    // than it was prepared for in slices.
    zul::Engine* live = self->engine.load();
    if (live && !self->bypass.load() && (play || !self->engineResting.load())) {
        const zul::FlushToZeroScope ftz;
        const float* in[2] = {L, R};
        float* out[2] = {L, R};
        live->process(in, out, 2, 2, frames);
    }

    for (std::size_t i = 0; i < n; ++i) L[i] = outputSample(L[i]);
    if (R != L)
        for (std::size_t i = 0; i < n; ++i) R[i] = outputSample(R[i]);

    self->inRender.exchange(false);
    return 0;
}

void Player::waitForRender() const {
    while (inRender.load()) sched_yield();
}

void Player::setUserLoop(Loop&& loop) {
    auto next = std::make_unique<Loop>(std::move(loop));
    loop = Loop{};
    // The cue goes first: any render that sees the new loop sees it too.
    restart.exchange(next.get());
    position.exchange(0);
    current.exchange(next.get());
    waitForRender();
    userLoop = std::move(next);
}

void Player::setEngine(std::shared_ptr<zul::Engine> next) {
    engineResting.exchange(false);
    restStill_ = 0;
    restMeters_.clear();
    engine.exchange(next.get());
    waitForRender();
    engineRef = std::move(next);
}

void Player::followEngineRest() {
    if (!engineRef || playing.load()) {
        restStill_ = 0;
        return;
    }
    if (engineResting.load()) return;
    const std::vector<zul::FlatParam>& params = engineRef->params();
    std::vector<float> meters;
    for (std::size_t i = 0; i < params.size(); ++i)
        if (params[i].isMeter) meters.push_back(engineRef->value(static_cast<int>(i)));
    const std::uint64_t played = playedBlocks.load();
    // Read the same bytes (a meter reading NaN holds still too).
    const bool same = played == restPlayed_ && meters.size() == restMeters_.size() &&
                      (meters.empty() ||
                       std::memcmp(meters.data(), restMeters_.data(), meters.size() * sizeof(float)) == 0);
    restStill_ = same ? restStill_ + 1 : 0;
    restMeters_ = std::move(meters);
    restPlayed_ = played;
    if (restStill_ < kRestTicks) return;
    engineResting.exchange(true);
    // A block that played meanwhile wants the engine's tail after it.
    if (playedBlocks.load() != played) {
        engineResting.exchange(false);
        restStill_ = 0;
    }
}

}  // namespace zul

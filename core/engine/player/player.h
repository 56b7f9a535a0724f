#pragma once
// The preview player: plays a looping stereo sample on the default audio
// output and runs the live engine over it in place, with an A/B switch that
// bypasses the engine.
//
// Threads: everything but `render` runs on the main thread. The render
// callback touches only current, position, restart, playing, bypass,
// inRender, engine, peak, engineResting and playedBlocks; every access to them is sequentially consistent
// and every write an exchange (a compare-exchange for restart). No lock is
// taken.
//
// Hand-over (a new engine or user loop): publish the new pointer by exchange,
// wait while `inRender` is set (waitForRender), and only then release the old
// object. The callback sets `inRender` before it reads `current` or `engine`
// and clears it after its last use of them, so the old object is never freed
// while a render uses it, and engines are always destroyed on the main thread.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "core/engine/engine.h"
#include "core/engine/player/loop.h"
#include "platform/audio/output_device.h"

namespace zul {

struct Player {
    // Largest block the loop stage plays; engines are prepared for it.
    static constexpr std::uint32_t kMaxFrames = 4096;

    Player() = default;
    // Stops and releases the output first (within OutputDevice::kCloseBound,
    // even when its sound server has gone away), so no render runs while the
    // engine reference, the user loop and the stored loops are released.
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Fills `loops` (the stored sample, else the four demo loops), makes the
    // first one current, then opens and starts the default output at its
    // stream rate; `playing` stays false. False when there is no output device
    // or it cannot be opened or started; the loops are made all the same, and
    // the silent clock renders in the output's place. The player stays safe
    // to use either way. Called once, after construction.
    bool open();

    // Whether what plays can be heard: the output runs and has not been lost.
    bool audible() const { return unit.isRunning() && !unit.lost(); }

    // Without an output, the silent clock calls render on a thread of its own
    // at the stream's pace, in blocks of kSilentBlock frames, into a buffer
    // nobody hears: the loop advances, the engine runs and its meters move as
    // they do with a device. Starting it again does nothing; not while an
    // output runs. While play is off and the engine rests it renders nothing.
    // Stopped (and joined) by stopSilentClock and the destructor.
    void startSilentClock();
    void stopSilentClock();
    bool silentClockRunning() const { return silentClock_.joinable(); }
    // Blocks the silent clock has rendered so far.
    std::uint64_t silentBlocks() const { return silentBlocks_.load(); }
    static constexpr std::uint32_t kSilentBlock = 512;
    // How often the silent clock looks in while play is off and the engine
    // rests (engineResting): it renders nothing then.
    static constexpr std::chrono::milliseconds kSilentRestLook{50};
    // Fills `loops` for sampleRate and makes the first current, without
    // opening any output (open does this itself). Once: does nothing when
    // the loops exist. Not while a render may run.
    void makeLoops();

    // The output's render callback; `context` is the player. Fills channels[0]
    // (L) and channels[1] (R, or L again on a mono output) with `frames`
    // samples: the current loop while playing (silence otherwise), processed
    // by the engine unless `bypass` is set, clamped to [-1, 1] with NaN as 0.
    // Publishes `position` and `peak` after each played block. Always 0.
    static int render(void* context, float* const* channels, int channelCount, std::uint32_t frames);

    // Makes `loop` (left empty) the current loop, starting at frame 0; frees
    // the previous user loop once no render uses it. A render running across
    // the switch may still publish its old loop's position; the first block
    // played from the new loop starts at frame 0 all the same (`restart`).
    void setUserLoop(Loop&& loop);

    // Hands `next` to the render thread and releases the previous engine
    // reference here, once no render uses that engine. `next` must be built
    // and prepared for sampleRate, kMaxFrames and 2 channels before; null
    // leaves the loop unprocessed.
    void setEngine(std::shared_ptr<zul::Engine> next);

    // Returns once no render callback is inside its use of current / engine.
    // Bounded by one render callback.
    void waitForRender() const;

    // Main thread, from the interface tick: while play is off, once no block
    // has played and the engine's meters have read the same for kRestTicks
    // calls in a row (its tails have died away and its meters fallen), the
    // render callback leaves the engine alone (engineResting) until a block
    // plays again or another engine is handed over.
    void followEngineRest();
    static constexpr int kRestTicks = 20;

    // Whether the render callback leaves the engine alone while play is off.
    // Set by followEngineRest, cleared by the first render that plays and by setEngine.
    std::atomic<bool> engineResting{false};
    // Blocks played (with play on) so far.
    std::atomic<std::uint64_t> playedBlocks{0};

    zul::audio::OutputDevice unit;                     // the default output, opened by open()
    double sampleRate = 48000.0;                       // Hz: the stream, every loop and every engine
    std::vector<Loop> loops;                           // stored loops; filled once by open()
    std::unique_ptr<Loop> userLoop;                    // the loop from the user's audio file
    std::atomic<const Loop*> current{nullptr};         // playing loop: into loops, or *userLoop
    std::atomic<std::uint64_t> position{0};            // next frame of current to play
    std::atomic<const Loop*> restart{nullptr};         // a loop whose first played block starts at frame 0
    std::atomic<bool> playing{false};                  // play switch
    std::atomic<bool> bypass{false};                   // A/B switch: true plays the loop unprocessed
    std::atomic<bool> inRender{false};                 // set while the render callback runs
    std::atomic<zul::Engine*> engine{nullptr};         // the engine the render callback runs
    std::shared_ptr<zul::Engine> engineRef;            // keeps engine alive
    std::atomic<float> peak{0.0f};                     // largest |L| of the last played block

private:
    // followEngineRest's watch: the meters as last read, the blocks played
    // then, and how many calls in a row found both unchanged.
    std::vector<float> restMeters_;
    std::uint64_t restPlayed_ = 0;
    int restStill_ = 0;

    std::thread silentClock_;
    std::atomic<bool> silentStop_{false};
    std::atomic<std::uint64_t> silentBlocks_{0};
};

}  // namespace zul

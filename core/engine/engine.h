#pragma once
// The signal chain that the designer previews and an exported plug-in runs:
// global input gain, up to a dozen module slots with on/off crossfades and
// latency-aligned bypass, automatic gain compensation, output gain, a dry/wet
// mix aligned to the chain's latency, a safety limiter and three meters.
//
// Life cycle (an engine is never rebuilt in place by its users):
//   auto engine = std::make_shared<zul::Engine>();
//   engine->build(zul::chainFromDesign(design), zul::makeModule);  // main thread
//   engine->prepare(sampleRate, 4096, 2);                          // main thread, ends with reset()
//   ... publish to the render thread, which calls process() ...
// An engine that is only built supports value(), setValue() and params() but
// processes nothing until prepared.
//
// Threads: build, prepare and reset run on the main thread while no process
// call runs. process runs on one audio thread at a time, takes no lock and
// allocates nothing; the caller sets flush-to-zero around it
// (zul::FlushToZeroScope), the engine leaves the floating-point mode alone.
// setTempo, setOffline, setTransport and setBypassed run on the thread that
// calls process, between two calls (or on the main thread while none runs).
// The live values are the one shared state: the main thread writes controls
// and reads meters, the render thread reads controls and writes meters, each
// element a std::atomic<float> accessed whole with relaxed order.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine/chain_setup.h"
#include "core/engine/dsp/resident_floats.h"
#include "core/face/flat_param.h"
#include "core/engine/module.h"
#include "core/engine/safety_limiter.h"
#include "core/engine/transport.h"

namespace zul {

// Makes a module for a catalogue key, or null when the key makes none. Callers
// pass zul::makeModule (core/modules/factories.h); it is injected so that the
// engine library does not depend on the module library.
using ModuleMaker = std::function<std::unique_ptr<Module>(std::string_view key)>;

class Engine {
public:
    // History rings are reserved at these lengths but never cleared: each
    // counts the frames written since the last reset, and a read reaching
    // back before the first of them gives silence. So prepare and reset touch
    // none of their memory (a host's instance costs no page faults for it),
    // and a page is first used when a block is written there.
    static constexpr unsigned kDryRingLength = 131072;  // per channel, dry path history
    static constexpr unsigned kSlotRingLength = 32768;  // per channel, each slot's input history
    // Latencies beyond these are clamped, the dry path aligned to the clamped
    // amount; the chain's is also kept within kDryRingLength - maxFrames, so
    // the dry read never reaches the block just written.
    static constexpr unsigned kMaxChainLatency = kDryRingLength - 1;
    static constexpr unsigned kMaxSlotLatency = kSlotRingLength - 1;
    static constexpr int kFadeLength = 960;   // on/off crossfade, samples, linear
    static constexpr unsigned kMaxBlock = 65536;  // largest maxFrames prepare accepts
    // The auto gain's long-term powers are updated every kPowerStep frames,
    // counted from reset, whatever the lengths of the host's blocks.
    static constexpr unsigned kPowerStep = 32;
    // Sample rates prepare accepts, Hz: from 8 kHz, the lowest rate in use
    // (speech and telephone material), to 384 kHz, the highest that audio
    // interfaces and hosts offer. Every module is tested at both ends.
    // Beyond them rate-sized buffers grow without bound (a chain at 1 GHz
    // would want gigabytes) and below them the shortest periods and filter
    // designs of the modules lose their meaning.
    static constexpr double kMinSampleRate = 8000.0;
    static constexpr double kMaxSampleRate = 384000.0;
    static bool supportsRate(double hz) { return hz >= kMinSampleRate && hz <= kMaxSampleRate; }

    // One slot of the chain; owns its module.
    struct Slot {
        std::string key;               // catalogue key of the module
        std::string title;             // names the slot's flat entries
        std::unique_ptr<Module> module;
        int onIndex = -1;              // flat index of the on-switch
        int paramCount = 0;            // module parameter j is flat entry onIndex + 1 + j
        std::vector<float> lastPushed; // last value handed to the module per parameter (NaN: none)
        float* dryRing = nullptr;  // 2 × kSlotRingLength input history, in the engine's `rings`
        std::vector<float> aligned;    // 2 × maxFrames: the input delayed by the module's latency
        std::uint32_t ringPos = 0;
        std::uint64_t ringFill = 0;    // frames written into dryRing since the last reset
        bool on = true;       // on state as processed
        bool seen = false;    // the first block has taken the on state over
        bool settleDue = false;  // no block since the last reset: changed controls settle the module
        int fadeLeft = -1;    // samples left in the crossfade; -1 when none
        bool fadingIn = true; // direction of the running crossfade
    };

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Replaces the slots, the flat parameter list and the live values. Slots
    // whose key makes no module are skipped. Module values are the stored ones,
    // clamped; stored values for meters or unknown names are ignored; the
    // globals INPUT, OUTPUT and MIX are clamped to their ranges. Leaves the
    // engine unprepared.
    void build(const ChainSetup& setup, const ModuleMaker& makeModule);
    // Readies the engine and every module for blocks of up to maxFrames
    // (1..kMaxBlock) and 1 or 2 channels (0 or 1 gives 1), then resets.
    // A rate outside supportsRate leaves the engine unprepared: false.
    bool prepare(double sampleRate, unsigned maxFrames, unsigned channels);
    // Clears all audio history and smoothing state; values and on states stay.
    // Does nothing before prepare. The controls (`controls` when given, as
    // process takes them, else the live values) reach the modules first, so
    // their smoothers start at them: the first render after a reset sounds
    // as every later one does. The modules are reset only when something has
    // reached them since they were last prepared or reset (a block, a song
    // position, a changed control): a host's activate right after
    // instantiate clears nothing twice.
    void reset(const float* controls = nullptr);

    // Processes one block. Output channel c reads input channel
    // min(c, inChannels - 1); width is 2 when outChannels >= 2, else 1 (an
    // engine prepared for one channel processes one and copies it to a second
    // output); in and out may be the same buffers; further output channels are
    // not touched. Longer blocks than maxFrames are processed
    // in slices of maxFrames. paramsIn / paramsOut, when not null, replace the
    // live values as source of controls / target of meters (indexed by flat
    // index, at least params().size() long). Does nothing unless built and prepared.
    // An input sample that is not finite or beyond ±guard::kInputLimit is
    // taken as 0, and a module whose output is not finite or beyond
    // ±guard::kSlotLimit has it replaced by 0 and is reset (signal_guard.h).
    void process(const float* const* in, float* const* out, unsigned inChannels, unsigned outChannels,
                 unsigned frames, const float* paramsIn = nullptr, float* paramsOut = nullptr);

    const std::vector<FlatParam>& params() const { return flat; }
    const std::vector<Slot>& slots() const { return chain; }
    int paramCount() const { return static_cast<int>(flat.size()); }

    // Live value of a flat entry, read whole; 0 for an index outside the list.
    float value(int index) const;
    // Writes a control from outside: a bad index or a meter is ignored, a
    // non-finite value becomes the entry's def, the value is clamped.
    void setValue(int index, float value);

    // The host's tempo in beats per minute. Before prepare it is kept and
    // handed to the modules by prepare; once prepared, a changed tempo reaches
    // every module at once. A value not above 0 or not finite changes nothing;
    // one outside kMinTempo..kMaxTempo is held to that range.
    // Like the three setters below, it may be called on the render thread
    // between two process calls: constant time per module, no allocation.
    void setTempo(double bpm) noexcept;
    // The host renders offline (faster than real time) or not; handed to the
    // modules by prepare, and at once to every module once prepared.
    void setOffline(bool flag) noexcept;
    // The host's song position for the block that follows, as a host that
    // compensates latency gives it: the position of what the engine's output
    // is heard at. Its tempo goes to setTempo. The engine keeps a song clock
    // that runs on by itself between positions; the modules are told where
    // the song is (Module::setTransport) only when the clock must move: the
    // first position after a reset, a start or stop, a new metre, or a
    // position more than kAgreeBeats away from the clock (a relocation, a
    // loop). Positions within kAgreeBeats agree with the clock: a host that
    // rounds them leaves them scattered about where the song truly is, so
    // the clock is put midway between the farthest ahead and the farthest
    // behind seen since it was last set, and the modules are moved with it
    // only when that midpoint moves (a position that is no new extreme
    // moves nothing). A host that rounds to the nearest tick (as one that
    // compensates latency was measured to) so brings a rounded first
    // position to within about a frame; one that gives exact positions
    // never moves it. Each slot is told the position of its own output: the
    // clock plus the latency between that slot and the engine's output (the
    // slots after it and the safety limiter), so its pattern lands on the
    // beat in what is heard. A slot switched on (and so reset) picks the
    // clock up where it is now; reset() forgets it.
    void setTransport(const Transport& transport) noexcept;
    // Positions this close to the song clock (in beats) agree with it: twice
    // the finest rounding hosts give positions with (1/1,920 of a beat).
    static constexpr double kAgreeBeats = 1.0 / 960.0;
    // Tempi hosts use, beats per minute; a host's tempo beyond them is held to them.
    static constexpr double kMinTempo = 20.0;
    static constexpr double kMaxTempo = 999.0;
    // The master bypass: the output crossfades linearly over kFadeLength
    // samples between the processed signal and the input delayed by the
    // engine's whole latency (the chain's plus the safety limiter's), so the
    // latency stays what it was. The chain keeps running while bypassed, so
    // its meters and tails stay live; OUT LEVEL measures what leaves.
    void setBypassed(bool flag) noexcept;
    bool bypassed() const { return bypassOn; }
    double currentTempo() const { return tempo; }
    bool isOffline() const { return offline; }

    bool isPrepared() const { return prepared; }
    double sampleRate() const { return rate; }
    unsigned maxFrames() const { return blockMax; }
    unsigned channels() const { return width; }
    // Frames by which the safety limiter delays the output (0 when the chain
    // ends in "MST_LIMITER", which has none).
    int limiterDelay() const;

private:
    // Where a block reads controls and writes meters.
    struct ValueIo {
        const float* in;
        float* out;
        std::atomic<float>* live;
        float read(int i) const { return in ? in[i] : live[i].load(std::memory_order_relaxed); }
        void write(int i, float v) const {
            if (out)
                out[i] = v;
            else
                live[i].store(v, std::memory_order_relaxed);
        }
    };

    bool endsInLimiter() const;
    void processBlock(const float* const* in, float* const* out, unsigned blockWidth, unsigned frames,
                      const ValueIo& io);
    void runSlot(std::size_t index, float* const* work, unsigned blockWidth, unsigned frames, const ValueIo& io);
    // Tells the module of slot `index` where the song clock stands, shifted
    // by the latency between that slot and the engine's output.
    void tellSong(std::size_t index) const noexcept;
    // Frames of latency between the output of slot `index` and the engine's.
    unsigned latencyAfter(std::size_t index) const noexcept;
    // Crossfades the finished block toward the delayed input as the master
    // bypass asks; returns the block's output peak (`peak` when untouched).
    float applyBypass(float* const* out, unsigned blockWidth, unsigned frames, unsigned delay, float peak);

    // Destroyed last: the slots and their modules outlive everything that
    // refers to them.
    std::vector<Slot> chain;
    std::vector<FlatParam> flat;
    std::unique_ptr<std::atomic<float>[]> values;
    // The dry ring, then every slot's, in one piece written by prepare, so that
    // it comes into memory in as few pages as the system allows.
    dsp::ResidentFloats rings;
    float* dryRing = nullptr;  // 2 × kDryRingLength, unscaled input
    std::vector<float> silence;  // maxFrames zeros: what history from before the last reset reads as
    std::vector<float> work;     // 2 × maxFrames, the block being processed
    std::vector<float> gains;    // maxFrames, per-frame gains of a gliding block
    std::vector<double> inRuns;  // per run of the power grid in a block: input and output sums of squares
    std::vector<double> outRuns;

    double rate = 48000.0;
    double tempo = 0.0;
    bool offline = false;
    unsigned blockMax = 4096;
    unsigned width = 2;
    bool prepared = false;
    bool modulesAtRest = false;  // no block or song position has reached the modules since their last reset

    // Processing state, set by prepare and reset.
    std::uint32_t dryPos = 0;
    std::uint64_t dryFill = 0;  // frames written into dryRing since the last reset
    float inPeak = 0.0f;
    float outPeak = 0.0f;
    float inGain = -1.0f;   // smoothed linear gains; negative: start at target
    float outGain = -1.0f;
    float autoGain = 1.0f;
    double inPower = 1e-9;  // long-term mean squares for auto gain
    double outPower = 1e-9;
    double inSquares = 0.0;  // sums of squares since the last power update
    double outSquares = 0.0;
    unsigned powerFill = 0;  // frames since the last power update, < kPowerStep
    unsigned powerCount = 0; // samples (frames × channels) in those sums
    float powerMatch = 1.0f; // sqrt(inPower / outPower) clamped (1 while either is tiny), from the last update
    float gainCoeff = 0.0f;  // 20 ms one-pole step
    bool bypassOn = false;   // master bypass as asked
    int bypassFade = 0;      // 0 processed .. kFadeLength fully bypassed
    Transport song;                // the song as the modules were last told it (bpm: the tempo in effect)
    bool songKnown = false;        // song holds one given since the last reset
    double songClock = 0.0;        // beats at the engine's output at the next block, while the song rolls
    double aheadMost = 0.0;        // the farthest ahead of the clock (beats) an agreeing position was since it was set
    double behindMost = 0.0;       // the farthest behind (negative), likewise
    SafetyLimiter limiter;

    // Values derived from the controls and the block length, recomputed only
    // when what they depend on changes.
    struct DbGain {
        float db = std::numeric_limits<float>::quiet_NaN();  // NaN: none yet
        float linear = 1.0f;
        float of(float decibels);  // 10^(dB/20)
    };
    DbGain inTargetOf;
    DbGain outTargetOf;
    unsigned decayFrames = 0;  // block length of the meter fall; 0: none yet
    float meterFall = 0.0f;    // exp(-n / (0.3 s × rate)), peak meters
    double powerDecay = 0.0;   // exp(-kPowerStep / (3 s × rate)), long-term powers
};

}  // namespace zul

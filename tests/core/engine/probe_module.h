/*
 * Supplies engine tests with a module whose output can be worked out by hand. slotSpec describes a
 * slot, probeMaker gives Engine::build the module for it, and probeAt fetches that module back so
 * a test can read what it recorded. setParam stores the values that process and latencySeconds
 * use. prepare sizes the ring buffer, so it has to come before the first process call.
 */
#pragma once
// A module with an exact, simple response for engine tests: each channel is
// delayed by DELAY samples and multiplied by GAIN, and DELAY is reported as
// latency. It records how the engine drives it.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine/engine.h"
#include "core/engine/module.h"

namespace zul::test {

class ProbeModule : public Module {
public:
    enum Param { kGain, kDelay, kMode, kEcho, kTilt, kLock, kCount };

    ProbeModule(int lockTargetIndex = -1, int lockSwitchIndex = -1)
        : target(lockTargetIndex), lockSw(lockSwitchIndex) {
        // The order must match Param, whose values index this list. ECHO starts at -1, outside
        // GAIN's range of 0 to 4, so reading -1 means that setParam has not been given a GAIN yet.
        list = {
            {"GAIN", 0.0f, 4.0f, 1.0f, Unit::Generic},
            {"DELAY", 0.0f, 2000.0f, 0.0f, Unit::Generic},
            {"MODE", 0.0f, 2.0f, 0.0f, Unit::List, {"A", "B", "C"}},
            // A meter that shows the last GAIN handed over, even while bypassed.
            {"ECHO", -100.0f, 100.0f, -1.0f, Unit::Generic, {}, true},
            {"TILT", 0.0f, 100.0f, 50.0f, Unit::Percent, {}, false, true, true},
            {"LOCK", 0.0f, 1.0f, 0.0f, Unit::List, {"Off", "On"}},
        };
        for (const ParamInfo& p : list) current.push_back(p.def);
        setCalls.assign(kCount, 0);
    }

    const std::vector<ParamInfo>& params() const override { return list; }
    const std::vector<PresetInfo>& presets() const override { return none; }
    // Calls are counted before the meter test, so a write to ECHO is counted but changes nothing;
    // an index out of range is not even counted. Values are clamped: a GAIN of 9 is stored, and
    // echoed, as 4.
    void setParam(int index, float value) override {
        if (index < 0 || index >= kCount) return;
        ++setCalls[static_cast<std::size_t>(index)];
        const ParamInfo& p = list[static_cast<std::size_t>(index)];
        if (p.isMeter) return;
        current[static_cast<std::size_t>(index)] = std::clamp(value, p.min, p.max);
        if (index == kGain) current[kEcho] = current[kGain];
    }
    float param(int index) const override {
        return index < 0 || index >= kCount ? 0.0f : current[static_cast<std::size_t>(index)];
    }
    void prepare(double sampleRate, unsigned maxFrames, unsigned channels) override {
        rate = sampleRate;
        preparedFrames = maxFrames;
        preparedChannels = channels;
        // There is room for two channels of kRing samples whatever the channels argument says, so
        // process may be given at most two.
        ring.assign(2 * kRing, 0.0f);
        reset();
    }
    // Clears the sound history alone; parameters and counters stay. prepare calls it too, so
    // resets also counts each prepare.
    void reset() override {
        ++resets;
        std::fill(ring.begin(), ring.end(), 0.0f);
        pos = 0;
    }
    void process(const float* const* in, float* const* out, unsigned channels, unsigned frames) override {
        ++blocks;
        lastChannels = channels;
        largestBlock = std::max(largestBlock, frames);
        const unsigned d = static_cast<unsigned>(current[kDelay]);
        const float g = current[kGain];
        for (unsigned c = 0; c < channels; ++c) {
            float* r = ring.data() + c * kRing;
            for (unsigned i = 0; i < frames; ++i) {
                // The sample enters the ring before the read, so a delay of 0 returns it at once,
                // and in and out may be the same buffer.
                r[(pos + i) & (kRing - 1)] = in[c][i];
                // The subtraction may pass below zero; unsigned wrap-around and the mask bring it
                // back into the ring. With pos + i = 0 and d = 100 the index is 3996.
                out[c][i] = r[(pos + i - d) & (kRing - 1)] * g;
            }
        }
        pos = (pos + frames) & (kRing - 1);
    }
    double latencySeconds() const override { return current[kDelay] / rate; }
    double tailSeconds() const override { return 0.0; }
    void setTempo(double bpm) override { tempo = bpm; }
    void setOffline(bool flag) override { offline = flag; }
    void setTransport(const Transport& t) noexcept override {
        ++transports;
        transport = t;
    }
    int lockTarget() const override { return target; }
    int lockSwitch() const override { return lockSw; }

    // A power of two, as the masks in process need, and larger than DELAY's maximum of 2000.
    static constexpr unsigned kRing = 4096;
    std::vector<int> setCalls;
    int resets = 0;
    int blocks = 0;
    unsigned lastChannels = 0;
    unsigned largestBlock = 0;
    unsigned preparedFrames = 0;
    unsigned preparedChannels = 0;
    double rate = 48000.0;
    double tempo = -1.0;
    bool offline = true;
    int transports = 0;
    Transport transport;

private:
    std::vector<ParamInfo> list;
    std::vector<PresetInfo> none;
    std::vector<float> current;
    std::vector<float> ring;
    unsigned pos = 0;
    int target;
    int lockSw;
};

// Makes a ProbeModule for every key except "UNKNOWN".
inline ModuleMaker probeMaker(int lockTarget = -1, int lockSwitch = -1) {
    return [=](std::string_view key) -> std::unique_ptr<Module> {
        if (key == "UNKNOWN") return nullptr;
        return std::make_unique<ProbeModule>(lockTarget, lockSwitch);
    };
}

// The cast is unchecked, so the engine must have been built with probeMaker.
inline ProbeModule& probeAt(const Engine& engine, std::size_t slot) {
    return static_cast<ProbeModule&>(*engine.slots().at(slot).module);
}

inline SlotSetup slotSpec(std::string key, std::string title = {}, bool on = true,
                         std::vector<std::pair<std::string, float>> values = {}) {
    return SlotSetup{std::move(key), std::move(title), on, std::move(values)};
}

}  // namespace zul::test

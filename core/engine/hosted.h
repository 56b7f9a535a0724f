#pragma once
// Presents a hosted module (written against zul::stub::AudioUnitBase) as a
// zul::Module. hosted<T> is the catalogue factory of hosted class T; Hosted<T>
// forwards every operation to the module, fills its context before preparing
// it and enforces the lock rule between a gain and its "AUTO GAIN" switch.
#include <concepts>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/engine/audio_unit_base.h"
#include "core/engine/beat_sync.h"
#include "core/engine/module.h"

namespace zul {

// A hosted module class: derived from the base and constructible from
// (instance pointer, component description).
template <class T>
concept HostedModuleClass = std::derived_from<T, stub::AudioUnitBase> &&
                            std::constructible_from<T, stub::ComponentInstanceRecord*,
                                                    const stub::AudioComponentDescription&>;

namespace hosting {

// The description every hosted module is made with: type "aufx", the rest 0.
stub::AudioComponentDescription effectDescription();
// Audio Unit parameter unit code -> zul::Unit (unknown codes give Other).
Unit unitFromAudioUnit(std::uint32_t code);
// One definition as the engine sees it ("AUTO GAIN" listed with its minimum as
// default; a Boolean without names gets "Off"/"On").
ParamInfo paramInfo(const stub::ParamDef& def);
// One preset as the engine sees it ("QOR " prefix listed as "Console ").
PresetInfo presetInfo(const stub::PresetDef& def);
// setParam with the lock rule; see Hosted<T>::setParam.
void setParam(stub::AudioUnitBase& unit, int index, float value);
float param(const stub::AudioUnitBase& unit, int index);
// The lock pair, or -1/-1 unless both indices name parameters of the module.
int lockTarget(const stub::AudioUnitBase& unit);
int lockSwitch(const stub::AudioUnitBase& unit);
// Writes the context, then runs the module's prepare and reset.
void prepare(stub::AudioUnitBase& unit, double sampleRate, unsigned maxFrames, unsigned channels, double tempo,
             bool offline);

}  // namespace hosting

template <HostedModuleClass T>
class Hosted final : public Module {
public:
    explicit Hosted(std::unique_ptr<T> m) : module(std::move(m)) {
        params_.reserve(module->paramDefs.size());
        for (const auto& def : module->paramDefs) params_.push_back(hosting::paramInfo(def));
        presets_.reserve(module->presetDefs.size());
        for (const auto& def : module->presetDefs) presets_.push_back(hosting::presetInfo(def));
    }

    const std::vector<ParamInfo>& params() const override { return params_; }
    const std::vector<PresetInfo>& presets() const override { return presets_; }
    // Ignores a bad index and meters; non-finite -> the definition's default;
    // holds the lock target at 0 while the lock switch is at least 0.5; clamps.
    void setParam(int index, float value) override { hosting::setParam(*module, index, value); }
    float param(int index) const override { return hosting::param(*module, index); }
    void prepare(double sampleRate, unsigned maxFrames, unsigned channels) override {
        hosting::prepare(*module, sampleRate, maxFrames, channels, tempo, offline);
    }
    void reset() override {
        song_.clear();
        module->reset();
    }
    void process(const float* const* in, float* const* out, unsigned channels, unsigned frames) override {
        song_.advance(frames, module->sampleRate);
        module->process(in, out, channels, frames);
    }
    // A module with a free-running modulation (a followSong(seconds) member)
    // puts its phases where the song says when it starts rolling or jumps.
    void setTransport(const Transport& t) noexcept override {
        if constexpr (requires(T& m) { m.followSong(0.0); }) {
            double seconds = 0.0;
            if (song_.moved(t, tempo, seconds)) module->followSong(seconds);
        }
    }
    double latencySeconds() const override { return module->latencySeconds(); }
    double tailSeconds() const override { return module->tailTime(); }
    void setTempo(double bpm) override {
        tempo = bpm;
        module->tempo = bpm;
    }
    void setOffline(bool flag) override {
        offline = flag;
        module->offline = flag;
    }
    int lockTarget() const override { return hosting::lockTarget(*module); }
    int lockSwitch() const override { return hosting::lockSwitch(*module); }

    // The wrapped module, for tests and diagnostics.
    const T& hostedModule() const { return *module; }

private:
    // Declaration order gives the destruction order: presets, params, module.
    std::unique_ptr<T> module;
    std::vector<ParamInfo> params_;
    std::vector<PresetInfo> presets_;
    double tempo = 0.0;
    bool offline = false;
    sync::SongFollower song_;
};

// Catalogue factory of hosted class T; store &hosted<T> in a factory row.
template <HostedModuleClass T>
std::unique_ptr<Module> hosted() {
    return std::make_unique<Hosted<T>>(std::make_unique<T>(nullptr, hosting::effectDescription()));
}

}  // namespace zul

#pragma once
// The one interface through which the engine drives every DSP module.
//
// Calling order: construction, then (main thread) params(), one setParam per
// parameter, lockTarget(), lockSwitch(), setTempo, setOffline, prepare, reset.
// After the engine is handed to the render thread only that thread calls
// setParam, param, reset, process, latencySeconds, setTempo, setOffline and
// setTransport; the last three arrive between two process calls and must take
// constant time and allocate nothing. Destruction happens on the main thread.
// No operation throws, blocks or (on the render thread) allocates.
//
// reset() returns the module to the state prepare() left it in: every signal
// history, modulation phase, random generator and smoother, so that two
// renders that start from reset() are the same sample for sample.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/engine/transport.h"
#include "core/face/unit.h"

namespace zul {

// One parameter of a module. A list parameter has unit List, min 0,
// max = labels - 1; a switch is a list with the labels "Off" and "On".
struct ParamInfo {
    std::string name;  // upper case, unique within the module ("THRESHOLD")
    float min = 0.0f;
    float max = 1.0f;
    float def = 0.0f;  // starting value; non-finite writes fall back to it
    Unit unit = Unit::Generic;
    std::vector<std::string> labels{};  // value names, index 0 first
    bool isMeter = false;   // read-only output written while processing
    bool noPreset = false;  // factory-preset recall leaves it alone; never a knob
    bool noKnob = false;    // never offered as a knob
};

// One factory preset: value i belongs to parameter i. It may be shorter than
// the parameter list; values at meter or noPreset positions are skipped.
struct PresetInfo {
    std::string name;
    std::vector<float> values;
};

class Module {
public:
    virtual ~Module() = default;

    virtual const std::vector<ParamInfo>& params() const = 0;
    virtual const std::vector<PresetInfo>& presets() const = 0;

    // Ignores a bad index and meters; non-finite -> def; clamps to min..max.
    virtual void setParam(int index, float value) = 0;
    // Current value (a meter's last written value); 0 for a bad index.
    virtual float param(int index) const = 0;

    // Sizes every buffer for blocks of up to maxFrames and `channels` (1 or 2).
    virtual void prepare(double sampleRate, unsigned maxFrames, unsigned channels) = 0;
    // Clears signal state, never control values. Allocates nothing.
    virtual void reset() = 0;
    // Processes one block in place or out of place (out[c] may equal in[c]).
    virtual void process(const float* const* in, float* const* out, unsigned channels, unsigned frames) = 0;

    virtual double latencySeconds() const = 0;
    virtual double tailSeconds() const = 0;
    // Host tempo in beats per minute; takes effect from the next block.
    virtual void setTempo(double bpm) = 0;
    // True while the host renders faster than real time (export).
    virtual void setOffline(bool offline) = 0;
    // The host's song position at the start of the next block. A module whose
    // cycle runs in beats or bars locks its phase to it while followsSong(t)
    // holds and runs on from where it is otherwise; the rest ignore it. The
    // tempo comes separately, through setTempo, before this call.
    virtual void setTransport(const Transport&) noexcept {}

    // Called once after a reset, when the first block's controls are in and
    // some differ from those the module was reset with (a host that sets
    // its ports after activating): the smoothers of controls jump to them,
    // as a reset with them would have left them. Constant time.
    virtual void settle() noexcept {}

    // Index of the parameter another one can lock, or -1.
    virtual int lockTarget() const = 0;
    // Index of the switch that holds the target at 0 while >= 0.5, or -1.
    virtual int lockSwitch() const = 0;
};

// A catalogue factory: makes a fresh, independent module on every call.
using ModuleFactory = std::function<std::unique_ptr<Module>()>;

}  // namespace zul

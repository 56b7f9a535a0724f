#pragma once
// Base of every native module: parameter declaration and storage, block
// splitting under flush-to-zero, the smoothed MIX/OUTPUT stage, the LEVEL
// meter and the tempo. A subclass declares its parameters and presets in its
// constructor and supplies the signal processing in run().
#include <array>
#include <limits>
#include <string>
#include <vector>

#include "core/engine/beat_sync.h"
#include "core/engine/module.h"

namespace zul::modules {

// The 15 tempo-sync note labels ("1/1" ... "1/64"), built once on first call.
const std::vector<std::string>& noteNames();
// Length in beats (quarter notes) of note label `index`, clamped to 0..14.
double noteBeats(int index);

class Native : public Module {
public:
    ~Native() override = default;

    const std::vector<ParamInfo>& params() const override { return paramList; }
    const std::vector<PresetInfo>& presets() const override { return presetList; }
    void setParam(int index, float value) override;
    float param(int index) const override;

    void prepare(double sampleRate, unsigned maxFrames, unsigned channels) override;
    void reset() override;
    void process(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;

    double latencySeconds() const override { return 0.0; }
    double tailSeconds() const override { return tail; }
    void setTempo(double bpm) override;
    void setOffline(bool) override {}
    // The MIX and OUTPUT smoothers jump to their controls.
    void settle() noexcept override;
    // Calls followSong when the song starts rolling or jumps.
    void setTransport(const Transport& t) noexcept override;
    int lockTarget() const override { return -1; }
    int lockSwitch() const override { return -1; }

    // Processes one chunk of at most blockSize frames and 1 or 2 channels,
    // reading controls from valueList and writing its meters there. May run
    // in place (out[c] == in[c]).
    virtual void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) = 0;
    // Called by prepare after the base's buffers are sized, before reset:
    // compute rate-dependent coefficients and size the subclass's buffers.
    virtual void init() {}
    // Called at the end of reset: clear the subclass's signal state in place.
    virtual void clear() {}
    // Called when the song starts rolling or jumps, with its time in seconds
    // from its start: a module whose modulation runs free puts its phases
    // (and random state) where a run from the song's start would have them,
    // so that a render from a place in the song is always the same.
    virtual void followSong(double /*seconds*/) {}

protected:
    Native() = default;

    // Declaration operations for the subclass constructor; each returns the
    // new parameter's index. The order of calls fixes the indices.
    int addKnob(std::string name, float min, float max, float def, Unit unit);
    int addList(std::string name, std::vector<std::string> items, int def);
    int addSwitch(std::string name, bool on);
    int addLevelMeter();  // "LEVEL", -60..6 dB, written by the base
    int addGRMeter();     // "GAIN REDUCTION", -30..0 dB, written by run()
    // Appends a factory preset; values follow the parameter order.
    void preset(std::string name, std::vector<float> values);

    std::vector<ParamInfo> paramList;
    std::vector<PresetInfo> presetList;
    std::vector<float> valueList;  // current value of every parameter
    double sampleRate = 48000.0;
    double tempo = 120.0;        // beats per minute
    double tail = 0.0;           // seconds, reported by tailSeconds()
    unsigned blockSize = 1024;   // largest chunk handed to run()
    unsigned channels = 2;       // prepared channel count, 1 or 2
    int mixIndex = -1;           // "MIX" (0..100 %), applied after run()
    int outputIndex = -1;        // "OUTPUT" (dB), applied after run()
    int levelIndex = -1;
    int grIndex = -1;
    std::array<std::vector<float>, 2> dry;  // input copy of the current chunk
    float gainSmooth = 1.0f;  // smoothed linear OUTPUT gain
    float mixSmooth = 1.0f;   // smoothed wet share 0..1
    float levelHold = 0.0f;   // LEVEL peak hold, linear

private:
    float smoothCoeff = 0.0f;  // 20 ms one-pole step, set by prepare
    sync::SongFollower song_;
    float gainDb = std::numeric_limits<float>::quiet_NaN();  // OUTPUT of gainTarget (NaN: none yet)
    float gainTarget = 1.0f;   // 10^(OUTPUT/20)

    int append(ParamInfo info);
    void block(const float* const* in, float* const* out, unsigned n, unsigned count);
};

}  // namespace zul::modules

#pragma once
// The small Audio-Unit-shaped base that hosted modules are written against.
// It holds static parameter and preset definitions, one atomic value per
// parameter, the rendering context and the lock pair; it knows nothing of
// zul::Module. The engine reaches a hosted module only through Hosted<T>
// (core/engine/hosted.h), which fills the context and applies the lock rule.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace zul::stub {

// Stand-ins for the platform records a hosted module is made with; carried as
// plain data, never interpreted.
struct ComponentInstanceRecord;  // opaque; always null in this system
struct AudioComponentDescription {
    std::uint32_t componentType = 0;  // four-character code, first character most significant
    std::uint32_t componentSubType = 0;
    std::uint32_t componentManufacturer = 0;
    std::uint32_t componentFlags = 0;
    std::uint32_t componentFlagsMask = 0;
};
struct AUChannelInfo {
    std::int16_t inChannels = 0;
    std::int16_t outChannels = 0;
};
// A MIDI message for handleMIDI; nothing in this system builds one.
struct MIDIEvent {
    std::uint8_t status = 0;
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
    std::uint32_t sampleOffset = 0;
};
// Opaque stand-in for the platform dictionary of saved extra state.
struct StateDictionary;

// Audio Unit parameter unit codes used by the hosted modules (the platform's
// published values).
inline constexpr std::uint32_t kAudioUnitParameterUnit_Generic = 0;
inline constexpr std::uint32_t kAudioUnitParameterUnit_Indexed = 1;
inline constexpr std::uint32_t kAudioUnitParameterUnit_Boolean = 2;
inline constexpr std::uint32_t kAudioUnitParameterUnit_Percent = 3;
inline constexpr std::uint32_t kAudioUnitParameterUnit_Seconds = 4;
inline constexpr std::uint32_t kAudioUnitParameterUnit_Hertz = 8;
inline constexpr std::uint32_t kAudioUnitParameterUnit_Decibels = 13;
inline constexpr std::uint32_t kAudioUnitParameterUnit_BPM = 22;
inline constexpr std::uint32_t kAudioUnitParameterUnit_Milliseconds = 24;
inline constexpr std::uint32_t kAudioUnitParameterUnit_Ratio = 25;

// Static definition of one parameter; its position is the parameter index.
struct ParamDef {
    const char* name = nullptr;  // static upper-case name; null reads as ""
    float min = 0.0f;
    float max = 1.0f;
    float def = 0.0f;                  // initial value
    std::uint32_t unit = 0;            // Audio Unit parameter unit code
    std::vector<const char*> labels{};  // step names, step 0 first; null reads as ""
    bool isMeter = false;              // written by the module only
    bool noPreset = false;
    bool noKnob = false;
};

// One factory preset; values[i] belongs to parameter i and may stop early.
struct PresetDef {
    const char* name = nullptr;  // static; null reads as ""
    std::vector<float> values{};
};

class AudioUnitBase {
public:
    // Takes over both definition lists; the channel configurations are not kept.
    AudioUnitBase(ComponentInstanceRecord* instance, const AudioComponentDescription& description,
                  std::vector<ParamDef> paramDefs, std::vector<PresetDef> presetDefs,
                  std::vector<AUChannelInfo> channelInfos);
    virtual ~AudioUnitBase() = default;
    AudioUnitBase(const AudioUnitBase&) = delete;
    AudioUnitBase& operator=(const AudioUnitBase&) = delete;

    // Rate-dependent setup; the context fields are already set when it runs.
    virtual void prepare(double sampleRate, std::uint32_t maxFrames, std::uint32_t channels) = 0;
    // Clears signal state and puts the meters in `values` at rest.
    virtual void reset() = 0;
    // Renders `frames` samples of `channels` channels; in and out may alias.
    virtual void process(const float* const* in, float* const* out, std::uint32_t channels,
                         std::uint32_t frames) = 0;
    virtual void handleMIDI(const MIDIEvent&) {}
    virtual double tailTime() const { return 0.0; }        // seconds
    virtual double latencySeconds() const { return 0.0; }  // seconds
    virtual std::uint32_t customPropertySize(std::uint32_t) { return 0; }
    virtual std::int32_t customProperty(std::uint32_t, void*) { return 0; }
    virtual void saveExtraState(StateDictionary*) {}
    virtual void restoreExtraState(const StateDictionary*) {}
    virtual void factoryPresetApplied(std::size_t) {}
    virtual void contextNameChanged(std::string_view) {}

    ComponentInstanceRecord* instance;
    AudioComponentDescription description;
    std::vector<ParamDef> paramDefs;
    std::vector<PresetDef> presetDefs;
    std::vector<std::atomic<float>> values;  // one per definition, controls and meters
    double sampleRate = 44100.0;
    double tempo = 0.0;  // beats per minute; 0 when the host gives none
    std::uint32_t channels = 2;
    bool offline = false;
    std::int32_t lockTarget = -1;  // parameter held at 0 while lockSwitch is on
    std::int32_t lockSwitch = -1;
};

}  // namespace zul::stub

#pragma once
// A small LV2 host over lilv for the tests: exported bundles loaded into one
// world, plug-ins instantiated with their default control values and run in
// blocks of any length.
#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zul::test {

class Lv2World {
public:
    Lv2World();
    ~Lv2World();
    Lv2World(const Lv2World&) = delete;
    Lv2World& operator=(const Lv2World&) = delete;

    // Loads the bundle (a folder with manifest.ttl at its top).
    void load(const std::filesystem::path& bundle);
    const LilvPlugin* plugin(const std::string& uri) const;
    LilvWorld* world() const { return world_; }
    LilvNode* uri(const char* text);  // owned by the world object
    // A URID map for lilv's state calls and the plug-ins, and its inverse.
    LV2_URID_Map* map() { return &map_; }
    LV2_URID_Unmap* unmap() { return &unmap_; }
    LV2_URID urid(const char* uri) { return map_.map(map_.handle, uri); }
    // The features a host like jalv passes: urid:map and urid:unmap.
    const LV2_Feature* const* features() const { return features_; }

private:
    LilvWorld* world_;
    std::vector<LilvNode*> nodes_;
    std::vector<std::string> urids_;
    LV2_URID_Map map_;
    LV2_URID_Unmap unmap_;
    LV2_Feature mapFeature_;
    LV2_Feature unmapFeature_;
    const LV2_Feature* features_[3];
};

// What a time:Position says; fields left empty are not sent.
struct SongPosition {
    std::optional<double> bpm{}, speed{}, bar{}, barBeat{}, beatsPerBar{}, beatUnit{};
};

// A song as a DAW plays it to a plug-in.
struct HostSong {
    double bpm = 120.0;
    double beatsPerBar = 4.0;
    double beatUnit = 4.0;
};

// An atom:Sequence the test writes events into, as a host fills a plug-in's
// atom input before run().
class AtomInput {
public:
    explicit AtomInput(Lv2World& world, std::size_t bytes = 65536);
    LV2_Atom_Sequence* sequence() {
        return reinterpret_cast<LV2_Atom_Sequence*>(reinterpret_cast<std::uint8_t*>(storage_.data()) + offset_);
    }
    // Empties the sequence (a host does so after every run).
    void clear();
    // Moves the sequence 4 bytes off its 64-bit boundary, where jalv 1.6's
    // event buffers hand theirs over, and empties it.
    void moveOffBoundary();
    void position(std::int64_t frame, const SongPosition& song);
    // A patch:Set of `property` to an atom:String, or of any atom type.
    void set(std::int64_t frame, const char* property, std::string_view text, const char* type = nullptr);
    // A patch:Get of `property`, or of all when null.
    void get(std::int64_t frame, const char* property = nullptr);

private:
    Lv2World& world_;
    std::vector<std::uint64_t> storage_;
    std::size_t offset_ = 0;  // bytes from the storage's start to the sequence
    LV2_Atom_Forge forge_;
    LV2_Atom_Forge_Frame frame_;
    LV2_Atom_Forge_Frame object_;  // the event's object while it is written
};

// One running instance with its own buffers: audio ports 0..3, every control
// port holding its default at the start.
class Lv2Plugin {
public:
    // Instantiated with no feature at all, as lv2apply does, unless
    // `features` (then urid:map and unmap) is set; the atom ports are
    // connected to own buffers (control() / notified()) when `atoms` is set.
    Lv2Plugin(Lv2World& world, const LilvPlugin* plugin, double rate = 48000.0, bool features = false,
              bool atoms = false);
    ~Lv2Plugin();
    Lv2Plugin(const Lv2Plugin&) = delete;
    Lv2Plugin& operator=(const Lv2Plugin&) = delete;

    bool ok() const { return instance_ != nullptr; }
    // The port of a symbol; -1 when none.
    int port(const std::string& symbol) const;
    float& control(unsigned port) { return controls_[port]; }
    // Connects the audio ports to the given buffers (inL, inR, outL, outR).
    void connectAudio(float* inL, float* inR, float* outL, float* outR);
    void run(unsigned frames);
    LilvInstance* instance() const { return instance_; }
    // The control port's events for the next run (cleared by run).
    AtomInput& events() { return *events_; }
    // Hands the plug-in its control sequence 4 bytes off the 64-bit boundary
    // from now on (AtomInput::moveOffBoundary).
    void moveControlOffBoundary();
    // The patch:Set messages the last run wrote on the notify port, as
    // (property URI, text) in order.
    std::vector<std::pair<std::string, std::string>> notified() const;
    // Renders the stereo input in blocks of `block` frames into own buffers
    // (connected for the call); returns left then right, each frames long.
    std::vector<std::vector<float>> render(const std::vector<std::vector<float>>& in, unsigned block);
    // Renders as a DAW that compensates latency plays a rolling song: a
    // position before every block, its beat in the bar rounded to the
    // nearest 1/1,920 of a beat, naming the place where the block's output is heard
    // (the input is read ahead by the latency the plug-in reports, learnt
    // from a first silent block). Output frame i (both channels returned)
    // is heard at song frame start + i; input(f) is the song's signal at
    // song frame f, on both channels.
    std::vector<std::vector<float>> renderInSong(const HostSong& song, double start, std::size_t frames,
                                                 unsigned block, const std::function<float(double)>& input);
    // Deactivates and activates the instance, as a host does between renders.
    void reactivate();

private:
    Lv2World& world_;
    const LilvPlugin* plugin_;
    LilvInstance* instance_ = nullptr;
    std::unique_ptr<AtomInput> events_;
    std::vector<std::uint64_t> notify_;
    std::vector<float> controls_;
    std::map<std::string, int> symbols_;
    double rate_ = 48000.0;
};

}  // namespace zul::test

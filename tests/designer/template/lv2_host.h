#pragma once
// A small LV2 host over lilv for the tests: exported bundles loaded into one
// world, plug-ins instantiated with their default control values and run in
// blocks of any length.
#include <lilv/lilv.h>
#include <lv2/urid/urid.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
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
    // A URID map for lilv's state calls.
    LV2_URID_Map* map() { return &map_; }

private:
    LilvWorld* world_;
    std::vector<LilvNode*> nodes_;
    std::vector<std::string> urids_;
    LV2_URID_Map map_;
};

// One running instance with its own buffers: audio ports 0..3, every control
// port holding its default at the start.
class Lv2Plugin {
public:
    Lv2Plugin(Lv2World& world, const LilvPlugin* plugin, double rate = 48000.0);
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
    // Renders the stereo input in blocks of `block` frames into own buffers
    // (connected for the call); returns left then right, each frames long.
    std::vector<std::vector<float>> render(const std::vector<std::vector<float>>& in, unsigned block);

private:
    const LilvPlugin* plugin_;
    LilvInstance* instance_ = nullptr;
    std::vector<float> controls_;
    std::map<std::string, int> symbols_;
};

}  // namespace zul::test

/*
 * Hosts LV2 plug-ins through lilv for the tests, from loading a bundle to reading back audio and
 * messages. Lv2World numbers the URIDs by which AtomInput writes events and notified() reads
 * replies, so it has to outlive both. An Lv2Plugin owns its control and atom buffers: a test sets
 * control values or appends events, run() processes one block and then empties the event sequence,
 * and notified() decodes what that block sent. render() and renderInSong() drive run() over longer
 * signals, the latter adding a song position before each block.
 */
#include "tests/designer/template/lv2_host.h"

#include <lv2/atom/util.h>
#include <lv2/patch/patch.h>
#include <lv2/time/time.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "designer/template/lv2_uri.h"

namespace zul::test {

Lv2World::Lv2World() : world_(lilv_world_new()) {
    map_.handle = this;
    map_.map = [](LV2_URID_Map_Handle handle, const char* uri) -> LV2_URID {
        auto& urids = static_cast<Lv2World*>(handle)->urids_;
        // A URID is the URI's index plus one: the first URI mapped gets 1, the next 2, and a
        // repeated one its earlier number. Zero stays unused, since LV2 reserves it for no URID.
        for (std::size_t i = 0; i < urids.size(); ++i)
            if (urids[i] == uri) return static_cast<LV2_URID>(i + 1);
        urids.emplace_back(uri);
        return static_cast<LV2_URID>(urids.size());
    };
    unmap_.handle = this;
    unmap_.unmap = [](LV2_URID_Unmap_Handle handle, LV2_URID urid) -> const char* {
        const auto& urids = static_cast<Lv2World*>(handle)->urids_;
        return urid >= 1 && urid <= urids.size() ? urids[urid - 1].c_str() : nullptr;
    };
    mapFeature_ = {LV2_URID__map, &map_};
    unmapFeature_ = {LV2_URID__unmap, &unmap_};
    features_[0] = &mapFeature_;
    features_[1] = &unmapFeature_;
    features_[2] = nullptr;
    lilv_world_load_specifications(world_);
    lilv_world_load_plugin_classes(world_);
}

Lv2World::~Lv2World() {
    // Nodes belong to the world they were made in, so they go first.
    for (LilvNode* node : nodes_) lilv_node_free(node);
    lilv_world_free(world_);
}

void Lv2World::load(const std::filesystem::path& bundle) {
    std::string path = bundle.string();
    // Without the trailing slash, relative URIs in the manifest would resolve against the parent
    // folder.
    if (!path.ends_with('/')) path += '/';
    LilvNode* node = lilv_new_file_uri(world_, nullptr, path.c_str());
    lilv_world_load_bundle(world_, node);
    lilv_node_free(node);
}

// Null when no loaded bundle has the URI, which Lv2Plugin accepts and reports through ok(). The
// result belongs to the world, so only the lookup node is freed.
const LilvPlugin* Lv2World::plugin(const std::string& uri) const {
    LilvNode* node = lilv_new_uri(world_, uri.c_str());
    const LilvPlugin* found = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world_), node);
    lilv_node_free(node);
    return found;
}

LilvNode* Lv2World::uri(const char* text) {
    nodes_.push_back(lilv_new_uri(world_, text));
    return nodes_.back();
}

// Storage is in 64-bit words because atoms need 8-byte alignment: 65536 bytes become 8192 words,
// and a size that is no multiple of 8 is rounded down.
AtomInput::AtomInput(Lv2World& world, std::size_t bytes) : world_(world), storage_(bytes / sizeof(std::uint64_t)) {
    lv2_atom_forge_init(&forge_, world.map());
    // Mapped now, so that writing events later allocates nothing.
    for (const char* uri : {LV2_TIME__Position, LV2_TIME__speed, LV2_TIME__bar, LV2_TIME__barBeat, LV2_TIME__beatUnit,
                            LV2_TIME__beatsPerBar, LV2_TIME__beatsPerMinute, LV2_PATCH__Set, LV2_PATCH__Get,
                            LV2_PATCH__property, LV2_PATCH__value, zul::plugin::kStatePanel,
                            zul::plugin::kStatePreset, LV2_ATOM__Chunk})
        world.urid(uri);
    clear();
}

void AtomInput::clear() {
    // Starts the forge over at the sequence's current place, less the offset: 65536 bytes leave
    // 65532 at offset 4. The new head stays open in frame_, a member because the forge keeps a
    // pointer to it.
    lv2_atom_forge_set_buffer(&forge_, reinterpret_cast<std::uint8_t*>(sequence()),
                              storage_.size() * sizeof(std::uint64_t) - offset_);
    lv2_atom_forge_sequence_head(&forge_, &frame_, 0);
}

// The address sequence() returns changes here, so a port already connected to it has to be
// connected again, as moveControlOffBoundary() does.
void AtomInput::moveOffBoundary() {
    offset_ = 4;
    clear();
}

// Events are appended to the open sequence: its frame stays pushed, and the
// forge keeps the sequence's size up to date as each event is written.
void AtomInput::position(std::int64_t frame, const SongPosition& song) {
    LV2_Atom_Forge_Frame& object = object_;
    lv2_atom_forge_frame_time(&forge_, frame);
    lv2_atom_forge_object(&forge_, &object, 0, world_.urid(LV2_TIME__Position));
    // The atom types hosts use: bar a Long, beatUnit an Int, the rest Floats.
    if (song.speed) {
        // A property is a key followed by its value; an empty field writes neither, so the plug-in
        // can tell it from zero.
        lv2_atom_forge_key(&forge_, world_.urid(LV2_TIME__speed));
        lv2_atom_forge_float(&forge_, static_cast<float>(*song.speed));
    }
    if (song.bar) {
        lv2_atom_forge_key(&forge_, world_.urid(LV2_TIME__bar));
        lv2_atom_forge_long(&forge_, static_cast<std::int64_t>(*song.bar));
    }
    if (song.barBeat) {
        lv2_atom_forge_key(&forge_, world_.urid(LV2_TIME__barBeat));
        lv2_atom_forge_float(&forge_, static_cast<float>(*song.barBeat));
    }
    if (song.beatUnit) {
        lv2_atom_forge_key(&forge_, world_.urid(LV2_TIME__beatUnit));
        lv2_atom_forge_int(&forge_, static_cast<std::int32_t>(*song.beatUnit));
    }
    if (song.beatsPerBar) {
        lv2_atom_forge_key(&forge_, world_.urid(LV2_TIME__beatsPerBar));
        lv2_atom_forge_float(&forge_, static_cast<float>(*song.beatsPerBar));
    }
    if (song.bpm) {
        lv2_atom_forge_key(&forge_, world_.urid(LV2_TIME__beatsPerMinute));
        lv2_atom_forge_float(&forge_, static_cast<float>(*song.bpm));
    }
    lv2_atom_forge_pop(&forge_, &object);
}

void AtomInput::set(std::int64_t frame, const char* property, std::string_view text, const char* type) {
    LV2_Atom_Forge_Frame& object = object_;
    lv2_atom_forge_frame_time(&forge_, frame);
    lv2_atom_forge_object(&forge_, &object, 0, world_.urid(LV2_PATCH__Set));
    lv2_atom_forge_key(&forge_, world_.urid(LV2_PATCH__property));
    lv2_atom_forge_urid(&forge_, world_.urid(property));
    lv2_atom_forge_key(&forge_, world_.urid(LV2_PATCH__value));
    if (type) {
        // Raw bytes get a header with their exact size and are padded to 64 bits. The string
        // branch also counts a terminating zero: "ab" has size 3 there and 2 here.
        lv2_atom_forge_atom(&forge_, static_cast<std::uint32_t>(text.size()), world_.urid(type));
        lv2_atom_forge_write(&forge_, text.data(), static_cast<std::uint32_t>(text.size()));
    } else {
        lv2_atom_forge_string(&forge_, text.data(), static_cast<std::uint32_t>(text.size()));
    }
    lv2_atom_forge_pop(&forge_, &object);
}

void AtomInput::get(std::int64_t frame, const char* property) {
    LV2_Atom_Forge_Frame& object = object_;
    lv2_atom_forge_frame_time(&forge_, frame);
    lv2_atom_forge_object(&forge_, &object, 0, world_.urid(LV2_PATCH__Get));
    if (property) {
        lv2_atom_forge_key(&forge_, world_.urid(LV2_PATCH__property));
        lv2_atom_forge_urid(&forge_, world_.urid(property));
    }
    lv2_atom_forge_pop(&forge_, &object);
}

// A null plug-in or a failed instantiation leaves instance_ null and ok() false, and then nothing
// may be run or connected. Otherwise the control ports are connected before activation, while
// audio ports wait for connectAudio() or a render.
Lv2Plugin::Lv2Plugin(Lv2World& world, const LilvPlugin* plugin, double rate, bool features, bool atoms)
    : world_(world), plugin_(plugin), rate_(rate) {
    if (!plugin) return;
    const uint32_t count = lilv_plugin_get_num_ports(plugin);
    // One value per port, indexed by port number. The plug-in is given the addresses of these
    // values, so the vector must not be resized later.
    controls_.assign(count, 0.0f);
    lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, controls_.data());
    // lilv gives NaN for a port with no default.
    for (float& c : controls_)
        if (std::isnan(c)) c = 0.0f;
    instance_ = lilv_plugin_instantiate(plugin, rate, features ? world.features() : nullptr);
    if (!instance_) return;
    if (atoms) {
        events_ = std::make_unique<AtomInput>(world);
        notify_.assign(zul::plugin::kAtomPortBytes / sizeof(std::uint64_t), 0);
        lilv_instance_connect_port(instance_, zul::plugin::kPortControl, events_->sequence());
        lilv_instance_connect_port(instance_, zul::plugin::kPortNotify, notify_.data());
    }
    LilvNode* control = world.uri(LILV_URI_CONTROL_PORT);
    for (uint32_t i = 0; i < count; ++i) {
        const LilvPort* p = lilv_plugin_get_port_by_index(plugin, i);
        symbols_[lilv_node_as_string(lilv_port_get_symbol(plugin, p))] = static_cast<int>(i);
        // Output controls are connected too, which is how renderInSong() reads the latency from
        // the same array.
        if (lilv_port_is_a(plugin, p, control)) lilv_instance_connect_port(instance_, i, &controls_[i]);
    }
    lilv_instance_activate(instance_);
}

Lv2Plugin::~Lv2Plugin() {
    if (!instance_) return;
    lilv_instance_deactivate(instance_);
    lilv_instance_free(instance_);
}

int Lv2Plugin::port(const std::string& symbol) const {
    const auto found = symbols_.find(symbol);
    return found == symbols_.end() ? -1 : found->second;
}

// Needs an instance built with atoms, and drops events queued so far. Without the new connection
// the plug-in would go on reading at the old address.
void Lv2Plugin::moveControlOffBoundary() {
    events_->moveOffBoundary();
    lilv_instance_connect_port(instance_, zul::plugin::kPortControl, events_->sequence());
}

void Lv2Plugin::connectAudio(float* inL, float* inR, float* outL, float* outR) {
    lilv_instance_connect_port(instance_, 0, inL);
    lilv_instance_connect_port(instance_, 1, inR);
    lilv_instance_connect_port(instance_, 2, outL);
    lilv_instance_connect_port(instance_, 3, outR);
}

void Lv2Plugin::run(unsigned frames) {
    if (!notify_.empty()) {
        // As a host does: the capacity as the size, a Chunk as the type.
        auto* atom = reinterpret_cast<LV2_Atom*>(notify_.data());
        // Set again for every block, because a plug-in that replies overwrites this header with
        // its own. The size leaves out the 8 header bytes, as atom sizes do.
        atom->size = static_cast<std::uint32_t>(notify_.size() * sizeof(std::uint64_t) - sizeof(LV2_Atom));
        atom->type = world_.urid(LV2_ATOM__Chunk);
    }
    lilv_instance_run(instance_, frames);
    if (events_) events_->clear();
}

std::vector<std::pair<std::string, std::string>> Lv2Plugin::notified() const {
    std::vector<std::pair<std::string, std::string>> messages;
    if (notify_.empty()) return messages;
    const auto* sequence = reinterpret_cast<const LV2_Atom_Sequence*>(notify_.data());
    // The type is still Chunk when the plug-in wrote no sequence, so there is nothing to walk.
    if (sequence->atom.type != world_.urid(LV2_ATOM__Sequence)) return messages;
    LV2_ATOM_SEQUENCE_FOREACH (sequence, event) {
        if (event->body.type != world_.urid(LV2_ATOM__Object)) continue;
        const auto* object = reinterpret_cast<const LV2_Atom_Object*>(&event->body);
        if (object->body.otype != world_.urid(LV2_PATCH__Set)) continue;
        const LV2_Atom* property = nullptr;
        const LV2_Atom* value = nullptr;
        lv2_atom_object_get(object, world_.urid(LV2_PATCH__property), &property, world_.urid(LV2_PATCH__value),
                            &value, 0);
        // Either pointer stays null if the object lacks that key. The types are checked before the
        // casts below rely on them.
        if (!property || !value || property->type != world_.urid(LV2_ATOM__URID) ||
            value->type != world_.urid(LV2_ATOM__String))
            continue;
        const LV2_URID key = reinterpret_cast<const LV2_Atom_URID*>(property)->body;
        const char* uri = world_.unmap()->unmap(world_.unmap()->handle, key);
        messages.emplace_back(uri ? uri : "", std::string(static_cast<const char*>(LV2_ATOM_BODY_CONST(value))));
    }
    return messages;
}

// Needs two channels of equal length and a block above zero, as a zero step would never end. The
// last block takes what is left: 1000 frames in blocks of 512 run as 512 and 488.
std::vector<std::vector<float>> Lv2Plugin::render(const std::vector<std::vector<float>>& in, unsigned block) {
    const std::size_t frames = in[0].size();
    std::vector<std::vector<float>> out(2, std::vector<float>(frames, 0.0f));
    for (std::size_t at = 0; at < frames; at += block) {
        const unsigned n = static_cast<unsigned>(std::min<std::size_t>(block, frames - at));
        connectAudio(const_cast<float*>(in[0].data() + at), const_cast<float*>(in[1].data() + at), out[0].data() + at,
                     out[1].data() + at);
        run(n);
    }
    return out;
}

std::vector<std::vector<float>> Lv2Plugin::renderInSong(const HostSong& song, double start, std::size_t frames,
                                                        unsigned block, const std::function<float(double)>& input) {
    // Lets the plug-in write its latency port. This also moves the instance on by 64 frames and
    // uses up events queued earlier.
    render(std::vector<std::vector<float>>(2, std::vector<float>(64, 0.0f)), 64);
    const double latency = control(zul::plugin::kPortLatency);
    std::vector<std::vector<float>> in(2, std::vector<float>(frames));
    // With a latency of 64 and a start of 1000, input frame 0 holds song frame 1064; it leaves the
    // plug-in at output frame 64, which is heard at 1064.
    for (std::size_t i = 0; i < frames; ++i) in[0][i] = in[1][i] = input(start + static_cast<double>(i) + latency);
    std::vector<std::vector<float>> out(2, std::vector<float>(frames, 0.0f));
    for (std::size_t at = 0; at < frames; at += block) {
        // At 48000 Hz and 120 bpm, song frame 120000 is beat 5, in 4/4 bar 1, beat 1, both counted
        // from zero. Before the song's start, floor keeps the beat positive: beat -1 is bar -1,
        // beat 3.
        const double beats = (start + static_cast<double>(at)) * song.bpm / 60.0 / rate_;
        const double bar = std::floor(beats / song.beatsPerBar);
        // A block at song frame 512 then lies at beat 0.021333, or 40.96 steps, and is sent as
        // 41/1920.
        const double barBeat = std::round((beats - bar * song.beatsPerBar) * 1920.0) / 1920.0;
        // Queued for the block's first frame, and before run(), which clears it. Needs an instance
        // built with atoms.
        events().position(0, {.bpm = song.bpm, .speed = 1.0, .bar = bar, .barBeat = barBeat,
                              .beatsPerBar = song.beatsPerBar, .beatUnit = song.beatUnit});
        const unsigned n = static_cast<unsigned>(std::min<std::size_t>(block, frames - at));
        connectAudio(in[0].data() + at, in[1].data() + at, out[0].data() + at, out[1].data() + at);
        run(n);
    }
    return out;
}

// Port connections outlast this, so control values keep what the test set.
void Lv2Plugin::reactivate() {
    lilv_instance_deactivate(instance_);
    lilv_instance_activate(instance_);
}

}  // namespace zul::test

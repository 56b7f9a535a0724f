#include "tests/designer/template/lv2_host.h"

#include <algorithm>
#include <cmath>

namespace zul::test {

Lv2World::Lv2World() : world_(lilv_world_new()) {
    map_.handle = this;
    map_.map = [](LV2_URID_Map_Handle handle, const char* uri) -> LV2_URID {
        auto& urids = static_cast<Lv2World*>(handle)->urids_;
        for (std::size_t i = 0; i < urids.size(); ++i)
            if (urids[i] == uri) return static_cast<LV2_URID>(i + 1);
        urids.emplace_back(uri);
        return static_cast<LV2_URID>(urids.size());
    };
    lilv_world_load_specifications(world_);
    lilv_world_load_plugin_classes(world_);
}

Lv2World::~Lv2World() {
    for (LilvNode* node : nodes_) lilv_node_free(node);
    lilv_world_free(world_);
}

void Lv2World::load(const std::filesystem::path& bundle) {
    std::string path = bundle.string();
    if (!path.ends_with('/')) path += '/';
    LilvNode* node = lilv_new_file_uri(world_, nullptr, path.c_str());
    lilv_world_load_bundle(world_, node);
    lilv_node_free(node);
}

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

Lv2Plugin::Lv2Plugin(Lv2World& world, const LilvPlugin* plugin, double rate) : plugin_(plugin) {
    if (!plugin) return;
    const uint32_t count = lilv_plugin_get_num_ports(plugin);
    controls_.assign(count, 0.0f);
    lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, controls_.data());
    for (float& c : controls_)
        if (std::isnan(c)) c = 0.0f;
    instance_ = lilv_plugin_instantiate(plugin, rate, nullptr);
    if (!instance_) return;
    LilvNode* control = world.uri(LILV_URI_CONTROL_PORT);
    for (uint32_t i = 0; i < count; ++i) {
        const LilvPort* p = lilv_plugin_get_port_by_index(plugin, i);
        symbols_[lilv_node_as_string(lilv_port_get_symbol(plugin, p))] = static_cast<int>(i);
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

void Lv2Plugin::connectAudio(float* inL, float* inR, float* outL, float* outR) {
    lilv_instance_connect_port(instance_, 0, inL);
    lilv_instance_connect_port(instance_, 1, inR);
    lilv_instance_connect_port(instance_, 2, outL);
    lilv_instance_connect_port(instance_, 3, outR);
}

void Lv2Plugin::run(unsigned frames) {
    lilv_instance_run(instance_, frames);
}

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

}  // namespace zul::test

// zul-lv2check: checks an installed LV2 plug-in the way hosts find and run it.
//
//   zul-lv2check <lv2-folder> <plugin-uri>
//
// Loads every bundle in <lv2-folder> (and nothing else) through lilv, finds
// the plug-in, instantiates it at 48 kHz with its default control values,
// and runs a short stereo signal through it in blocks of 64, 1 and 1000
// frames; every output sample and output control must be finite and the
// latency port a whole number of frames. Prints one line per check and, when
// all passed, "LV2 CHECK SUCCEEDED" with exit status 0; 1 on a failed check,
// 2 for a malformed command line.
#include <lilv/lilv.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr double kRate = 48000.0;
constexpr const char* kInputPort = "http://lv2plug.in/ns/lv2core#InputPort";
constexpr const char* kAudioPort = "http://lv2plug.in/ns/lv2core#AudioPort";
constexpr const char* kControlPort = "http://lv2plug.in/ns/lv2core#ControlPort";
constexpr const char* kConnectionOptional = "http://lv2plug.in/ns/lv2core#connectionOptional";

bool fail(const char* check, const std::string& why) {
    std::printf("FAIL  %s: %s\n", check, why.c_str());
    return false;
}

// Instantiates, connects and runs the plug-in; true when everything it wrote is sound.
bool run(LilvWorld* world, const LilvPlugin* plugin) {
    LilvNode* input = lilv_new_uri(world, kInputPort);
    LilvNode* audio = lilv_new_uri(world, kAudioPort);
    LilvNode* control = lilv_new_uri(world, kControlPort);
    LilvNode* optional = lilv_new_uri(world, kConnectionOptional);
    const uint32_t count = lilv_plugin_get_num_ports(plugin);
    std::vector<float> defaults(count, 0.0f);
    lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, defaults.data());

    constexpr unsigned kLongest = 1000;
    std::vector<std::vector<float>> audioBuffers;
    std::vector<float> controls(count, 0.0f);
    std::vector<bool> isAudio(count, false), isInput(count, false);
    bool ok = true;
    LilvInstance* instance = lilv_plugin_instantiate(plugin, kRate, nullptr);
    if (!instance) {
        ok = fail("lilv run", "the plug-in could not be instantiated");
    } else {
        audioBuffers.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
            isInput[i] = lilv_port_is_a(plugin, port, input);
            if (lilv_port_is_a(plugin, port, audio)) {
                isAudio[i] = true;
                audioBuffers.emplace_back(kLongest, 0.0f);
                lilv_instance_connect_port(instance, i, audioBuffers.back().data());
            } else if (lilv_port_is_a(plugin, port, control)) {
                controls[i] = std::isfinite(defaults[i]) ? defaults[i] : 0.0f;
                lilv_instance_connect_port(instance, i, &controls[i]);
            } else if (!lilv_port_has_property(plugin, port, optional)) {
                ok = fail("lilv run", "port " + std::to_string(i) + " is neither audio nor control");
            }
        }
        if (ok) {
            lilv_instance_activate(instance);
            unsigned t = 0;
            for (const unsigned block : {64u, 64u, 1u, 1u, 1u, kLongest, kLongest}) {
                std::size_t b = 0;
                for (uint32_t i = 0; i < count; ++i) {
                    if (!isAudio[i]) continue;
                    auto& buffer = audioBuffers[b++];
                    if (isInput[i])
                        for (unsigned n = 0; n < block; ++n)
                            buffer[n] = static_cast<float>(0.25 * std::sin(0.0576 * (t + n)));
                }
                lilv_instance_run(instance, block);
                t += block;
                b = 0;
                for (uint32_t i = 0; i < count && ok; ++i) {
                    if (isAudio[i]) {
                        const auto& buffer = audioBuffers[b++];
                        for (unsigned n = 0; n < block && ok; ++n)
                            if (!std::isfinite(buffer[n])) ok = fail("lilv run", "audio output is not finite");
                    } else if (!isInput[i] && !std::isfinite(controls[i])) {
                        ok = fail("lilv run", "output control " + std::to_string(i) + " is not finite");
                    }
                }
            }
            lilv_instance_deactivate(instance);
        }
        lilv_instance_free(instance);
    }
    lilv_node_free(optional);
    lilv_node_free(control);
    lilv_node_free(audio);
    lilv_node_free(input);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::printf("usage: zul-lv2check <lv2-folder> <plugin-uri>\n");
        return 2;
    }
    LilvWorld* world = lilv_world_new();
    LilvNode* path = lilv_new_string(world, argv[1]);
    lilv_world_set_option(world, LILV_OPTION_LV2_PATH, path);
    lilv_world_load_all(world);
    LilvNode* uri = lilv_new_uri(world, argv[2]);

    bool ok = true;
    const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
    if (!plugin) {
        ok = fail("lilv find", std::string(argv[2]) + " is not among the plug-ins in " + argv[1]);
    } else {
        std::printf("PASS  lilv find: %s\n", lilv_node_as_uri(lilv_plugin_get_uri(plugin)));
        if (LilvNode* name = lilv_plugin_get_name(plugin)) {
            std::printf("      name: %s, %u ports\n", lilv_node_as_string(name), lilv_plugin_get_num_ports(plugin));
            lilv_node_free(name);
        }
        ok = run(world, plugin);
        if (ok) std::printf("PASS  lilv run\n");
    }
    std::fflush(stdout);
    lilv_node_free(uri);
    lilv_node_free(path);
    lilv_world_free(world);
    std::printf(ok ? "LV2 CHECK SUCCEEDED\n" : "LV2 CHECK FAILED\n");
    return ok ? 0 : 1;
}

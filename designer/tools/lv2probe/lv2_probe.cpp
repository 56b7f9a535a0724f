/*
 * Checks an LV2 bundle in two stages, printing PASS and FAIL lines on the way. The calling process
 * first makes sure the manifest is a regular file of bounded size and builds an instance from the
 * design to learn how many ports to expect. A forked child then loads the bundle through lilv,
 * checks the description files, port count and executables, and runs the plug-in on a test signal.
 * The order matters: files are checked before lilv parses them, and executables before their code
 * is loaded. The child's verdict comes back as its exit status, and how it ended tells a crash, a
 * hang or an early exit apart.
 */
#include "designer/tools/lv2probe/lv2_probe.h"

#include <lilv/lilv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "designer/template/lv2_instance.h"
#include "platform/bundle/elf.h"
#include "platform/bundle/file_ops.h"
#include "platform/bundle/process.h"

namespace zul::lv2probe {
namespace {

namespace fs = std::filesystem;

constexpr double kRate = 48000.0;
constexpr const char* kInputPort = "http://lv2plug.in/ns/lv2core#InputPort";
constexpr const char* kAudioPort = "http://lv2plug.in/ns/lv2core#AudioPort";
constexpr const char* kControlPort = "http://lv2plug.in/ns/lv2core#ControlPort";
constexpr const char* kConnectionOptional = "http://lv2plug.in/ns/lv2core#connectionOptional";
constexpr const char* kAtomPort = "http://lv2plug.in/ns/ext/atom#AtomPort";
constexpr std::size_t kAtomBytes = 8192;  // an atom port's buffer
// Far above the Turtle of any plug-in this designer exports.
constexpr off_t kMaxTurtleBytes = off_t{16} << 20;

// Returns false so that a caller can print the reason and return, or assign the result to its ok
// flag, in one statement.
bool fail(const char* check, const std::string& why) {
    std::printf("FAIL  %s: %s\n", check, why.c_str());
    return false;
}

// The path of a file URI relative to the bundle when it lies inside it; empty
// when it does not (or is no file URI).
fs::path insideBundle(const fs::path& bundle, const LilvNode* uri) {
    // The comparison is on the text of the paths alone, and symbolic links are not resolved here.
    // With the bundle /a/P.lv2, the file /a/P.lv2/x.ttl gives x.ttl, while /a/Q/x.ttl gives
    // ../Q/x.ttl and is refused for its leading "..". The bundle path must therefore be absolute
    // and normalized, as the parsed one is.
    if (!uri || !lilv_node_is_uri(uri)) return {};
    char* parsed = lilv_file_uri_parse(lilv_node_as_uri(uri), nullptr);
    if (!parsed) return {};
    const fs::path path = fs::path(parsed).lexically_normal();
    lilv_free(parsed);
    const fs::path relative = path.lexically_relative(bundle);
    if (relative.empty() || *relative.begin() == ".." || relative.is_absolute()) return {};
    return relative;
}

// Every Turtle file lilv reads for the plug-in is a regular file of the bundle.
bool checkDataFiles(const fs::path& bundle, const LilvPlugin* plugin) {
    // The collection belongs to the plug-in and is not freed here.
    const LilvNodes* files = lilv_plugin_get_data_uris(plugin);
    LILV_FOREACH (nodes, i, files) {
        const LilvNode* file = lilv_nodes_get(files, i);
        const fs::path relative = insideBundle(bundle, file);
        if (relative.empty()) return fail("lilv files", std::string(lilv_node_as_string(file)) + " lies outside the bundle");
        const int fd = zul::bundle::openFileInside(bundle, relative);
        if (fd < 0) return fail("lilv files", relative.string() + " is no regular file of the bundle");
        struct stat st {};
        // The size is taken from the open descriptor, so it is that of the very file just opened.
        // A failing fstat counts as too large.
        const bool tooLarge = ::fstat(fd, &st) != 0 || st.st_size > kMaxTurtleBytes;
        ::close(fd);
        if (tooLarge) return fail("lilv files", relative.string() + " is larger than any plug-in's description");
    }
    return true;
}

// The executable behind `uri` is a library of the bundle exporting `entry`.
bool checkLibrary(const fs::path& bundle, const LilvNode* uri, std::string_view entry, const char* check) {
    const fs::path relative = insideBundle(bundle, uri);
    if (relative.empty()) {
        return fail(check, std::string(uri ? lilv_node_as_string(uri) : "no executable") + " lies outside the bundle");
    }
    const std::string_view entries[] = {entry};
    // An empty string means no problem was found; otherwise it holds the reason.
    const std::string why = zul::bundle::libraryProblemInside(bundle, relative, entries);
    if (!why.empty()) return fail(check, relative.string() + " cannot be loaded: " + why);
    std::printf("PASS  %s: %s\n", check, relative.c_str());
    return true;
}

// Instantiates, connects and runs the plug-in; true when everything it wrote is sound.
bool run(LilvWorld* world, const LilvPlugin* plugin) {
    LilvNode* input = lilv_new_uri(world, kInputPort);
    LilvNode* audio = lilv_new_uri(world, kAudioPort);
    LilvNode* control = lilv_new_uri(world, kControlPort);
    LilvNode* optional = lilv_new_uri(world, kConnectionOptional);
    LilvNode* atom = lilv_new_uri(world, kAtomPort);
    const uint32_t count = lilv_plugin_get_num_ports(plugin);
    std::vector<float> defaults(count, 0.0f);
    // lilv reports NaN for a port that declares no default; such a control is set to 0 when it is
    // connected below.
    lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, defaults.data());

    // The length of each audio buffer, so no block in the list below may be longer.
    constexpr unsigned kLongest = 1000;
    std::vector<std::vector<float>> audioBuffers;
    std::vector<std::vector<std::uint64_t>> atomBuffers;  // 8-byte aligned, as atoms are
    std::vector<float> controls(count, 0.0f);
    std::vector<bool> isAudio(count, false), isInput(count, false);
    bool ok = true;
    LilvInstance* instance = lilv_plugin_instantiate(plugin, kRate, nullptr);
    if (!instance) {
        ok = fail("lilv run", "the plug-in could not be instantiated");
    } else {
        // The plug-in keeps the raw addresses given to connect_port. The buffers and the controls
        // vector must therefore keep their size, and outlive the instance, once connected.
        audioBuffers.reserve(count);
        atomBuffers.reserve(count);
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
            } else if (lilv_port_is_a(plugin, port, atom)) {
                // Without the host's URID map the plug-in knows no atom type:
                // an empty input and an output with room, neither typed.
                atomBuffers.emplace_back(kAtomBytes / sizeof(std::uint64_t), 0);
                // The two words are an atom's size and type. The size excludes this 8-byte header,
                // so an output offers 8192 - 8 = 8184 bytes.
                std::uint32_t header[2] = {isInput[i] ? 0u : static_cast<std::uint32_t>(kAtomBytes - 8), 0u};
                std::memcpy(atomBuffers.back().data(), header, sizeof header);
                lilv_instance_connect_port(instance, i, atomBuffers.back().data());
            } else if (!lilv_port_has_property(plugin, port, optional)) {
                // The loop goes on after a failure, but nothing in it sets ok back to true. A port
                // whose connection is optional is left unconnected.
                ok = fail("lilv run", "port " + std::to_string(i) + " is neither audio, control nor atom");
            }
        }
        // A plug-in with a required port left unconnected is never activated or run, only freed.
        if (ok) {
            lilv_instance_activate(instance);
            unsigned t = 0;
            // Block lengths vary on purpose between repeats, single frames and the full buffer:
            // 128 + 3 + 2000 = 2131 frames in all.
            for (const unsigned block : {64u, 64u, 1u, 1u, 1u, kLongest, kLongest}) {
                // Counts audio ports in port order, the order in which their buffers were added.
                // It must advance for inputs and outputs alike, or the ports after it would get
                // the wrong buffer.
                std::size_t b = 0;
                for (uint32_t i = 0; i < count; ++i) {
                    if (!isAudio[i]) continue;
                    auto& buffer = audioBuffers[b++];
                    // A sine of amplitude 0.25 at about 440 Hz (0.0576 × 48000 / 2π). Adding t
                    // carries the phase across blocks: the third block starts at frame 128,
                    // without a jump.
                    if (isInput[i])
                        for (unsigned n = 0; n < block; ++n)
                            buffer[n] = static_cast<float>(0.25 * std::sin(0.0576 * (t + n)));
                }
                lilv_instance_run(instance, block);
                t += block;
                b = 0;
                // Stops at the first bad value, so at most one failure is printed; later blocks
                // still run but are no longer looked at. An atom output passes here, as its entry
                // in controls stays 0.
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
    lilv_node_free(atom);
    lilv_node_free(optional);
    lilv_node_free(control);
    lilv_node_free(audio);
    lilv_node_free(input);
    return ok;
}

// Everything lilv does with the bundle; runs in the child process. 0 when every check passed.
int checkWithLilv(const fs::path& bundle, const std::string& uriText, uint32_t expectedPorts) {
    LilvWorld* world = lilv_world_new();
    // lilv expects a bundle's URI to end in a slash, and relative names in the manifest resolve
    // below it.
    LilvNode* bundleUri = lilv_new_file_uri(world, nullptr, (bundle.native() + "/").c_str());
    lilv_world_load_bundle(world, bundleUri);
    LilvNode* uri = lilv_new_uri(world, uriText.c_str());

    bool ok = true;
    const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
    if (!plugin) {
        ok = fail("lilv find", uriText + " is not the plug-in of " + bundle.string());
    } else {
        std::printf("PASS  lilv find: %s\n", lilv_node_as_uri(lilv_plugin_get_uri(plugin)));
        // Comes before the port and name queries, since those make lilv read the description
        // files.
        ok = checkDataFiles(bundle, plugin);
        if (ok) {
            const uint32_t ports = lilv_plugin_get_num_ports(plugin);
            if (LilvNode* name = lilv_plugin_get_name(plugin)) {
                std::printf("      name: %s, %u ports\n", lilv_node_as_string(name), ports);
                lilv_node_free(name);
            }
            if (ports != expectedPorts) {
                ok = fail("lilv ports", "lilv sees " + std::to_string(ports) + " ports where the design gives " +
                                            std::to_string(expectedPorts));
            } else {
                std::printf("PASS  lilv ports: %u\n", ports);
            }
        }
        ok = ok && checkLibrary(bundle, lilv_plugin_get_library_uri(plugin), "lv2_descriptor", "plug-in executable");
        if (ok) {
            LilvUIs* uis = lilv_plugin_get_uis(plugin);
            LILV_FOREACH (uis, i, uis) {
                // The call stands before "&& ok" so that each UI is checked and reported even
                // after one has failed.
                ok = checkLibrary(bundle, lilv_ui_get_binary_uri(lilv_uis_get(uis, i)), "lv2ui_descriptor",
                                  "UI executable") &&
                     ok;
            }
            lilv_uis_free(uis);
        }
        // Written out before the plug-in's code runs: a crash there would lose the lines still in
        // the buffer.
        std::fflush(stdout);
        if (ok) {
            ok = run(world, plugin);
            if (ok) std::printf("PASS  lilv run: loaded, instantiated, ran and freed\n");
        }
    }
    std::fflush(stdout);
    lilv_node_free(uri);
    lilv_node_free(bundleUri);
    lilv_world_free(world);
    return ok ? 0 : 1;
}

// Drops trailing zeros: 30000 ms reads "30" and 1500 ms reads "1.5".
std::string seconds(std::chrono::milliseconds limit) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(limit.count()) / 1000.0);
    return text;
}

}  // namespace

bool checkBundle(const fs::path& bundle, const std::string& uri, std::chrono::milliseconds limit) {
    // One deadline covers both stages; what the first uses up is taken from the child's time.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // lilv would read (and wait on) whatever is there: only a regular file of the bundle is read.
    if (const int fd = zul::bundle::openFileInside(bundle, "manifest.ttl"); fd < 0) {
        return fail("lilv find", "manifest.ttl is no regular file of " + bundle.string());
    } else {
        struct stat st {};
        const bool tooLarge = ::fstat(fd, &st) != 0 || st.st_size > kMaxTurtleBytes;
        ::close(fd);
        if (tooLarge) return fail("lilv find", "manifest.ttl is larger than any plug-in's manifest");
    }
    // The port count the design gives, as the plug-in builds its ports from it.
    const auto instance = zul::plugin::Lv2Instance::create(bundle, uri, kRate, 0, nullptr);
    if (!instance) return fail("design", "the bundle's design cannot be read, or its codes give another URI than " + uri);
    const uint32_t expectedPorts = instance->portCount();

    // With a limit of 30 s and 2 s spent, the child gets 28000 ms. An overrun gives a negative
    // number, raised to 0 in the call below.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // The child inherits a copy of the output buffer, so unflushed text would be printed twice.
    std::fflush(stdout);
    const zul::bundle::ChildReport report = zul::bundle::runForkedReporting(
        [&](std::string&) {
            const int status = checkWithLilv(bundle, uri, expectedPorts);
            std::fflush(stdout);
            return status;
        },
        std::max(left, std::chrono::milliseconds(0)));
    const zul::bundle::ChildEnd& end = report.end;
    if (end.timedOut) return fail("lilv", "the check did not finish within " + seconds(limit) + " s");
    if (!end.exited) {
        return fail("lilv", "the plug-in crashed (signal " + std::to_string(end.signal) + ", " +
                                (end.signal > 0 ? ::strsignal(end.signal) : "unknown") + ")");
    }
    // The child ended normally, but the function given to it did not return, as when the plug-in
    // calls exit. This is tested before the status because exit(0) would otherwise pass for
    // success.
    if (!report.finished) {
        return fail("lilv", "the plug-in ended the process while it was loaded or run (exit status " +
                                std::to_string(end.status) + ")");
    }
    // No message is needed here: the failing check has already printed its own from the child.
    return end.status == 0;
}

}  // namespace zul::lv2probe

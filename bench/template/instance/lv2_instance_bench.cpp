// What a host pays for an exported plug-in's instances, through lilv as a
// host loads it: the bundle's data read (lilv_world_load_bundle), then the
// plug-in instantiated and activated at 48 kHz with a maximum block of 1024
// frames announced. The first instance also loads the DSP face with every
// library it needs and runs their initialisers; the second (the first still
// alive) builds one more engine only.
//
// Each measurement runs in a process of its own (forked before anything is
// loaded), so the first instance's loading is measured every time rather
// than once per run; the benchmark program links lilv only, so the loading
// measured is all the DSP face's own. The time shown is the wall clock's (a
// host waits that long); "cpu_ms" is the processor time the measured process
// spent meanwhile, which other work on the machine inflates less.
//
// The bundle is the template's DSP face (ZUL_TEMPLATE_BUNDLE, or
// ZUL_BENCH_TEMPLATE to compare another build's) beside the designer's vocal
// chain and the few lines of Turtle lilv needs to find the plug-in.
#include <benchmark/benchmark.h>
#include <lilv/lilv.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/template/bench_urid_map.h"

namespace {

namespace fs = std::filesystem;
namespace bench = zul::bench;

constexpr const char* kUri = "urn:zul:Kvnd:Bnch";
constexpr const char* kDesign =
    R"({"name":"Vocal","manufacturer":"Kvnd","subtype":"Bnch","slots":[)"
    R"({"key":"FILTER","values":{"LOW CUT":90}},{"key":"COMP_FET","values":{"INPUT":14}},{"key":"COMP_OPTO"},)"
    R"({"key":"DEESSER"},{"key":"ENH_AIR"},{"key":"REV_PLATE","values":{"MIX":18}}]})";

struct Bundle {
    fs::path top = fs::temp_directory_path() / ("zul-bench-lv2-instance-" + std::to_string(::getpid()));
    Bundle() {
        const char* other = std::getenv("ZUL_BENCH_TEMPLATE");
        const fs::path from = fs::path(other ? other : ZUL_TEMPLATE_BUNDLE) / "Contents" / "MacOS" / "ZUL-DSP";
        fs::remove_all(top);
        fs::create_directories(top / "Contents" / "MacOS");
        fs::create_directories(top / "Contents" / "Resources");
        fs::copy_file(from, top / "Contents" / "MacOS" / "ZUL-DSP");
        std::ofstream(top / "Contents" / "Resources" / "design.json") << kDesign;
        std::ofstream(top / "manifest.ttl") << "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                                               "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                                            << "<" << kUri << "> a lv2:Plugin ;\n"
                                            << "  lv2:binary <Contents/MacOS/ZUL-DSP> ;\n"
                                               "  rdfs:seeAlso <plugin.ttl> .\n";
        std::ofstream(top / "plugin.ttl") << "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                                          << "<" << kUri << "> a lv2:Plugin ; lv2:port\n"
                                          << "  [ a lv2:AudioPort , lv2:InputPort ; lv2:index 0 ; lv2:symbol \"in_l\" ] ,\n"
                                             "  [ a lv2:AudioPort , lv2:InputPort ; lv2:index 1 ; lv2:symbol \"in_r\" ] ,\n"
                                             "  [ a lv2:AudioPort , lv2:OutputPort ; lv2:index 2 ; lv2:symbol \"out_l\" ] ,\n"
                                             "  [ a lv2:AudioPort , lv2:OutputPort ; lv2:index 3 ; lv2:symbol \"out_r\" ] .\n";
    }
    ~Bundle() { fs::remove_all(top); }
};

// What jalv and Ardour pass: urid:map and the options with the largest block.
struct Features {
    bench::UridMap urids;
    LV2_URID_Map& map = urids.map;
    std::int32_t maxBlock = 1024;
    LV2_Options_Option options[2]{};
    LV2_Feature mapFeature{LV2_URID__map, &map};
    LV2_Feature optionsFeature{LV2_OPTIONS__options, options};
    const LV2_Feature* list[3]{&mapFeature, &optionsFeature, nullptr};
    Features() {
        options[0] = {LV2_OPTIONS_INSTANCE, 0, urids(LV2_BUF_SIZE__maxBlockLength), sizeof(std::int32_t),
                      urids("http://lv2plug.in/ns/ext/atom#Int"), &maxBlock};
    }
};

enum class Which { First, Second };

struct Cost {
    double wall = -1, cpu = -1;  // seconds; negative when the plug-in does not load
};

// Both clocks at once: the wall clock's and this process's processor time.
struct Clock {
    static double cpuNow() {
        timespec t{};
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
    }
    std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
    double cpu = cpuNow();
    Cost since() const {
        return {std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count(), cpuNow() - cpu};
    }
};

// In this (forked) process: what the instance measured costs.
Cost measure(const fs::path& bundle, Which which) {
    Features features;
    LilvWorld* world = lilv_world_new();
    LilvNode* uri = lilv_new_uri(world, kUri);
    LilvNode* folder = lilv_new_file_uri(world, nullptr, (bundle.string() + "/").c_str());
    const auto instance = [&]() -> LilvInstance* {
        const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
        LilvInstance* made = plugin ? lilv_plugin_instantiate(plugin, 48000.0, features.list) : nullptr;
        if (made) lilv_instance_activate(made);
        return made;
    };
    Cost cost;
    const Clock start;
    lilv_world_load_bundle(world, folder);
    LilvInstance* first = instance();
    if (first && which == Which::First) cost = start.since();
    if (first && which == Which::Second) {
        const Clock again;
        if (LilvInstance* second = instance()) {
            cost = again.since();
            lilv_instance_deactivate(second);
            lilv_instance_free(second);
        }
    }
    if (first) {
        lilv_instance_deactivate(first);
        lilv_instance_free(first);
    }
    lilv_node_free(folder);
    lilv_node_free(uri);
    lilv_world_free(world);
    return cost;
}

void instance(benchmark::State& state, Which which) {
    const Bundle bundle;
    double cpu = 0;
    for (auto _ : state) {
        int fds[2];
        if (::pipe(fds) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(fds[0]);
            const Cost cost = measure(bundle.top, which);
            const bool written = ::write(fds[1], &cost, sizeof cost) == sizeof cost;
            ::_exit(written ? 0 : 1);
        }
        ::close(fds[1]);
        Cost cost;
        const bool read = child > 0 && ::read(fds[0], &cost, sizeof cost) == sizeof cost;
        ::close(fds[0]);
        if (child > 0) ::waitpid(child, nullptr, 0);
        if (!read || cost.wall < 0) {
            state.SkipWithError("the plug-in does not load");
            return;
        }
        state.SetIterationTime(cost.wall);
        cpu += cost.cpu;
    }
    state.counters["cpu_ms"] = benchmark::Counter(1e3 * cpu / static_cast<double>(state.iterations()));
}

BENCHMARK_CAPTURE(instance, First, Which::First)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK_CAPTURE(instance, Second, Which::Second)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace

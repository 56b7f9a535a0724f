// What a host pays for an exported plug-in's instances, through lilv as a
// host loads it: the bundle's data read (lilv_world_load_bundle), then the
// plug-in instantiated and activated at 48 kHz with a maximum block of 1024
// frames announced. The first instance also loads the DSP face with every
// library it needs and runs their initialisers; the second (the first still
// alive) builds one more engine only. Instantiating writes every page of
// the plug-in's history and delay memory, and activating brings its code
// into memory, so that run() takes no page fault: the cost grows with the
// delay lines of the chain.
//   instance/First, instance/Second              the designer's vocal chain
//   instance/LongFirst, instance/LongSecond      twelve modules with the longest
//                                                delay lines (reverse, tape stop,
//                                                stutter, delays, reverbs)
//   instance/DplFirst, instance/DplSecond        x42 dpl (stereo) on the same
//                                                machine, for comparison (needs
//                                                x42-plugins; skipped without)
//   firstRun/Long                                the twelve-module chain's first
//                                                run() of 64 frames after
//                                                activate; steady_us, the median
//                                                of the 200 calls after it;
//                                                faults, the minor page faults
//                                                of all of them
//
// Each measurement runs in a process of its own (forked before anything is
// loaded), so the first instance's loading is measured every time rather
// than once per run; the benchmark program links lilv only, so the loading
// measured is all the DSP face's own. The time shown is the wall clock's (a
// host waits that long); "cpu_ms" is the processor time the measured process
// spent meanwhile, which other work on the machine inflates less.
//
// The bundle is the template's DSP face (ZUL_TEMPLATE_BUNDLE, or
// ZUL_BENCH_TEMPLATE to compare another build's) beside the design and the
// few lines of Turtle lilv needs to find the plug-in.
#include <benchmark/benchmark.h>
#include <lilv/lilv.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/template/bench_urid_map.h"

namespace {

namespace fs = std::filesystem;
namespace bench = zul::bench;

constexpr const char* kUri = "urn:zul:Kvnd:Bnch";
constexpr const char* kVocal =
    R"({"name":"Vocal","manufacturer":"Kvnd","subtype":"Bnch","slots":[)"
    R"({"key":"FILTER","values":{"LOW CUT":90}},{"key":"COMP_FET","values":{"INPUT":14}},{"key":"COMP_OPTO"},)"
    R"({"key":"DEESSER"},{"key":"ENH_AIR"},{"key":"REV_PLATE","values":{"MIX":18}}]})";
constexpr const char* kLong =
    R"({"name":"Long","manufacturer":"Kvnd","subtype":"Bnch","slots":[)"
    R"({"key":"FILTER"},{"key":"COMP_FET"},{"key":"SAT_TAPE"},{"key":"CR_REVERSE"},{"key":"CR_TAPESTOP"},)"
    R"({"key":"CR_STUTTER"},{"key":"DLY_PINGPONG"},{"key":"DLY_TAPE"},{"key":"REV_HALL"},)"
    R"({"key":"CR_PITCHCORRECT"},{"key":"MOD_CHORUS"},{"key":"MST_LIMITER"}]})";
constexpr const char* kDplBundle = "/usr/lib/lv2/dpl.lv2/";
constexpr const char* kDplUri = "http://gareus.org/oss/lv2/dpl#stereo";

struct Bundle {
    fs::path top = fs::temp_directory_path() / ("zul-bench-lv2-instance-" + std::to_string(::getpid()));
    explicit Bundle(const char* design) {
        const char* other = std::getenv("ZUL_BENCH_TEMPLATE");
        const fs::path from = fs::path(other ? other : ZUL_TEMPLATE_BUNDLE) / "Contents" / "MacOS" / "ZUL-DSP";
        fs::remove_all(top);
        fs::create_directories(top / "Contents" / "MacOS");
        fs::create_directories(top / "Contents" / "Resources");
        fs::copy_file(from, top / "Contents" / "MacOS" / "ZUL-DSP");
        std::ofstream(top / "Contents" / "Resources" / "design.json") << design;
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

// What a plug-in to measure is: its bundle folder (ending in '/') and URI.
struct Subject {
    std::string folder;
    std::string uri;
};

// In this (forked) process: what the instance measured costs.
Cost measure(const Subject& subject, Which which) {
    Features features;
    LilvWorld* world = lilv_world_new();
    LilvNode* uri = lilv_new_uri(world, subject.uri.c_str());
    LilvNode* folder = lilv_new_file_uri(world, nullptr, subject.folder.c_str());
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

// Runs `child` in a forked process and hands back what it wrote, or false.
template <class Result, class Child>
bool inChild(Result& result, Child&& child) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const Result r = child();
        const bool written = ::write(fds[1], &r, sizeof r) == sizeof r;
        ::_exit(written ? 0 : 1);
    }
    ::close(fds[1]);
    const bool read = pid > 0 && ::read(fds[0], &result, sizeof result) == sizeof result;
    ::close(fds[0]);
    if (pid > 0) ::waitpid(pid, nullptr, 0);
    return read;
}

void instance(benchmark::State& state, const char* design, Which which) {
    std::unique_ptr<Bundle> bundle;
    Subject subject{kDplBundle, kDplUri};
    if (design) {
        bundle = std::make_unique<Bundle>(design);
        subject = {bundle->top.string() + "/", kUri};
    } else if (!fs::exists(fs::path(kDplBundle) / "manifest.ttl")) {
        state.SkipWithError("x42 dpl is not installed (apt-get install x42-plugins)");
        return;
    }
    double cpu = 0;
    for (auto _ : state) {
        Cost cost;
        if (!inChild(cost, [&] { return measure(subject, which); }) || cost.wall < 0) {
            state.SkipWithError("the plug-in does not load");
            return;
        }
        state.SetIterationTime(cost.wall);
        cpu += cost.cpu;
    }
    state.counters["cpu_ms"] = benchmark::Counter(1e3 * cpu / static_cast<double>(state.iterations()));
}

struct RunCost {
    double first = -1, steady = -1;  // seconds
    long faults = 0;
};

long minorFaults() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Writes 256 KiB of this thread's stack below the caller, as an audio
// thread that has run before has: a forked child's stack pages are its
// parent's until written, and would fault in the first run() instead.
[[gnu::noinline]] void warmStack() {
    volatile char deep[256 * 1024];
    for (std::size_t i = 0; i < sizeof deep; i += 512) deep[i] = 0;
}

// In this (forked) process: a fresh instance's first run() of 64 frames
// after activate, and the median of the 200 after it.
RunCost measureRun(const Subject& subject) {
    constexpr unsigned kFrames = 64;
    constexpr int kLater = 200;
    Features features;
    LilvWorld* world = lilv_world_new();
    LilvNode* uri = lilv_new_uri(world, subject.uri.c_str());
    LilvNode* folder = lilv_new_file_uri(world, nullptr, subject.folder.c_str());
    lilv_world_load_bundle(world, folder);
    const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
    LilvInstance* made = plugin ? lilv_plugin_instantiate(plugin, 48000.0, features.list) : nullptr;
    RunCost cost;
    if (made) {
        std::vector<float> buffers(4 * kFrames);
        std::uint32_t seed = 0x1234567u;
        for (float& x : buffers) x = 0.25f * (static_cast<float>((seed = seed * 1664525u + 1013904223u) >> 8) / 8388608.0f - 1.0f);
        for (unsigned port = 0; port < 4; ++port) lilv_instance_connect_port(made, port, buffers.data() + port * kFrames);
        lilv_instance_activate(made);
        std::vector<double> later;
        later.reserve(kLater);
        warmStack();
        (void)std::chrono::steady_clock::now();
        const long before = minorFaults();
        for (int call = 0; call <= kLater; ++call) {
            const auto start = std::chrono::steady_clock::now();
            lilv_instance_run(made, kFrames);
            const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (call == 0)
                cost.first = spent;
            else
                later.push_back(spent);
        }
        cost.faults = minorFaults() - before;
        std::nth_element(later.begin(), later.begin() + kLater / 2, later.end());
        cost.steady = later[kLater / 2];
        lilv_instance_deactivate(made);
        lilv_instance_free(made);
    }
    lilv_node_free(folder);
    lilv_node_free(uri);
    lilv_world_free(world);
    return cost;
}

void firstRun(benchmark::State& state, const char* design) {
    const Bundle bundle(design);
    const Subject subject{bundle.top.string() + "/", kUri};
    double steady = 0;
    long faults = 0;
    for (auto _ : state) {
        RunCost cost;
        if (!inChild(cost, [&] { return measureRun(subject); }) || cost.first < 0) {
            state.SkipWithError("the plug-in does not load");
            return;
        }
        state.SetIterationTime(cost.first);
        steady += cost.steady;
        faults += cost.faults;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["steady_us"] = benchmark::Counter(1e6 * steady / n);
    state.counters["faults"] = benchmark::Counter(static_cast<double>(faults) / n);
}

BENCHMARK_CAPTURE(instance, First, kVocal, Which::First)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK_CAPTURE(instance, Second, kVocal, Which::Second)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK_CAPTURE(instance, LongFirst, kLong, Which::First)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK_CAPTURE(instance, LongSecond, kLong, Which::Second)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK_CAPTURE(instance, DplFirst, nullptr, Which::First)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK_CAPTURE(instance, DplSecond, nullptr, Which::Second)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK_CAPTURE(firstRun, Long, kLong)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20);

}  // namespace

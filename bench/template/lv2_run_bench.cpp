// The cost of an exported plug-in's run(), called as a host calls it, per
// stereo sample at 48 kHz in blocks of 256: the designer's vocal chain at
// its stored values (the parameter ports left unconnected, so that any
// build's port layout runs it alike), with no atom port (as hosts that send
// no song run it) and with a time:Position in every block (as hosts do while
// the song rolls), at the block's start or in its middle, and with a
// thousand messages that change no sample beside it (patch:Get, the same
// position again) spread over the block.
//
// The DSP face is the template's (ZUL_TEMPLATE_BUNDLE) unless
// ZUL_BENCH_TEMPLATE names another template bundle, such as an earlier
// build's, to compare with: with "Plain" only, which any build runs.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <lv2/atom/forge.h>
#include <lv2/core/lv2.h>
#include <lv2/patch/patch.h>
#include <lv2/time/time.h>
#include <lv2/urid/urid.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/template/bench_urid_map.h"

namespace {

namespace fs = std::filesystem;

constexpr unsigned kBlock = 256;
constexpr const char* kDesign =
    R"({"name":"Vocal","manufacturer":"Kvnd","subtype":"Bnch","slots":[)"
    R"({"key":"FILTER","values":{"LOW CUT":90}},{"key":"COMP_FET","values":{"INPUT":14}},{"key":"COMP_OPTO"},)"
    R"({"key":"DEESSER"},{"key":"ENH_AIR"},{"key":"REV_PLATE","values":{"MIX":18}}]})";

// A bundle of its own: the template's DSP face beside the design.
struct Bundle {
    fs::path top = fs::temp_directory_path() / "zul-bench-lv2-run";
    Bundle() {
        const char* other = std::getenv("ZUL_BENCH_TEMPLATE");
        const fs::path from = fs::path(other ? other : ZUL_TEMPLATE_BUNDLE) / "Contents" / "MacOS" / "ZUL-DSP";
        fs::remove_all(top);
        fs::create_directories(top / "Contents" / "MacOS");
        fs::create_directories(top / "Contents" / "Resources");
        fs::copy_file(from, top / "Contents" / "MacOS" / "ZUL-DSP");
        std::ofstream(top / "Contents" / "Resources" / "design.json") << kDesign;
    }
    ~Bundle() { fs::remove_all(top); }
};

using UridMap = zul::bench::UridMap;

enum class Song { Plain, AtStart, InMiddle, Busy };

void run(benchmark::State& state, Song song) {
    const Bundle bundle;
    void* library = dlopen((bundle.top / "Contents" / "MacOS" / "ZUL-DSP").c_str(), RTLD_NOW | RTLD_LOCAL);
    const auto entry = library ? reinterpret_cast<LV2_Descriptor_Function>(dlsym(library, "lv2_descriptor")) : nullptr;
    const LV2_Descriptor* d = entry ? entry(0) : nullptr;
    UridMap urids;
    const LV2_Feature mapFeature{LV2_URID__map, &urids.map};
    const LV2_Feature* features[] = {&mapFeature, nullptr};
    LV2_Handle instance = d ? d->instantiate(d, 48000.0, bundle.top.c_str(), features) : nullptr;
    if (!instance) {
        state.SkipWithError("the DSP face does not load");
        return;
    }
    std::vector<float> audio(4 * kBlock, 0.0f);
    for (unsigned i = 0; i < 2 * kBlock; ++i) audio[i] = 0.2f * static_cast<float>((i * 7919u) % 2000u) / 1000.0f - 0.2f;
    // In place; the latency and, when the build has them, enabled (1) and
    // freewheel (0).
    float latency = 0.0f, enabled = 1.0f, freewheel = 0.0f;
    for (uint32_t p = 0; p < 4; ++p) d->connect_port(instance, p, audio.data() + (p % 2) * kBlock);
    d->connect_port(instance, 4, &latency);
    if (song != Song::Plain) {
        d->connect_port(instance, 7, &enabled);
        d->connect_port(instance, 8, &freewheel);
    }
    std::vector<std::uint64_t> control(16384), notify(512);
    LV2_Atom_Forge forge;
    LV2_Atom_Forge_Frame sequence, object;
    lv2_atom_forge_init(&forge, &urids.map);
    const LV2_URID position = urids.map.map(&urids, LV2_TIME__Position);
    const LV2_URID bpm = urids.map.map(&urids, LV2_TIME__beatsPerMinute);
    const LV2_URID speed = urids.map.map(&urids, LV2_TIME__speed);
    const LV2_URID bar = urids.map.map(&urids, LV2_TIME__bar);
    const LV2_URID barBeat = urids.map.map(&urids, LV2_TIME__barBeat);
    const LV2_URID chunk = urids.map.map(&urids, LV2_ATOM__Chunk);
    const LV2_URID get = urids.map.map(&urids, LV2_PATCH__Get);
    if (song != Song::Plain) {
        d->connect_port(instance, 5, control.data());
        d->connect_port(instance, 6, notify.data());
    }
    d->activate(instance);
    double beats = 0.0;
    for (auto _ : state) {
        if (song != Song::Plain) {
            // As a host fills the ports before each run.
            lv2_atom_forge_set_buffer(&forge, reinterpret_cast<std::uint8_t*>(control.data()), control.size() * 8);
            lv2_atom_forge_sequence_head(&forge, &sequence, 0);
            const auto songAt = [&](std::int64_t frame) {
                lv2_atom_forge_frame_time(&forge, frame);
                lv2_atom_forge_object(&forge, &object, 0, position);
                lv2_atom_forge_key(&forge, speed);
                lv2_atom_forge_float(&forge, 1.0f);
                lv2_atom_forge_key(&forge, bar);
                lv2_atom_forge_long(&forge, static_cast<std::int64_t>(beats / 4.0));
                lv2_atom_forge_key(&forge, barBeat);
                lv2_atom_forge_float(&forge,
                                     static_cast<float>(beats - 4.0 * static_cast<double>(static_cast<long>(beats / 4.0))));
                lv2_atom_forge_key(&forge, bpm);
                lv2_atom_forge_float(&forge, 120.0f);
                lv2_atom_forge_pop(&forge, &object);
            };
            songAt(song == Song::InMiddle ? kBlock / 2 : 0);
            if (song == Song::Busy) {
                for (unsigned k = 0; k < 1000; ++k) {
                    const std::int64_t frame = k * kBlock / 1000;
                    if (k % 10 == 0) {
                        songAt(frame);
                        continue;
                    }
                    lv2_atom_forge_frame_time(&forge, frame);
                    lv2_atom_forge_object(&forge, &object, 0, get);
                    lv2_atom_forge_pop(&forge, &object);
                }
            }
            lv2_atom_forge_pop(&forge, &sequence);
            auto* out = reinterpret_cast<LV2_Atom*>(notify.data());
            out->size = static_cast<uint32_t>(notify.size() * 8 - sizeof(LV2_Atom));
            out->type = chunk;
            beats += kBlock * 2.0 / 48000.0;
        }
        d->run(instance, kBlock);
        benchmark::DoNotOptimize(audio.data());
    }
    state.counters["per_stereo_sample"] = benchmark::Counter(
        static_cast<double>(kBlock), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    d->deactivate(instance);
    d->cleanup(instance);
    dlclose(library);
}

BENCHMARK_CAPTURE(run, Plain, Song::Plain)->MinTime(2.0);
BENCHMARK_CAPTURE(run, PositionAtBlockStart, Song::AtStart)->MinTime(2.0);
BENCHMARK_CAPTURE(run, PositionInMidBlock, Song::InMiddle)->MinTime(2.0);
BENCHMARK_CAPTURE(run, ThousandMessagesPerBlock, Song::Busy)->MinTime(2.0);

}  // namespace

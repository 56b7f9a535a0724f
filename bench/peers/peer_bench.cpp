// Times one plug-in on two channels of noise at about -12 dBFS RMS, 48 kHz,
// blocks of 512 frames, out of place, under flush-to-zero, and prints its
// cost in ns per stereo frame on stdout, twice: by the wall clock and by the
// thread's CPU clock (the median of its timed chunks by each). The CPU clock
// leaves out the time the thread spends preempted, so on a busy machine it
// is the steadier of the two.
//
//   bench_peers ours <KEY> [NAME=value ...]      a catalogue module
//   bench_peers lv2 <URI> [symbol=value ...]     an installed LV2 plug-in
//
// Values not given stay at their defaults. A module's value may be a list
// label ("On"). An LV2 plug-in with one audio input and output runs as two
// instances, one a channel (dual mono); extra audio inputs (side chains) get
// silence. bench/peers/run calls this once per measurement, pinned to a core.
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "bench/modules/bench_noise.h"
#include "core/engine/flush_to_zero.h"
#include "core/modules/factories.h"

namespace {

namespace bench = zul::bench;

constexpr double kRate = 48000.0;
constexpr unsigned kBlock = 512;
// 65536 frames are 128 blocks of 512. The size must stay a multiple of kBlock, since main hands
// out pointers straight into the noise and a block across the end would read past it.
constexpr unsigned kSource = 1u << 16;  // frames of input noise, played in a loop
// A uniform signal has an RMS of its peak over the square root of 3: 0.435 / 1.732 = 0.251, which
// is -12.0 dB.
constexpr float kPeak = 0.435f;         // ±0.435 uniform: -12 dBFS RMS
// Played untimed before the first chunk. The player rounds up to whole blocks, so 48000 frames
// become 94 blocks, or 48128 frames.
constexpr unsigned kWarmFrames = 48000;
// 32 whole blocks. It must be a multiple of kBlock: the player would round any other length up,
// while the time is divided by this number, and the cost per frame would come out too high.
constexpr unsigned kChunkFrames = 16384;
// An odd count, so that the median is one measured chunk with seven on either side.
constexpr int kChunks = 15;

// Something that turns two input channels into two output channels.
class Unit {
public:
    virtual ~Unit() = default;
    // Both arrays hold two channel pointers. At most kBlock frames may be asked for, as both units
    // are set up for that block size, and open() must have succeeded first.
    virtual void run(const float* const* in, float* const* out, unsigned frames) = 0;
};

// Splits at the last equals sign, so "a=b=1" gives the name "a=b" and the value "1". An argument
// with no sign or an empty name is refused; an empty value passes, and what it means is left to
// the caller.
bool parseAssignment(const char* arg, std::string& name, std::string& value) {
    const char* eq = std::strrchr(arg, '=');
    if (!eq || eq == arg) return false;
    name.assign(arg, static_cast<std::size_t>(eq - arg));
    value.assign(eq + 1);
    return true;
}

// Runs a catalogue module. open() sets the defaults, then the arguments over them, and only then
// prepares and resets the module, so that run() has nothing left to do but process.
class Ours final : public Unit {
public:
    bool open(const std::string& key, int argc, char** argv) {
        module_ = zul::makeModule(key);
        if (!module_) {
            std::fprintf(stderr, "no module %s\n", key.c_str());
            return false;
        }
        const std::vector<zul::ParamInfo>& params = module_->params();
        // Every parameter that is not a meter gets its default before the arguments are read, so
        // an argument replaces a default and never the other way round.
        for (std::size_t i = 0; i < params.size(); ++i)
            if (!params[i].isMeter) module_->setParam(static_cast<int>(i), params[i].def);
        for (int a = 0; a < argc; ++a) {
            std::string name, value;
            if (!parseAssignment(argv[a], name, value)) {
                std::fprintf(stderr, "not NAME=value: %s\n", argv[a]);
                return false;
            }
            int index = -1;
            for (std::size_t i = 0; i < params.size(); ++i)
                if (params[i].name == name) index = static_cast<int>(i);
            if (index < 0) {
                std::fprintf(stderr, "%s has no parameter %s\n", key.c_str(), name.c_str());
                return false;
            }
            const zul::ParamInfo& p = params[static_cast<std::size_t>(index)];
            float v = 0.0f;
            // Labels are tried before numbers, and a label stands for its position: with the
            // labels "Off" and "On", the value "On" sets 1. A label made of digits is therefore
            // also taken as a position, not as the number it spells.
            const auto label = std::find(p.labels.begin(), p.labels.end(), value);
            if (label != p.labels.end()) {
                v = static_cast<float>(label - p.labels.begin());
            } else {
                char* end = nullptr;
                v = std::strtof(value.c_str(), &end);
                // The whole text must be a number: an empty value leaves end at the start, and
                // "3dB" leaves it at the "d", so both are refused.
                if (end == value.c_str() || *end) {
                    std::fprintf(stderr, "bad value for %s: %s\n", name.c_str(), value.c_str());
                    return false;
                }
            }
            module_->setParam(index, v);
        }
        module_->setTempo(120.0);
        module_->setOffline(false);
        module_->prepare(kRate, kBlock, 2);
        module_->reset();
        return true;
    }
    void run(const float* const* in, float* const* out, unsigned frames) override {
        const zul::FlushToZeroScope ftz;
        module_->process(in, out, 2, frames);
    }

private:
    std::unique_ptr<zul::Module> module_;
};

// The URID map LV2 plug-ins ask the host for.
class UridMap {
public:
    // Ids are the position in the list plus one, because LV2 reserves 0 for "no URID". The first
    // URI gets 1, the second 2, and asking again for a known URI returns the same id. Entries are
    // never removed, so an id holds for the life of the map.
    LV2_URID map(const char* uri) {
        for (std::size_t i = 0; i < uris_.size(); ++i)
            if (uris_[i] == uri) return static_cast<LV2_URID>(i + 1);
        uris_.emplace_back(uri);
        return static_cast<LV2_URID>(uris_.size());
    }
    const char* unmap(LV2_URID id) const {
        return id >= 1 && id <= uris_.size() ? uris_[id - 1].c_str() : nullptr;
    }
    // LV2 takes plain C function pointers, so these static functions turn the handle, which is the
    // map's own address, back into the object.
    static LV2_URID mapThunk(LV2_URID_Map_Handle h, const char* uri) { return static_cast<UridMap*>(h)->map(uri); }
    static const char* unmapThunk(LV2_URID_Unmap_Handle h, LV2_URID id) {
        return static_cast<UridMap*>(h)->unmap(id);
    }

private:
    std::vector<std::string> uris_;
};

// Runs an LV2 plug-in through lilv. The features, options and port buffers are handed over as
// addresses of this object's members, so it must stay at one address once open() has begun; main
// keeps it on the heap and moves only the pointer.
class Peer final : public Unit {
public:
    // The instances go before the world, because the plug-in data they were made from belongs to
    // it.
    ~Peer() override {
        for (LilvInstance* i : instances_) {
            lilv_instance_deactivate(i);
            lilv_instance_free(i);
        }
        if (world_) lilv_world_free(world_);
    }

    bool open(const std::string& uri, int argc, char** argv) {
        world_ = lilv_world_new();
        lilv_world_load_all(world_);
        LilvNode* uriNode = lilv_new_uri(world_, uri.c_str());
        const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world_), uriNode);
        lilv_node_free(uriNode);
        if (!plugin) {
            std::fprintf(stderr, "no LV2 plug-in %s (is its package installed?)\n", uri.c_str());
            return false;
        }
        LilvNode* audio = lilv_new_uri(world_, LV2_CORE__AudioPort);
        LilvNode* control = lilv_new_uri(world_, LV2_CORE__ControlPort);
        LilvNode* atom = lilv_new_uri(world_, LV2_ATOM__AtomPort);
        LilvNode* input = lilv_new_uri(world_, LV2_CORE__InputPort);
        const uint32_t n = lilv_plugin_get_num_ports(plugin);
        ports_.resize(n);
        std::vector<float> mins(n), maxs(n), defs(n);
        // A port without a stated minimum, maximum or default gets NaN in that place, which the
        // choice of the control's starting value below relies on.
        lilv_plugin_get_port_ranges_float(plugin, mins.data(), maxs.data(), defs.data());
        unsigned audioIn = 0, audioOut = 0;
        for (uint32_t p = 0; p < n; ++p) {
            const LilvPort* port = lilv_plugin_get_port_by_index(plugin, p);
            PortInfo& info = ports_[p];
            info.symbol = lilv_node_as_string(lilv_port_get_symbol(plugin, port));
            info.isInput = lilv_port_is_a(plugin, port, input);
            // Inputs and outputs are numbered apart, in port order: two inputs, two outputs and a
            // third input get channels 0, 1, 0, 1 and 2. run() later tells a side chain by a
            // channel number at or above the main channel count.
            if (lilv_port_is_a(plugin, port, audio)) {
                info.kind = info.isInput ? PortInfo::AudioIn : PortInfo::AudioOut;
                info.channel = info.isInput ? audioIn++ : audioOut++;
            } else if (lilv_port_is_a(plugin, port, control)) {
                info.kind = PortInfo::Control;
                // The default if there is one, else the minimum, else 0: a control with no default
                // and a minimum of 20 starts at 20.
                info.value = std::isnan(defs[p]) ? (std::isnan(mins[p]) ? 0.0f : mins[p]) : defs[p];
            } else if (lilv_port_is_a(plugin, port, atom)) {
                info.kind = PortInfo::Atom;
            }
        }
        // The class nodes are needed only to sort the ports, and are freed before the argument
        // checks so that their early returns do not leak them.
        lilv_node_free(audio);
        lilv_node_free(control);
        lilv_node_free(atom);
        lilv_node_free(input);
        for (int a = 0; a < argc; ++a) {
            std::string name, value;
            if (!parseAssignment(argv[a], name, value)) {
                std::fprintf(stderr, "not symbol=value: %s\n", argv[a]);
                return false;
            }
            bool found = false;
            for (PortInfo& info : ports_)
                if (info.kind == PortInfo::Control && info.isInput && info.symbol == name) {
                    info.value = std::strtof(value.c_str(), nullptr);
                    found = true;
                }
            if (!found) {
                std::fprintf(stderr, "%s has no control input %s\n", uri.c_str(), name.c_str());
                return false;
            }
        }
        // Each output needs a main input of its own. Four inputs and two outputs pass, with inputs
        // 2 and 3 fed silence; one input and two outputs are refused.
        if (audioOut == 0 || audioOut > 2 || audioIn < audioOut) {
            std::fprintf(stderr, "%s has %u audio inputs and %u outputs\n", uri.c_str(), audioIn, audioOut);
            return false;
        }
        mainChannels_ = audioOut;

        mapFeature_ = {&urids_, UridMap::mapThunk};
        unmapFeature_ = {&urids_, UridMap::unmapThunk};
        maxBlock_ = kBlock;
        minBlock_ = 1;
        rate_ = static_cast<float>(kRate);
        const LV2_URID intType = urids_.map(LV2_ATOM__Int), floatType = urids_.map(LV2_ATOM__Float);
        // An option carries a pointer to its value, so the values are members that are filled in
        // above and outlive the instances.
        options_[0] = {LV2_OPTIONS_INSTANCE, 0, urids_.map(LV2_BUF_SIZE__maxBlockLength), sizeof(int32_t), intType,
                       &maxBlock_};
        options_[1] = {LV2_OPTIONS_INSTANCE, 0, urids_.map(LV2_BUF_SIZE__minBlockLength), sizeof(int32_t), intType,
                       &minBlock_};
        // The nominal length equals the maximum, since main plays nothing but full blocks.
        options_[2] = {LV2_OPTIONS_INSTANCE, 0, urids_.map(LV2_BUF_SIZE__nominalBlockLength), sizeof(int32_t),
                       intType, &maxBlock_};
        options_[3] = {LV2_OPTIONS_INSTANCE, 0, urids_.map("http://lv2plug.in/ns/lv2core#sampleRate"), sizeof(float),
                       floatType, &rate_};
        // An all-zero option ends the list, as a null pointer ends the feature list below; neither
        // array carries a count.
        options_[4] = {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr};
        featureStore_[0] = {LV2_URID__map, &mapFeature_};
        featureStore_[1] = {LV2_URID__unmap, &unmapFeature_};
        featureStore_[2] = {LV2_OPTIONS__options, options_};
        featureStore_[3] = {LV2_BUF_SIZE__boundedBlockLength, nullptr};
        for (int i = 0; i < 4; ++i) features_[i] = &featureStore_[i];
        features_[4] = nullptr;
        // Looked up once here, so that run() does no string search inside the timed loop.
        sequenceType_ = urids_.map(LV2_ATOM__Sequence);
        chunkType_ = urids_.map(LV2_ATOM__Chunk);

        silence_.assign(kBlock, 0.0f);
        const unsigned instances = mainChannels_ == 1 ? 2 : 1;
        for (unsigned i = 0; i < instances; ++i) {
            LilvInstance* inst = lilv_plugin_instantiate(plugin, kRate, features_);
            if (!inst) {
                std::fprintf(stderr, "%s did not instantiate\n", uri.c_str());
                return false;
            }
            instances_.push_back(inst);
        }
        // Each instance owns its control and atom buffers.
        controls_.assign(instances * n, 0.0f);
        // Both tables take their final size before any port is connected, since a plug-in keeps
        // the addresses and a later resize would leave them dangling. Port p of instance i sits at
        // i * n + p: with 10 ports, port 3 of the second instance is entry 13.
        atoms_.assign(instances * n, std::vector<uint64_t>());
        for (unsigned i = 0; i < instances; ++i)
            for (uint32_t p = 0; p < n; ++p) {
                const PortInfo& info = ports_[p];
                if (info.kind == PortInfo::Control) {
                    // Output controls are connected here too, so that the plug-in has somewhere to
                    // write them.
                    controls_[i * n + p] = info.value;
                    lilv_instance_connect_port(instances_[i], p, &controls_[i * n + p]);
                } else if (info.kind == PortInfo::Atom) {
                    // 64-bit words give the buffer the 8-byte alignment atoms need; 8192 bytes are
                    // 1024 words.
                    atoms_[i * n + p].assign(kAtomBytes / sizeof(uint64_t), 0);
                    lilv_instance_connect_port(instances_[i], p, atoms_[i * n + p].data());
                } else if (info.kind == PortInfo::None) {
                    lilv_instance_connect_port(instances_[i], p, nullptr);
                }
            }
        // Control and atom ports stay connected from here on. Audio ports are connected in run(),
        // before the first block is processed.
        for (LilvInstance* i : instances_) lilv_instance_activate(i);
        return true;
    }

    // For each instance, points the audio ports at this block's buffers, rewrites the atom
    // headers, then runs it. The audio ports are connected anew every time because the input
    // pointers move through the noise from block to block.
    void run(const float* const* in, float* const* out, unsigned frames) override {
        const zul::FlushToZeroScope ftz;
        const std::size_t n = ports_.size();
        for (std::size_t i = 0; i < instances_.size(); ++i) {
            for (std::size_t p = 0; p < n; ++p) {
                const PortInfo& info = ports_[p];
                const uint32_t port = static_cast<uint32_t>(p);
                if (info.kind == PortInfo::AudioIn) {
                    // Dual mono: instance i takes channel i; extra inputs hear silence.
                    const unsigned ch = mainChannels_ == 1 ? static_cast<unsigned>(i) : info.channel;
                    // Decided by the port's own number, not by the instance: in dual mono only
                    // input 0 is a main one, and a second input gets silence in both instances.
                    const bool main = info.channel < mainChannels_;
                    lilv_instance_connect_port(instances_[i], port, const_cast<float*>(main ? in[ch] : silence_.data()));
                } else if (info.kind == PortInfo::AudioOut) {
                    const unsigned ch = mainChannels_ == 1 ? static_cast<unsigned>(i) : info.channel;
                    lilv_instance_connect_port(instances_[i], port, out[ch]);
                } else if (info.kind == PortInfo::Atom) {
                    auto* seq = reinterpret_cast<LV2_Atom_Sequence*>(atoms_[i * n + p].data());
                    if (info.isInput) {
                        // The size of a sequence with no events: its body header alone.
                        seq->atom.size = sizeof(LV2_Atom_Sequence_Body);
                        seq->atom.type = sequenceType_;
                    } else {
                        // For an output the size states the room the plug-in may fill: 8192 bytes
                        // less the 8-byte atom header, 8184. The plug-in overwrites it with what
                        // it wrote, so it must be set again before every block.
                        seq->atom.size = kAtomBytes - sizeof(LV2_Atom);
                        seq->atom.type = chunkType_;
                    }
                    seq->body.unit = 0;
                    seq->body.pad = 0;
                }
            }
            lilv_instance_run(instances_[i], frames);
        }
    }

private:
    struct PortInfo {
        // A port of no known type stays None, and is connected to null.
        enum Kind { None, AudioIn, AudioOut, Control, Atom } kind = None;
        std::string symbol;
        bool isInput = false;
        unsigned channel = 0;
        float value = 0.0f;
    };
    static constexpr uint32_t kAtomBytes = 8192;

    LilvWorld* world_ = nullptr;
    std::vector<PortInfo> ports_;
    unsigned mainChannels_ = 2;
    UridMap urids_;
    LV2_URID_Map mapFeature_{};
    LV2_URID_Unmap unmapFeature_{};
    int32_t maxBlock_ = 0, minBlock_ = 0;
    float rate_ = 0.0f;
    LV2_Options_Option options_[5]{};
    LV2_Feature featureStore_[4]{};
    const LV2_Feature* features_[5]{};
    LV2_URID sequenceType_ = 0, chunkType_ = 0;
    std::vector<LilvInstance*> instances_;
    std::vector<float> controls_;
    std::vector<std::vector<uint64_t>> atoms_;
    std::vector<float> silence_;
};

// The calling thread's CPU time in ns.
double threadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return 1e9 * static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec);
}

// Takes a copy because nth_element reorders it. The list must not be empty; 15 values give the one
// at index 7 in sorted order, and an even count would give the upper of the two middle ones.
double median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

int usage() {
    std::fprintf(stderr,
                 "usage: bench_peers ours <KEY> [NAME=value ...]\n"
                 "       bench_peers lv2 <URI> [symbol=value ...]\n");
    return 2;
}

}  // namespace

// Exits with 2 for a wrong command line, 1 if the unit could not be opened and 0 after a
// measurement. Messages go to stderr, so stdout carries nothing but the two figures.
int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string kind = argv[1];
    std::unique_ptr<Unit> unit;
    if (kind == "ours") {
        auto ours = std::make_unique<Ours>();
        // Skips the program's name, the kind and the key; what is left are the assignments.
        if (!ours->open(argv[2], argc - 3, argv + 3)) return 1;
        unit = std::move(ours);
    } else if (kind == "lv2") {
        auto peer = std::make_unique<Peer>();
        if (!peer->open(argv[2], argc - 3, argv + 3)) return 1;
        unit = std::move(peer);
    } else {
        return usage();
    }

    const std::vector<float> left = bench::noise(kSource, 1, kPeak), right = bench::noise(kSource, 2, kPeak);
    std::vector<float> outL(kBlock), outR(kBlock);
    float* out[2] = {outL.data(), outR.data()};
    unsigned at = 0;  // next source frame; blocks never wrap (kSource % kBlock == 0)
    // Plays whole blocks until at least this many frames are done. The place in the noise carries
    // over from call to call, so the warm-up and the chunks form one unbroken stream.
    const auto play = [&](unsigned frames) {
        for (unsigned done = 0; done < frames; done += kBlock) {
            const float* in[2] = {left.data() + at, right.data() + at};
            unit->run(in, out, kBlock);
            at = (at + kBlock) % kSource;
        }
    };
    play(kWarmFrames);
    std::vector<double> wallNs, cpuNs;
    for (int c = 0; c < kChunks; ++c) {
        // The CPU clock is read outside the wall clock's interval, so that its system calls do not
        // count towards the wall time.
        const double cpu0 = threadCpuNs();
        const auto t0 = std::chrono::steady_clock::now();
        play(kChunkFrames);
        const auto t1 = std::chrono::steady_clock::now();
        const double cpu1 = threadCpuNs();
        wallNs.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count() / kChunkFrames);
        cpuNs.push_back((cpu1 - cpu0) / kChunkFrames);
    }
    // Keeps the output alive.
    volatile float sink = outL[kBlock - 1] + outR[kBlock - 1];
    (void)sink;
    // Wall time first, then CPU time. Each median is taken on its own, so the two may come from
    // different chunks.
    std::printf("%.2f %.2f\n", median(wallNs), median(cpuNs));
    return 0;
}

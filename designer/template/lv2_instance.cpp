#include "designer/template/lv2_instance.h"

#include "core/document/strings.h"
#include "designer/template/bundle_design.h"
#include "designer/template/lv2_atoms.h"
#include "designer/template/lv2_song.h"
#include "designer/template/resident_code.h"

namespace zul::plugin {
namespace {

namespace fs = std::filesystem;

// Blocks the engine is readied for when the host names no maximum; longer
// blocks are sliced by the engine.
constexpr unsigned kDefaultBlock = 4096;

std::string uriOf(const Json& design) {
    return pluginUri(dstr(design, "manufacturer"), dstr(design, "subtype"));
}

// A switch port's state; `current` when the port holds no number.
bool switchOf(const float* port, bool current) {
    if (!port) return current;
    const float v = *port;
    if (v >= 0.5f) return true;
    if (v < 0.5f) return false;
    return current;  // NaN
}

}  // namespace

std::string bundleUri(const fs::path& bundle) {
    try {
        const auto design = readBundleDesign(bundle);
        return design ? uriOf(*design) : std::string();
    } catch (...) {
        return {};
    }
}

std::unique_ptr<Lv2Instance> Lv2Instance::create(const fs::path& bundle, const std::string& uri, double sampleRate,
                                                 unsigned maxBlock, const LV2_URID_Map* map) noexcept {
    try {
        const auto design = readBundleDesign(bundle);
        if (!design || uriOf(*design) != uri) return nullptr;
        auto instance = std::make_unique<Lv2Instance>();
        instance->effect_ = Effect::fromDesign(*design);
        if (maxBlock == 0 || maxBlock > Engine::kMaxBlock) maxBlock = kDefaultBlock;
        if (!instance->effect_->prepare(sampleRate, maxBlock, 2)) return nullptr;
        const auto& params = instance->effect_->params();
        instance->ports_ = portMapOf(*design, params);
        instance->values_.reserve(params.size());
        for (const FlatParam& p : params) {
            instance->values_.push_back(p.def);
            instance->meter_.push_back(p.isMeter ? 1 : 0);
        }
        instance->params_.assign(instance->ports_.table.size(), nullptr);
        instance->urids_ = Lv2Urids::of(map);
        if (instance->urids_.mapped()) lv2_atom_forge_init(&instance->forge_, const_cast<LV2_URID_Map*>(map));
        instance->session_ = std::make_unique<Lv2Session>(instance->urids_);
        return instance;
    } catch (...) {
        return nullptr;
    }
}

void Lv2Instance::connect(unsigned port, void* data) noexcept {
    auto* f = static_cast<float*>(data);
    switch (port) {
    case kPortInL: in_[0] = f; return;
    case kPortInR: in_[1] = f; return;
    case kPortOutL: out_[0] = f; return;
    case kPortOutR: out_[1] = f; return;
    case kPortLatency: latency_ = f; return;
    case kPortControl: control_ = static_cast<const LV2_Atom_Sequence*>(data); return;
    case kPortNotify: notify_ = static_cast<LV2_Atom_Sequence*>(data); return;
    case kPortEnabled: enabled_ = f; return;
    case kPortFreewheel: freewheel_ = f; return;
    default:
        if (port >= kFirstParamPort && port - kFirstParamPort < params_.size()) params_[port - kFirstParamPort] = f;
    }
}

void Lv2Instance::activate() noexcept {
    // The bypass the host asks for holds from the first frame, without a
    // fade, and the modules start at the values on the control ports.
    readControls();
    readSwitches();
    effect_->reset(values_.data());
    // The engine has forgotten the song: the next position, even one the
    // host sent before, tells it again (the tempo stays).
    const double bpm = song_.bpm;
    song_ = Transport{};
    song_.bpm = bpm;
    // The engine's memory was written when it was prepared; the code that
    // runs it comes in now.
    makeCodeResident();
}

void Lv2Instance::readControls() noexcept {
    const auto& params = effect_->params();
    for (std::size_t k = 0; k < params_.size(); ++k) {
        const int entry = ports_.entryOfPort[k];
        if (entry < 0 || !params_[k]) continue;
        const auto e = static_cast<std::size_t>(entry);
        if (!meter_[e]) values_[e] = params[e].sanitize(*params_[k]);
    }
}

void Lv2Instance::readSwitches() noexcept {
    const bool bypassed = !switchOf(enabled_, !bypassed_);
    if (bypassed != bypassed_) {
        bypassed_ = bypassed;
        effect_->setBypassed(bypassed);
    }
    const bool offline = switchOf(freewheel_, offline_);
    if (offline != offline_) {
        offline_ = offline;
        effect_->setOffline(offline);
    }
}

void Lv2Instance::process(unsigned from, unsigned to) noexcept {
    if (to <= from) return;
    const float* in[2] = {in_[0] + from, in_[1] + from};
    float* out[2] = {out_[0] + from, out_[1] + from};
    effect_->process(in, out, to - from, values_.data());
}

bool Lv2Instance::newPosition(const LV2_Atom_Event& event, Transport& song) const noexcept {
    const LV2_Atom_Object* object = asObject(&event.body, urids_);
    if (!object || !readPosition(object, urids_, song_, song)) return false;
    if (song.bpm == 0.0) song.bpm = song_.bpm;  // no tempo named: the last one holds
    return !samePosition(song, song_);
}

void Lv2Instance::handle(const LV2_Atom_Event& event) noexcept {
    const LV2_Atom_Object* object = asObject(&event.body, urids_);
    if (!object) return;
    Transport song;
    if (readPosition(object, urids_, song_, song)) return;  // taken by run() when it says something new
    session_->receive(object);
}

void Lv2Instance::beginNotify() noexcept {
    notifying_ = false;
    if (!notify_ || !urids_.mapped()) return;
    // The host sets the buffer's capacity as its size before each run.
    const std::uint32_t capacity = notify_->atom.size + static_cast<std::uint32_t>(sizeof(LV2_Atom));
    if (notify_->atom.size < sizeof(LV2_Atom_Sequence_Body)) return;
    lv2_atom_forge_set_buffer(&forge_, reinterpret_cast<std::uint8_t*>(notify_), capacity);
    notifying_ = lv2_atom_forge_sequence_head(&forge_, &notifyFrame_, 0) != 0;
}

void Lv2Instance::endNotify() noexcept {
    if (!notifying_) return;
    session_->notify(forge_, 0);
    lv2_atom_forge_pop(&forge_, &notifyFrame_);
    notifying_ = false;
}

void Lv2Instance::run(unsigned frames) noexcept {
    readControls();
    readSwitches();
    beginNotify();
    const bool audio = in_[0] && in_[1] && out_[0] && out_[1];
    unsigned done = 0;
    if (control_ && urids_.mapped() && control_->atom.type == urids_.atomSequence) {
        const bool inFrames = control_->body.unit != urids_.atomBeatTime;
        forEachEvent(control_, realigned_, [&](const LV2_Atom_Event& event) {
            // Only a position that says something new splits the block:
            // events past the block take effect at its end, earlier ones
            // than the last at the point already reached. The rest (the
            // panel's messages, a position repeated) change no sample.
            Transport song;
            if (!newPosition(event, song)) {
                handle(event);
                return;
            }
            std::int64_t at = inFrames ? event.time.frames : 0;
            if (at > static_cast<std::int64_t>(frames)) at = frames;
            if (at > static_cast<std::int64_t>(done)) {
                if (audio) process(done, static_cast<unsigned>(at));
                done = static_cast<unsigned>(at);
            }
            song_ = song;
            effect_->setTransport(song);
        });
    }
    if (audio) {
        process(done, frames);
        for (std::size_t k = 0; k < params_.size(); ++k) {
            const int entry = ports_.entryOfPort[k];
            if (entry >= 0 && params_[k] && meter_[static_cast<std::size_t>(entry)])
                *params_[k] = values_[static_cast<std::size_t>(entry)];
        }
    }
    endNotify();
    if (latency_) *latency_ = static_cast<float>(effect_->latencyFrames());
}

LV2_State_Status Lv2Instance::save(LV2_State_Store_Function store, LV2_State_Handle handle) const {
    return session_->save(store, handle);
}

LV2_State_Status Lv2Instance::restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle) noexcept {
    return session_->restore(retrieve, handle);
}

}  // namespace zul::plugin

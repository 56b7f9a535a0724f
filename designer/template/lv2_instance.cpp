#include "designer/template/lv2_instance.h"

#include "core/document/design_io.h"
#include "core/document/strings.h"

namespace zul::plugin {
namespace {

namespace fs = std::filesystem;

// Blocks the engine is readied for when the host names no maximum; longer
// blocks are sliced by the engine.
constexpr unsigned kDefaultBlock = 4096;

fs::path designOf(const fs::path& bundle) {
    return bundle / "Contents" / "Resources" / "design.json";
}

std::string uriOf(const Json& design) {
    return pluginUri(dstr(design, "manufacturer"), dstr(design, "subtype"));
}

}  // namespace

std::string bundleUri(const fs::path& bundle) {
    try {
        const auto design = loadDesign(designOf(bundle));
        return design ? uriOf(*design) : std::string();
    } catch (...) {
        return {};
    }
}

std::unique_ptr<Lv2Instance> Lv2Instance::create(const fs::path& bundle, const std::string& uri, double sampleRate,
                                                 unsigned maxBlock) noexcept {
    try {
        const auto design = loadDesign(designOf(bundle));
        if (!design || uriOf(*design) != uri) return nullptr;
        auto instance = std::make_unique<Lv2Instance>();
        instance->effect_ = Effect::fromDesign(*design);
        if (maxBlock == 0 || maxBlock > Engine::kMaxBlock) maxBlock = kDefaultBlock;
        if (!instance->effect_->prepare(sampleRate, maxBlock, 2)) return nullptr;
        const auto& params = instance->effect_->params();
        instance->values_.reserve(params.size());
        for (const FlatParam& p : params) {
            instance->values_.push_back(p.def);
            instance->meter_.push_back(p.isMeter ? 1 : 0);
        }
        instance->ports_.assign(params.size(), nullptr);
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
    default:
        if (port >= kFirstPort && port - kFirstPort < ports_.size()) ports_[port - kFirstPort] = f;
    }
}

void Lv2Instance::activate() noexcept {
    effect_->reset();
}

void Lv2Instance::run(unsigned frames) noexcept {
    const auto& params = effect_->params();
    const std::size_t count = values_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!meter_[i] && ports_[i]) values_[i] = params[i].sanitize(*ports_[i]);
    }
    if (frames > 0 && in_[0] && in_[1] && out_[0] && out_[1]) {
        effect_->process(in_, out_, frames, values_.data());
        for (std::size_t i = 0; i < count; ++i) {
            if (meter_[i] && ports_[i]) *ports_[i] = values_[i];
        }
    }
    if (latency_) *latency_ = static_cast<float>(effect_->latencyFrames());
}

}  // namespace zul::plugin

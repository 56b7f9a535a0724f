// ZULFactory, the one symbol the executable exports, and the C calls behind
// it. The executable is linked with every other symbol local, so plug-ins
// loaded side by side in one host never bind to each other's code.
#include <cctype>
#include <typeinfo>

#include "core/panel/ZULPanel.h"
#include "designer/template/effect.h"
#include "designer/template/executable_path.h"
#include "designer/template/zul_effect.h"

struct ZULEffect {
    std::unique_ptr<zul::plugin::Effect> effect;
};

namespace {

// The panel class's name from its type information, where the export wrote
// the plug-in's tag over the placeholder, so that the panel types of two
// plug-ins in one process never compare equal. A global class's mangled name
// is its length in digits followed by the name.
const char* panelClassName() {
    const char* name = typeid(ZULPanel).name();
    while (std::isdigit(static_cast<unsigned char>(*name))) ++name;
    return name;
}

ZULEffect* create() {
    try {
        const std::filesystem::path executable = zul::plugin::executablePath();
        if (executable.empty()) return nullptr;
        auto effect = zul::plugin::Effect::fromBundle(zul::plugin::bundleOfExecutable(executable));
        if (!effect) return nullptr;
        return new ZULEffect{std::move(effect)};
    } catch (...) {
        return nullptr;
    }
}

int prepare(ZULEffect* fx, double sampleRate, uint32_t maxFrames, uint32_t channels) {
    if (fx == nullptr) return 0;
    try {
        return fx->effect->prepare(sampleRate, maxFrames, channels) ? 1 : 0;
    } catch (...) {
        return 0;  // out of memory: the effect stays unprepared
    }
}

void process(ZULEffect* fx, const float* const* in, float* const* out, uint32_t frames) {
    if (fx != nullptr) fx->effect->process(in, out, frames);
}

void destroy(ZULEffect* fx) {
    delete fx;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const ZULEffectInterface* ZULFactory(void) {
    static const ZULEffectInterface api{
        ZUL_EFFECT_INTERFACE_VERSION, panelClassName(), create, prepare, process, destroy};
    return &api;
}

// lv2_descriptor, the LV2 face of the executable: the one plug-in of the
// bundle the executable lies in, under the URI its design's codes give.
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cstring>
#include <string>

#include "designer/template/executable_path.h"
#include "designer/template/lv2_instance.h"

namespace {

using zul::plugin::Lv2Instance;

const void* featureData(const LV2_Feature* const* features, const char* uri) {
    for (auto f = features; f && *f; ++f)
        if ((*f)->URI && std::strcmp((*f)->URI, uri) == 0) return (*f)->data;
    return nullptr;
}

// The largest block the host announces through the options feature
// (bufsz:maxBlockLength, an atom:Int); 0 when it names none.
unsigned maxBlockOf(const LV2_URID_Map* map, const LV2_Feature* const* features) {
    const auto* options = static_cast<const LV2_Options_Option*>(featureData(features, LV2_OPTIONS__options));
    if (!map || !options) return 0;
    const LV2_URID maxLength = map->map(map->handle, LV2_BUF_SIZE__maxBlockLength);
    const LV2_URID intType = map->map(map->handle, "http://lv2plug.in/ns/ext/atom#Int");
    for (auto o = options; o->key != 0; ++o) {
        if (o->key == maxLength && o->type == intType && o->size == sizeof(int32_t) && o->value) {
            const int32_t value = *static_cast<const int32_t*>(o->value);
            return value > 0 ? static_cast<unsigned>(value) : 0;
        }
    }
    return 0;
}

LV2_Handle instantiate(const LV2_Descriptor* descriptor, double rate, const char* bundlePath,
                       const LV2_Feature* const* features) {
    if (!bundlePath) return nullptr;
    const auto* map = static_cast<const LV2_URID_Map*>(featureData(features, LV2_URID__map));
    if (map && !map->map) map = nullptr;
    auto instance = Lv2Instance::create(bundlePath, descriptor->URI, rate, maxBlockOf(map, features), map);
    return instance.release();
}

void connectPort(LV2_Handle handle, uint32_t port, void* data) {
    static_cast<Lv2Instance*>(handle)->connect(port, data);
}

void activate(LV2_Handle handle) {
    static_cast<Lv2Instance*>(handle)->activate();
}

void run(LV2_Handle handle, uint32_t frames) {
    static_cast<Lv2Instance*>(handle)->run(frames);
}

void deactivate(LV2_Handle) {}

void cleanup(LV2_Handle handle) {
    delete static_cast<Lv2Instance*>(handle);
}

LV2_State_Status save(LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state, uint32_t,
                      const LV2_Feature* const*) {
    try {
        return static_cast<const Lv2Instance*>(handle)->save(store, state);
    } catch (...) {
        return LV2_STATE_ERR_UNKNOWN;
    }
}

LV2_State_Status restore(LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle state, uint32_t,
                         const LV2_Feature* const*) {
    return static_cast<Lv2Instance*>(handle)->restore(retrieve, state);
}

const void* extensionData(const char* uri) {
    static const LV2_State_Interface state{save, restore};
    if (uri && std::strcmp(uri, LV2_STATE__interface) == 0) return &state;
    return nullptr;
}

// The plug-in's URI, read once from the design of the bundle this executable
// lies in; empty when that cannot be read (the executable then offers no
// plug-in). Its storage goes with the executable when a host unloads it.
const std::string& ownUri() {
    static const std::string uri = [] {
        const auto executable = zul::plugin::executablePath();
        return executable.empty() ? std::string()
                                  : zul::plugin::bundleUri(zul::plugin::bundleOfExecutable(executable));
    }();
    return uri;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const LV2_Descriptor* lv2_descriptor(uint32_t index) {
    if (index != 0 || ownUri().empty()) return nullptr;
    static const LV2_Descriptor descriptor{ownUri().c_str(), instantiate, connectPort, activate,
                                           run,              deactivate,  cleanup,     extensionData};
    return &descriptor;
}

/*
 * Builds parameter definitions in layers: knob fills the common fields, and the other builders add
 * labels or a flag.
 */
#include "core/engine/hosted_kit.h"

#include <utility>

namespace zul::hosting {

stub::ParamDef knob(const char* name, float min, float max, float def, std::uint32_t unit) {
    stub::ParamDef d;
    d.name = name;
    d.min = min;
    d.max = max;
    d.def = def;
    d.unit = unit;
    return d;
}

stub::ParamDef choice(const char* name, std::vector<const char*> labels, float def) {
    // Three labels give the range 0 to 2; the count is read before the labels are moved away.
    stub::ParamDef d = knob(name, 0.0f, float(labels.size()) - 1.0f, def, unit::kIndexed);
    d.labels = std::move(labels);
    return d;
}

stub::ParamDef meter(const char* name, float min, float max, float def, std::uint32_t unit) {
    stub::ParamDef d = knob(name, min, max, def, unit);
    d.isMeter = true;
    return d;
}

// Taking and returning a value lets these wrappers nest around any builder.
stub::ParamDef noPreset(stub::ParamDef def) {
    def.noPreset = true;
    return def;
}

stub::ParamDef noKnob(stub::ParamDef def) {
    def.noKnob = true;
    return def;
}

std::vector<stub::AUChannelInfo> monoAndStereo() {
    return {{1, 1}, {2, 2}};
}

}  // namespace zul::hosting

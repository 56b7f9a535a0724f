/*
 * Builds the parameter and channel-layout records of a compressor module. The choice, METER and
 * meter builders all go through knob and then set only what differs, so a field added to knob
 * reaches every kind.
 */
#include "core/modules/dynamics/comp_frame.h"

#include <utility>

namespace qor::dyn {

zulstub::ParamDef knob(const char* name, float min, float max, float def, std::uint32_t unit) {
    zulstub::ParamDef d;
    d.name = name;
    d.min = min;
    d.max = max;
    d.def = def;
    d.unit = unit;
    return d;
}

zulstub::ParamDef choice(const char* name, std::vector<const char*> labels, float def) {
    // The count is read before the labels are moved; three labels give the range 0 to 2.
    zulstub::ParamDef d = knob(name, 0.0f, float(labels.size()) - 1.0f, def, zulstub::kAudioUnitParameterUnit_Indexed);
    d.labels = std::move(labels);
    return d;
}

zulstub::ParamDef meterChoice(std::vector<const char*> labels) {
    zulstub::ParamDef d = choice("METER", std::move(labels), 0.0f);
    d.noPreset = true;
    return d;
}

zulstub::ParamDef meter(const char* name, float min, float max, float def) {
    zulstub::ParamDef d = knob(name, min, max, def, zulstub::kAudioUnitParameterUnit_Decibels);
    d.isMeter = true;
    return d;
}

std::vector<zulstub::AUChannelInfo> monoAndStereo() {
    return {{1, 1}, {2, 2}};
}

}  // namespace qor::dyn

/*
 * Takes over a module's definitions and starts each parameter at its default.
 */
#include "core/engine/audio_unit_base.h"

#include <utility>

namespace zul::stub {

// values is sized from the member paramDefs, declared before it, since defs is already moved from.
AudioUnitBase::AudioUnitBase(ComponentInstanceRecord* inst, const AudioComponentDescription& desc,
                             std::vector<ParamDef> defs, std::vector<PresetDef> presets,
                             std::vector<AUChannelInfo> /*channelInfos*/)
    : instance(inst), description(desc), paramDefs(std::move(defs)), presetDefs(std::move(presets)),
      values(paramDefs.size()) {
    for (std::size_t i = 0; i < paramDefs.size(); ++i) values[i].store(paramDefs[i].def);
}

}  // namespace zul::stub

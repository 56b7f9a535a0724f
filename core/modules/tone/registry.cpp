#include "core/modules/registry.h"

#include <vector>

#include "core/engine/hosted.h"
#include "core/modules/tone/band_eq.h"
#include "core/modules/tone/cut_filter.h"
#include "core/modules/tone/drive_pro.h"
#include "core/modules/tone/eq_channel.h"
#include "core/modules/tone/enhancers.h"
#include "core/modules/tone/formant_comb.h"
#include "core/modules/tone/ladder.h"
#include "core/modules/tone/eq_master.h"
#include "core/modules/tone/drive_pedal.h"
#include "core/modules/tone/preamp.h"
#include "core/modules/tone/eq_program.h"
#include "core/modules/tone/sat_clipper.h"
#include "core/modules/tone/saturators.h"
#include "core/modules/tone/enh_exciter.h"
#include "core/modules/tone/sonic_enhancer.h"
#include "core/modules/tone/spectrum_eq.h"
#include "core/modules/tone/filter_svf.h"
#include "core/modules/tone/sat_tape.h"

namespace zul {

// One row per module type of this family, in the catalogue's table order.
std::span<const FactoryRow> toneFactories() {
    static const std::vector<FactoryRow> rows = {
        {"EQ_1BAND", mk<nat::EQ>(nat::EQ::Kind(0))},
        {"EQ_3BAND", mk<nat::EQ>(nat::EQ::Kind(1))},
        {"EQ_5BAND", mk<nat::EQ>(nat::EQ::Kind(2))},
        {"EQ_8BAND", mk<nat::EQ>(nat::EQ::Kind(3))},
        {"EQ_TILT", mk<nat::EQ>(nat::EQ::Kind(4))},
        {"EQ_PROGRAM", hosted<zulm_pultqor::Pultqor>},
        {"EQ_CHANNEL", hosted<zulm_dynqor::Dynqor>},
        {"EQ_MASTER", hosted<zulm_mastqor::Mastqor>},
        {"EQ_SPECTRUM", mk<nat::SpectrumEQ>()},
        {"FILTER", mk<detail::Filter>()},
        {"FILTER_LADDER", mk<nat::LadderPro>()},
        {"FILTER_MULTI", mk<nat::Multimode>()},
        {"FILTER_AUTO", mk<nat::AutoFilter>()},
        {"FILTER_WAH", mk<nat::AutoWah>()},
        {"FILTER_FORMANT", mk<nat::Formant>()},
        {"FILTER_COMB", mk<nat::Comb>()},
        {"PRE_TUBE", mk<nat::Preamp>(nat::Preamp::Model(0))},
        {"PRE_IRON", mk<nat::Preamp>(nat::Preamp::Model(1))},
        {"PRE_CONSOLE", mk<nat::Preamp>(nat::Preamp::Model(2))},
        {"PRE_GERMANIUM", mk<nat::Preamp>(nat::Preamp::Model(3))},
        {"PRE_FET", mk<nat::Preamp>(nat::Preamp::Model(4))},
        {"SAT_TAPE", hosted<zulm_tapqor::Tapqor>},
        {"SAT_WARM", mk<nat::WarmSat>()},
        {"SAT_HARMONICS", mk<nat::Harmonics>()},
        {"SAT_LOFI", mk<nat::LoFi>()},
        {"SAT_CLIPPER", hosted<zulm_qorpper::Qorpper>},
        {"DRV_GREEN", mk<nat::DrivePro>(nat::DrivePro::Model(0))},
        {"DRV_BLUES", mk<nat::Pedal>(nat::Pedal::Model(1))},
        {"DRV_CRUNCH", mk<nat::Pedal>(nat::Pedal::Model(2))},
        {"DRV_BRIT", mk<nat::Pedal>(nat::Pedal::Model(3))},
        {"DRV_DIST", mk<nat::DrivePro>(nat::DrivePro::Model(1))},
        {"DRV_METAL", mk<nat::Pedal>(nat::Pedal::Model(5))},
        {"DRV_SIFUZZ", mk<nat::Pedal>(nat::Pedal::Model(6))},
        {"DRV_GEFUZZ", mk<nat::Pedal>(nat::Pedal::Model(7))},
        {"DRV_OCTAVE", mk<nat::Pedal>(nat::Pedal::Model(8))},
        {"DRV_FOLD", mk<nat::Pedal>(nat::Pedal::Model(9))},
        {"ENH_PUSHER", mk<nat::Pusher>()},
        {"ENH_SONIC", mk<nat::SonicEnhancer>()},
        {"ENH_BOOMER", mk<nat::Boomer>()},
        {"ENH_AIR", mk<nat::Air>()},
        {"ENH_FOCUS", mk<nat::Focus>()},
        {"ENH_EXCITER", hosted<zulm_satqor::Satqor>},
    };
    return rows;
}

}  // namespace zul

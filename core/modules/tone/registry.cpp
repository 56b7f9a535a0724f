/*
 * Pairs the name of each tone module type with the maker that builds it, and hands the whole table
 * out as a read-only view. Rows use mk, with constructor arguments where one class covers several
 * types, as with the five preamps, or hosted with a class alone. A new type needs its header
 * included here and a row in the table.
 */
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
    // Built on the first call and kept until the program ends; if several threads make that first
    // call, one builds the table while the others wait. The numbers in the casts must keep step
    // with the enums they name: Preamp::Model(3) is Germanium, and reordering that enum would
    // silently change what PRE_GERMANIUM builds. The Pedal numbers follow the place in the DRV_
    // group and skip 0 and 4, because DRV_GREEN and DRV_DIST come from DrivePro, as its models 0
    // and 1.
    static const std::vector<FactoryRow> rows = {
        {"EQ_1BAND", mk<modules::EQ>(modules::EQ::Kind(0))},
        {"EQ_3BAND", mk<modules::EQ>(modules::EQ::Kind(1))},
        {"EQ_5BAND", mk<modules::EQ>(modules::EQ::Kind(2))},
        {"EQ_8BAND", mk<modules::EQ>(modules::EQ::Kind(3))},
        {"EQ_TILT", mk<modules::EQ>(modules::EQ::Kind(4))},
        {"EQ_PROGRAM", hosted<modules::eq_program::Pultqor>},
        {"EQ_CHANNEL", hosted<modules::eq_channel::Dynqor>},
        {"EQ_MASTER", hosted<modules::eq_master::Mastqor>},
        {"EQ_SPECTRUM", mk<modules::SpectrumEQ>()},
        {"FILTER", mk<modules::detail::Filter>()},
        {"FILTER_LADDER", mk<modules::LadderPro>()},
        {"FILTER_MULTI", mk<modules::Multimode>()},
        {"FILTER_AUTO", mk<modules::AutoFilter>()},
        {"FILTER_WAH", mk<modules::AutoWah>()},
        {"FILTER_FORMANT", mk<modules::Formant>()},
        {"FILTER_COMB", mk<modules::Comb>()},
        {"PRE_TUBE", mk<modules::Preamp>(modules::Preamp::Model(0))},
        {"PRE_IRON", mk<modules::Preamp>(modules::Preamp::Model(1))},
        {"PRE_CONSOLE", mk<modules::Preamp>(modules::Preamp::Model(2))},
        {"PRE_GERMANIUM", mk<modules::Preamp>(modules::Preamp::Model(3))},
        {"PRE_FET", mk<modules::Preamp>(modules::Preamp::Model(4))},
        {"SAT_TAPE", hosted<modules::sat_tape::Tapqor>},
        {"SAT_WARM", mk<modules::WarmSat>()},
        {"SAT_HARMONICS", mk<modules::Harmonics>()},
        {"SAT_LOFI", mk<modules::LoFi>()},
        {"SAT_CLIPPER", hosted<modules::sat_clipper::Qorpper>},
        {"DRV_GREEN", mk<modules::DrivePro>(modules::DrivePro::Model(0))},
        {"DRV_BLUES", mk<modules::Pedal>(modules::Pedal::Model(1))},
        {"DRV_CRUNCH", mk<modules::Pedal>(modules::Pedal::Model(2))},
        {"DRV_BRIT", mk<modules::Pedal>(modules::Pedal::Model(3))},
        {"DRV_DIST", mk<modules::DrivePro>(modules::DrivePro::Model(1))},
        {"DRV_METAL", mk<modules::Pedal>(modules::Pedal::Model(5))},
        {"DRV_SIFUZZ", mk<modules::Pedal>(modules::Pedal::Model(6))},
        {"DRV_GEFUZZ", mk<modules::Pedal>(modules::Pedal::Model(7))},
        {"DRV_OCTAVE", mk<modules::Pedal>(modules::Pedal::Model(8))},
        {"DRV_FOLD", mk<modules::Pedal>(modules::Pedal::Model(9))},
        {"ENH_PUSHER", mk<modules::Pusher>()},
        {"ENH_SONIC", mk<modules::SonicEnhancer>()},
        {"ENH_BOOMER", mk<modules::Boomer>()},
        {"ENH_AIR", mk<modules::Air>()},
        {"ENH_FOCUS", mk<modules::Focus>()},
        {"ENH_EXCITER", hosted<modules::enh_exciter::Satqor>},
    };
    // The returned span points into the static vector and owns nothing, so rows must not become a
    // plain local.
    return rows;
}

}  // namespace zul

#include "core/modules/registry.h"

#include <vector>

#include "core/engine/hosted.h"
#include "core/modules/dynamics/comp_punch.h"
#include "core/modules/dynamics/comp_bus.h"
#include "core/modules/dynamics/comp_vca.h"
#include "core/modules/dynamics/deesser.h"
#include "core/modules/dynamics/limit_tube.h"
#include "core/modules/dynamics/comp_fet.h"
#include "core/modules/dynamics/gate.h"
#include "core/modules/dynamics/mst_limiter.h"
#include "core/modules/dynamics/loudness_meter.h"
#include "core/modules/dynamics/comp_opto.h"
#include "core/modules/dynamics/mst_oneknob.h"
#include "core/modules/dynamics/sidechain_pump.h"
#include "core/modules/dynamics/transient.h"
#include "core/modules/dynamics/comp_tube.h"
#include "core/modules/dynamics/comp_varimu.h"

namespace zul {

// One row per module type of this family, in the catalogue's table order.
std::span<const FactoryRow> dynamicsFactories() {
    static const std::vector<FactoryRow> rows = {
        {"COMP_FET", hosted<zulm_fetqor::Fetqor>},
        {"COMP_OPTO", hosted<zulm_optqor::Optqor>},
        {"COMP_BUS", hosted<zulm_busqor::Busqor>},
        {"COMP_VARIMU", hosted<zulm_variqor::Variqor>},
        {"COMP_PUNCH", hosted<zulm_apqor::Apqor>},
        {"COMP_VCA", hosted<zulm_dbqor::Dbqor>},
        {"COMP_TUBE", hosted<zulm_tubqor::Tubqor>},
        {"LIMIT_TUBE", hosted<zulm_fairqor::Fairqor>},
        {"GATE", mk<nat::Gate>()},
        {"TRANSIENT", mk<nat::Transient>()},
        {"DYN_PUMP", mk<nat::SidechainPump>()},
        {"DEESSER", mk<nat::DeEsserPro>()},
        {"MST_LIMITER", hosted<zulm_limqor::Limqor>},
        {"MST_LOUDNESS", mk<nat::LoudnessMeter>()},
        {"MST_ONEKNOB", hosted<zulm_qor1::Qor1>},
    };
    return rows;
}

}  // namespace zul

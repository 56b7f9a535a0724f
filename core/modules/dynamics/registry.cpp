/*
 * Builds the table that pairs each dynamics type string with the factory for its module. Some rows
 * name a hosted template instance without calling it, while the others store what mk returns when
 * it is called during the table's construction.
 */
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
    // The function-local static is filled on the first call, once even if several threads arrive
    // together, and outlives the call, which the returned span depends on.
    static const std::vector<FactoryRow> rows = {
        {"COMP_FET", hosted<modules::comp_fet::Fetqor>},
        {"COMP_OPTO", hosted<modules::comp_opto::Optqor>},
        {"COMP_BUS", hosted<modules::comp_bus::Busqor>},
        {"COMP_VARIMU", hosted<modules::comp_varimu::Variqor>},
        {"COMP_PUNCH", hosted<modules::comp_punch::Apqor>},
        {"COMP_VCA", hosted<modules::comp_vca::Dbqor>},
        {"COMP_TUBE", hosted<modules::comp_tube::Tubqor>},
        {"LIMIT_TUBE", hosted<modules::limit_tube::Fairqor>},
        {"GATE", mk<modules::Gate>()},
        {"TRANSIENT", mk<modules::Transient>()},
        {"DYN_PUMP", mk<modules::SidechainPump>()},
        {"DEESSER", mk<modules::DeEsserPro>()},
        {"MST_LIMITER", hosted<modules::mst_limiter::Limqor>},
        {"MST_LOUDNESS", mk<modules::LoudnessMeter>()},
        {"MST_ONEKNOB", hosted<modules::mst_oneknob::Qor1>},
    };
    // The span views the vector's storage without copying rows, so the table must stay unchanged
    // after construction.
    return rows;
}

}  // namespace zul

#include "core/modules/registry.h"

#include <vector>

#include "core/engine/hosted.h"
#include "core/modules/space/mid_side.h"
#include "core/modules/space/revqor.h"
#include "core/modules/space/utility.h"
#include "core/modules/space/verb.h"
#include "core/modules/space/verb_pro.h"
#include "core/modules/space/wideners.h"

namespace zul {

// One row per module type of this family, in the catalogue's table order.
std::span<const FactoryRow> spaceFactories() {
    static const std::vector<FactoryRow> rows = {
        {"ST_MIDSIDE", mk<nat::MidSide>()},
        {"ST_WIDE", mk<nat::WidenerPro>()},
        {"ST_SURROUND", mk<nat::Surround>()},
        {"ST_DOUBLER", mk<nat::StereoDoubler>()},
        {"UTILITY", makeUtility},
        {"REV_PLATE", hosted<zulm_revqor::Revqor>},
        {"REV_ROOM", mk<nat::VerbPro>(nat::VerbPro::Model(0))},
        {"REV_HALL", mk<nat::VerbPro>(nat::VerbPro::Model(1))},
        {"REV_CHAMBER", mk<nat::Verb>(nat::Verb::Model(2))},
        {"REV_CATHEDRAL", mk<nat::Verb>(nat::Verb::Model(3))},
        {"REV_AMBIENCE", mk<nat::Verb>(nat::Verb::Model(4))},
        {"REV_SPRING", mk<nat::Verb>(nat::Verb::Model(5))},
        {"REV_SHIMMER", mk<nat::Verb>(nat::Verb::Model(6))},
        {"REV_GATED", mk<nat::Verb>(nat::Verb::Model(7))},
    };
    return rows;
}

}  // namespace zul

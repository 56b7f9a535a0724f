#include "core/modules/registry.h"

#include <vector>

#include "core/engine/hosted.h"
#include "core/modules/space/revqor.h"

namespace zul {

// One row per module type of this family, in the catalogue's table order.
std::span<const FactoryRow> spaceFactories() {
    static const std::vector<FactoryRow> rows = {
        {"REV_PLATE", hosted<zulm_revqor::Revqor>},
    };
    return rows;
}

}  // namespace zul

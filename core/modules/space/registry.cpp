#include "core/modules/registry.h"

#include <vector>

namespace zul {

// One row per module type of this family, in the catalogue's table order.
std::span<const FactoryRow> spaceFactories() {
    static const std::vector<FactoryRow> rows = {
    };
    return rows;
}

}  // namespace zul

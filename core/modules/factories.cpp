#include "core/modules/factories.h"

#include <string>

#include "core/document/catalogue.h"
#include "core/modules/registry.h"

namespace zul {

std::unique_ptr<Module> makeModule(std::string_view key) {
    const std::string resolved = resolveKey(key);
    for (const auto family : {dynamicsFactories, toneFactories, spaceFactories})
        for (const FactoryRow& row : family())
            if (row.key == resolved) return row.make();
    return nullptr;
}

}  // namespace zul

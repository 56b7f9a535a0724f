#include "core/modules/factories.h"

#include <exception>
#include <string>

#include "core/document/catalogue.h"
#include "core/modules/registry.h"

namespace zul {

std::unique_ptr<Module> makeModule(std::string_view key) {
    const std::string resolved = resolveKey(key);
    for (const auto family : {dynamicsFactories, toneFactories, spaceFactories})
        for (const FactoryRow& row : family())
            if (row.key == resolved) {
                // Construction fails only when memory runs out; the engine then skips the slot.
                try {
                    return row.make();
                } catch (const std::exception&) {
                    return nullptr;
                }
            }
    return nullptr;
}

}  // namespace zul

#pragma once
// The catalogue's factories, one table per module family. Each family folder
// owns its table (registry.cpp there); `zul::makeModule` searches all three.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "core/engine/module.h"

namespace zul {

struct FactoryRow {
    std::string_view key;  // module type key of the catalogue ("COMP_FET")
    ModuleFactory make;
};

// A factory for a native module class: the closure keeps copies of the
// constructor arguments and builds a new T from them on every call.
template <class T, class... Args>
ModuleFactory mk(Args... args) {
    return [=]() -> std::unique_ptr<Module> { return std::make_unique<T>(args...); };
}

std::span<const FactoryRow> dynamicsFactories();  // core/modules/dynamics/registry.cpp
std::span<const FactoryRow> toneFactories();      // core/modules/tone/registry.cpp
std::span<const FactoryRow> spaceFactories();     // core/modules/space/registry.cpp

}  // namespace zul

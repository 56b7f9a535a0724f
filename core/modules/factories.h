#pragma once
// Making a module for a catalogue key. The catalogue's rows (name, category,
// controls, look) live with the design document in core/document/catalogue.h;
// the factories live here, next to the module classes, one table per family
// (registry.h). The two halves meet only through the module type key, so the
// document and the designer's views never link DSP code, and the engine takes
// makeModule as an injected callable.
#include <memory>
#include <string_view>

#include "core/engine/module.h"

namespace zul {

// A new, independent module for the key (compared after resolveKey, exactly and
// case-sensitively); an empty owner when no factory exists for it or the
// module cannot be built (out of memory). Allocates: main thread only, never
// on the render thread.
std::unique_ptr<Module> makeModule(std::string_view key);

}  // namespace zul

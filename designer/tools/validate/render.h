#pragma once
// The load-and-render check of an installed component: the executable is
// loaded, the effect made through ZULFactory and a short test signal rendered
// through it; the output must be finite.
#include <filesystem>
#include <optional>

#include "designer/tools/validate/checks.h"

namespace zul::validate {

// Whether the file is a shared library this process could load: an ELF shared
// object of this machine's word size, byte order and architecture.
bool loadableHere(const std::filesystem::path& executable);

// Renders through "Contents/MacOS/ZUL" of the bundle; nullopt when that is no
// library loadable here (the check does not apply). Loads and runs the
// plug-in's code in this process.
std::optional<Problems> checkRender(const std::filesystem::path& bundle);

}  // namespace zul::validate

#pragma once
// The load-and-render check of an installed component: the executable is
// loaded, the effect made through ZULFactory and a short test signal rendered
// through it; the output must be finite. The plug-in's code runs in a child
// process, so that a crash or a hang in it is a failed check, not the
// validator's end.
#include <chrono>
#include <filesystem>
#include <string>

#include "designer/tools/validate/checks.h"

namespace zul::validate {

// How long the render may take before it counts as hung.
inline constexpr std::chrono::milliseconds kRenderTimeLimit{30000};

// Renders through "Contents/MacOS/ZUL" of the bundle, which checkExecutable
// has passed, in a child process, which must report that it finished.
Problems checkRender(const std::filesystem::path& bundle, std::chrono::milliseconds limit = kRenderTimeLimit);

// A limit as the reports say it: "30", "1.5".
std::string seconds(std::chrono::milliseconds limit);

}  // namespace zul::validate

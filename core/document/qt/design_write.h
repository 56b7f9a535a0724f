#pragma once
// Design files written to disk, atomically.
#include <filesystem>

#include "core/document/design.h"

namespace zul {

// Writes designText(design) atomically: into a temporary file in the same
// folder, renamed over path only when every byte is on disk. False on any
// failure (a full disk included), with an existing file at path left as it was.
bool writeDesignFile(const std::filesystem::path& path, const Json& design);

}  // namespace zul

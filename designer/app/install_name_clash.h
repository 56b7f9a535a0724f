#pragma once
// Which installed plug-in an install would clash with by name: another
// plug-in (another manufacturer/subtype code) whose bundle has the file name
// this design's export would take, or whose component carries the same name.
#include <filesystem>
#include <optional>

#include "core/document/design.h"

namespace app {

// The first clashing bundle among the top-level ".component" entries of
// `folder` (hidden entries skipped, in name order); none when there is none
// or the folder cannot be read. Bundles with the design's own code (its
// earlier exports) never clash. The design is not changed.
std::optional<std::filesystem::path> installNameClash(const zul::Json& design, const std::filesystem::path& folder);

}  // namespace app

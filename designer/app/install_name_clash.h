#pragma once
// Which installed plug-in an install would clash with by name: another
// plug-in (another manufacturer/subtype code) whose bundle has the file name
// this design's export would take, or whose component carries the same name.
#include <filesystem>
#include <optional>

#include "core/document/design.h"

namespace zul::designer {

// The first clashing bundle among the top-level bundle entries of `folder`
// ("*.lv2", and "*.component" of earlier versions; hidden entries skipped, in
// name order): a bundle of another maker has no codes and clashes by its file
// name alone. None when there is none
// or the folder cannot be read. Bundles exported from this same design
// document with its code (its earlier exports) never clash; a bundle with its
// code made from another document, or not by this designer, does. The design
// is not changed.
std::optional<std::filesystem::path> installNameClash(const zul::Json& design, const std::filesystem::path& folder);

}  // namespace zul::designer

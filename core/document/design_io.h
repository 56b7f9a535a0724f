#pragma once
// Opening design files: load, deep copy and migration of the old default
// identity. Opening a file is loadDesign, then deepMutable of the result, then
// migrateBrand on it.
#include <filesystem>
#include <optional>

#include "core/document/design.h"
#include "core/document/design_file.h"

namespace zul {

// The top-level dictionary of a design file; nullopt when the path is no
// regular file, cannot be read, is larger than kMaxDesignFileBytes, is not
// JSON, nests too deeply or holds no object at its top level. Never waits on a
// pipe, never reads a device, never throws. Only reads: a failed load leaves
// the file as it was.
std::optional<Json> loadDesign(const std::filesystem::path& path) noexcept;

}  // namespace zul

namespace zul {

// An independent copy of a design, exactly as writing it to a file and reading
// it back gives it (non-finite numbers left out, invalid UTF-8 replaced). Any
// value that is not a dictionary gives an empty dictionary. Never fails.
zul::Json deepMutable(const zul::Json& dict);

}  // namespace zul

// Upgrades the old default identity in place: "brand" "ZU ZUVIDE" becomes
// "KORVANDE" and "manufacturer" "Zeri" becomes "Kvnd" (exact, case-sensitive).
// Nothing else changes; a design that is no dictionary is left alone.
void migrateBrand(zul::Json& design);

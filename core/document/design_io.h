#pragma once
// Opening and naming design files: load, deep copy, migration of the old
// default identity, and the file name made from the plug-in name. Opening a
// file is loadDesign, then deepMutable of the result, then migrateBrand on it.
#include <QString>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "core/document/design.h"

namespace zul {

// Largest design file loadDesign accepts. Pictures are stored inside a design,
// capped at 1400 pixels on their longer side, so real files stay far below this.
inline constexpr std::uintmax_t kMaxDesignFileBytes = 64u << 20;

// The top-level dictionary of a design file; nullopt when the path is no
// regular file, cannot be read, is larger than kMaxDesignFileBytes, is not
// JSON, nests too deeply or holds no object at its top level. Only reads: a
// failed load leaves the file as it was.
std::optional<Json> loadDesign(const std::filesystem::path& path);

}  // namespace zul

namespace app {

// An independent copy of a design, exactly as writing it to a file and reading
// it back gives it (non-finite numbers left out, invalid UTF-8 replaced). Any
// value that is not a dictionary gives an empty dictionary. Never fails.
zul::Json deepMutable(const zul::Json& dict);

// A file name stem for a plug-in name: every UTF-16 unit below 0x20 and every
// "/", ":" and "\" becomes "-", space separators are trimmed from both ends,
// and an empty result becomes "MyEffect". Callers append ".zul" or ".component".
QString safeFileName(const QString& name);

}  // namespace app

// Upgrades the old default identity in place: "brand" "ZU ZUVIDE" becomes
// "KORVANDE" and "manufacturer" "Zeri" becomes "Kvnd" (exact, case-sensitive).
// Nothing else changes; a design that is no dictionary is left alone.
void migrateBrand(zul::Json& design);

#pragma once
// The design document as text and as a file: JSON, pretty-printed with sorted
// keys. The same text serves design files, the autosave, undo snapshots and
// the "design.json" of an exported plug-in. Nothing here throws.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/document/design.h"

namespace zul {

// Deepest nesting of containers a design may have; deeper text is refused.
// Real designs nest a handful of levels.
inline constexpr int kMaxDesignDepth = 256;

// The object a JSON text holds; nullopt when the text is no JSON (a number too
// large for a double, 1e999, included), its top level is no object, or it nests
// deeper than kMaxDesignDepth.
std::optional<Json> parseDesign(std::string_view text);

// Pretty-printed text with sorted keys. Non-finite numbers are left out (JSON
// cannot hold them; they would come back as null) and invalid UTF-8 in texts is
// replaced by U+FFFD, so the result always parses back.
std::string designText(const Json& design);

// parseDesign of a file's bytes; nullopt when it cannot be read.
std::optional<Json> readDesignFile(const std::filesystem::path& path);

// Writes designText(design) atomically: into a temporary file in the same
// folder, renamed over path only when every byte is on disk. False on any
// failure (a full disk included), with an existing file at path left as it was.
bool writeDesignFile(const std::filesystem::path& path, const Json& design);

}  // namespace zul

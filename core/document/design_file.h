#pragma once
// The design document as text and as a file: JSON, pretty-printed with sorted
// keys. The same text serves design files, the autosave, undo snapshots and
// the "design.json" of an exported plug-in. Files are read with plain system
// calls, so that an exported plug-in's DSP reads its design with nothing but
// the C and C++ runtimes. Nothing here throws.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/document/design.h"

namespace zul {

// Largest design file readDesignFile (and loadDesign) accepts. Pictures are
// stored inside a design, capped at 1400 pixels on their longer side, so real
// files stay far below this.
inline constexpr std::uintmax_t kMaxDesignFileBytes = 64u << 20;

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

// parseDesign of a file's bytes; nullopt when the path (a link followed) is no
// regular file, cannot be read or holds more than kMaxDesignFileBytes. A
// folder, pipe or device is refused from its status, before it is opened, so
// nothing waits on a pipe or reads a device endlessly; memory is bounded by
// the file's size. Only reads.
std::optional<Json> readDesignFile(const std::filesystem::path& path) noexcept;

}  // namespace zul

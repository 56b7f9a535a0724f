#pragma once
// The design an exported bundle carries, read by the DSP face with the
// document's own bounded reader (readDesignFile: plain system calls, so a
// host that loads and unloads the DSP face many times keeps no memory behind
// in the libraries it links).
#include <filesystem>
#include <optional>

#include "core/document/design.h"

namespace zul::plugin {

// "Contents/Resources/design.json" of the bundle (its top folder).
std::filesystem::path designFileOf(const std::filesystem::path& bundle);

// The design in that file; nullopt when it is not a regular file, cannot be
// read, is larger than kMaxDesignFileBytes or holds no design. Never blocks
// on a pipe; never throws.
std::optional<Json> readBundleDesign(const std::filesystem::path& bundle) noexcept;

}  // namespace zul::plugin

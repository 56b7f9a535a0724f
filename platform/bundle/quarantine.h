#pragma once
// The download quarantine mark, kept as an extended attribute of the user
// namespace. Exported bundles are cleared of it so that nothing asks the user
// to confirm running a plug-in the user built.
#include <filesystem>

namespace zul::bundle {

inline constexpr char kQuarantineAttribute[] = "user.com.apple.quarantine";

// Removes the attribute `name` from `root` and from every file, folder and
// link beneath it. Links are neither followed nor descended into; the call
// acts on the link itself. Errors (no such attribute, no permission, a file
// system without extended attributes) are ignored.
void removeAttributeTree(const std::filesystem::path& root, const char* name = kQuarantineAttribute);

}  // namespace zul::bundle

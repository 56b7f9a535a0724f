#pragma once
// Ad-hoc bundle signatures: a manifest of every file of a bundle, kept as an
// XML property list in "Contents/_CodeSignature/CodeResources". The manifest
// maps each regular file's path (relative to the bundle, "/"-separated) to its
// SHA-256 under "files", and each symbolic link's path to its target under
// "symlinks". The signature folder itself is not part of it. A link is only
// allowed where it leads to a place inside the bundle (not into the signature
// folder) through places inside it: what it reaches is then in the manifest
// under its own name, so nothing that the bundle's paths reach changes unseen.
// Files are read through no link.
#include <QVariantMap>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zul::bundle {

// "Contents/_CodeSignature" of the bundle.
std::filesystem::path signatureFolder(const std::filesystem::path& bundle);
// "Contents/_CodeSignature/CodeResources" of the bundle.
std::filesystem::path signatureFile(const std::filesystem::path& bundle);

// The most bytes the files of a bundle may hold together: far more than any
// plug-in's.
inline constexpr std::uintmax_t kMaxBundleBytes = std::uintmax_t{1} << 30;

// The manifest of the bundle as it is now; nullopt when it is no folder or
// holds something that cannot be read, more than kMaxBundleBytes, is neither file, folder nor link, or is
// a link that leads out of the bundle; *error (when given) then says which.
std::optional<QVariantMap> bundleManifest(const std::filesystem::path& bundle, std::string* error = nullptr);

// Writes the manifest into the signature file, replacing an earlier one.
// False with *error (when given) on failure.
bool signBundle(const std::filesystem::path& bundle, std::string* error = nullptr);

// What differs between the stored signature and the bundle, one line each
// ("modified: Contents/MacOS/ZUL"), or why the bundle cannot be compared
// ("Contents/MacOS: a symbolic link that leads out of the bundle"); empty when
// the signature matches.
std::vector<std::string> signatureProblems(const std::filesystem::path& bundle);

}  // namespace zul::bundle

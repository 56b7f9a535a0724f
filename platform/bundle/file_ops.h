#pragma once
// File operations on bundles: whole folders copied, moved and removed, and
// files read whole and written atomically. Copies, moves and removals never
// follow symbolic links: a link is copied, moved or removed as a link. Nothing
// here throws; a failure
// is a false or empty result, with a readable description where asked for.
#include <QByteArray>
#include <filesystem>
#include <optional>
#include <string>

namespace zul::bundle {

// Copies the file, link or folder (with everything in it) at `from` to `to`,
// keeping permissions. `to` must not exist. On failure whatever was copied is
// removed again and *error (when given) describes the cause.
bool copyTree(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error = nullptr);

// Moves `from` to `to`, which must not exist. A move across file systems
// copies and then deletes the source; when the copy fails, the source stays
// and nothing is left at `to`.
bool moveTree(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error = nullptr);

// Removes a file, link or folder with everything in it; true when nothing is
// left at the path (also when nothing was there).
bool removeTree(const std::filesystem::path& path);

// Something (a file, a folder, a link, even a dangling one) is at the path.
bool pathExists(const std::filesystem::path& path);

// The file's bytes; nullopt when it cannot be read.
std::optional<QByteArray> readWholeFile(const std::filesystem::path& path);

// Writes the bytes into a temporary file beside `path` and renames it over
// `path` once every byte is on disk; an existing file keeps its permissions
// (a link at `path` is written through, to its target).
// False on any failure, with an existing file left as it was.
bool writeFileAtomic(const std::filesystem::path& path, const QByteArray& bytes);

}  // namespace zul::bundle

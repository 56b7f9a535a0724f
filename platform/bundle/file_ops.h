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
// removeTree that says why something is left: "<cause>: <path>".
bool removeTree(const std::filesystem::path& path, std::string* error);

// Something (a file, a folder, a link, even a dangling one) is at the path.
bool pathExists(const std::filesystem::path& path);

// The most bytes readWholeFile reads unless told otherwise: far above any
// plug-in executable, design or property list.
inline constexpr qint64 kMaxReadBytes = qint64{256} << 20;

// The bytes of a regular file; nullopt when it cannot be read, is no regular
// file (a folder, pipe or device: never waited on, never read endlessly) or
// holds more than maxBytes. A link at the path is followed.
std::optional<QByteArray> readWholeFile(const std::filesystem::path& path, qint64 maxBytes = kMaxReadBytes);

// readWholeFile of `relative` inside `folder`, reached through no symbolic
// link at all, `folder` itself included; nullopt as well when `relative`
// holds ".." or is absolute. For files of a folder that someone else may
// have filled, such as an installed bundle.
std::optional<QByteArray> readFileInside(const std::filesystem::path& folder, const std::filesystem::path& relative,
                                         qint64 maxBytes = kMaxReadBytes);

// A file descriptor for reading `relative` inside `folder` under the same
// terms as readFileInside (a regular file, no link on the way); -1 when there
// is none. The caller closes it.
int openFileInside(const std::filesystem::path& folder, const std::filesystem::path& relative);

// Writes the bytes into a new file beside `path`, forces them to the disk and
// renames that file over `path`; an existing file keeps its permissions
// (a link at `path` is written through, to its target). False on any failure
// (a full disk included), with an existing file left as it was and no
// temporary file left behind; *error (when given) then names the cause.
bool writeFileAtomic(const std::filesystem::path& path, const QByteArray& bytes, std::string* error = nullptr);

}  // namespace zul::bundle

#include "platform/bundle/file_ops.h"

#include <fcntl.h>

#include <QFile>
#include <QSaveFile>
#include <cerrno>
#include <cstdio>
#include <system_error>

namespace zul::bundle {
namespace {

QString qtPath(const std::filesystem::path& path) {
    return QFile::decodeName(path.c_str());
}

void describe(std::string* error, const std::error_code& code, const std::filesystem::path& path) {
    if (error) *error = code.message() + ": " + path.string();
}

}  // namespace

bool pathExists(const std::filesystem::path& path) {
    std::error_code code;
    return std::filesystem::symlink_status(path, code).type() != std::filesystem::file_type::not_found && !code;
}

bool copyTree(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error) {
    std::error_code code;
    if (std::filesystem::symlink_status(from, code).type() == std::filesystem::file_type::not_found) {
        describe(error, std::make_error_code(std::errc::no_such_file_or_directory), from);
        return false;
    }
    // copy() would merge into an existing folder; refuse instead.
    if (pathExists(to)) {
        describe(error, std::make_error_code(std::errc::file_exists), to);
        return false;
    }
    using Options = std::filesystem::copy_options;
    std::filesystem::copy(from, to, Options::recursive | Options::copy_symlinks, code);
    if (code) {
        describe(error, code, from);
        removeTree(to);
        return false;
    }
    return true;
}

bool moveTree(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    int failure = errno;
    if (failure == EINVAL || failure == ENOSYS) {
        // The file system cannot rename without replacing: test, then rename.
        if (pathExists(to)) {
            failure = EEXIST;
        } else if (std::rename(from.c_str(), to.c_str()) == 0) {
            return true;
        } else {
            failure = errno;
        }
    }
    if (failure != EXDEV) {
        describe(error, std::error_code(failure, std::generic_category()), to);
        return false;
    }
    if (!copyTree(from, to, error)) return false;
    // The moved item is complete at `to`; leftovers of the source do not undo that.
    removeTree(from);
    return true;
}

bool removeTree(const std::filesystem::path& path) {
    std::error_code code;
    std::filesystem::remove_all(path, code);
    return !pathExists(path);
}

std::optional<QByteArray> readWholeFile(const std::filesystem::path& path) {
    QFile file(qtPath(path));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return bytes;
}

bool writeFileAtomic(const std::filesystem::path& path, const QByteArray& bytes) {
    QSaveFile file(qtPath(path));
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}  // namespace zul::bundle

/*
 * Finds folders from the environment, the password database and the running process. The three XDG
 * getters share xdgFolder, which leans on homeFolder, while resource builds on resourcesFolder. A
 * step that finds nothing hands up an empty path, which the next one tests before it appends a
 * name.
 */
#include "platform/paths/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <QFile>
#include <cstdlib>
#include <string>
#include <system_error>

namespace zul::paths {
namespace {

// The XDG folder `variable` names, else `fallback` under the home folder.
std::filesystem::path xdgFolder(const char* variable, const char* fallback) {
    // A relative value counts as unset, so the result does not depend on the working directory.
    if (const char* set = std::getenv(variable); set && set[0] == '/') return std::filesystem::path(set);
    const std::filesystem::path home = homeFolder();
    // Joining an empty home with ".config" would give a relative path.
    return home.empty() ? std::filesystem::path() : home / fallback;
}

}  // namespace

std::filesystem::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home);
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir) return entry->pw_dir;
    return {};
}

std::filesystem::path userDataFolder() { return xdgFolder("XDG_DATA_HOME", ".local/share"); }

std::filesystem::path userConfigFolder() { return xdgFolder("XDG_CONFIG_HOME", ".config"); }

std::filesystem::path userCacheFolder() { return xdgFolder("XDG_CACHE_HOME", ".cache"); }

bool qtCanHold(const std::filesystem::path& path) {
    const std::string& bytes = path.native();
    return QFile::encodeName(QFile::decodeName(QByteArray::fromStdString(bytes))).toStdString() == bytes;
}

std::filesystem::path resourcesFolder() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || executable.empty()) return {};
    return executable.parent_path() / "resources";
}

std::filesystem::path resource(std::string_view name, std::string_view extension) {
    const std::filesystem::path folder = resourcesFolder();
    std::string file(name);
    if (!extension.empty()) file.append(".").append(extension);
    // The test runs on the joined name, so a '/' in the extension is refused too.
    if (folder.empty() || name.empty() || file.find('/') != std::string::npos) return {};
    std::filesystem::path path = folder / file;
    std::error_code error;
    // A folder of that name gives an empty path as well.
    return std::filesystem::is_regular_file(path, error) ? path : std::filesystem::path();
}

}  // namespace zul::paths

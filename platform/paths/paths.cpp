#include "platform/paths/paths.h"

#include <QFile>
#include <QStandardPaths>
#include <string>
#include <system_error>

namespace zul::paths {

std::filesystem::path userDataFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return folder.isEmpty() ? std::filesystem::path() : std::filesystem::path(QFile::encodeName(folder).toStdString());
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
    if (folder.empty() || name.empty() || file.find('/') != std::string::npos) return {};
    std::filesystem::path path = folder / file;
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) ? path : std::filesystem::path();
}

}  // namespace zul::paths

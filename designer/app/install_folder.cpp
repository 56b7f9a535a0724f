#include "designer/app/install_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace app {

std::filesystem::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home);
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir) return entry->pw_dir;
    return {};
}

std::filesystem::path installFolder(const zul::Settings& settings) {
    const std::filesystem::path home = homeFolder();
    const std::string moved = settings.text(kInstallFolderKey);
    if (!moved.empty()) return home / moved;  // an absolute path replaces home
    return home / "Library" / "Audio" / "Plug-Ins" / "Components";
}

}  // namespace app

/*
 * Works out where exported bundles are installed, where earlier ones were, and which entry names
 * count as bundles, from names and settings alone.
 */
#include "designer/app/install_folder.h"

#include "platform/paths/paths.h"

namespace zul::designer {

std::filesystem::path homeFolder() { return zul::paths::homeFolder(); }

std::filesystem::path installFolder(const zul::Settings& settings) {
    const std::filesystem::path home = homeFolder();
    const std::string moved = settings.text(kInstallFolderKey);
    if (!moved.empty()) return home / moved;  // an absolute path replaces home
    // Joining ".lv2" to an unknown, empty home would give a relative path, resolved against the
    // current directory.
    return home.empty() ? std::filesystem::path() : home / ".lv2";
}

std::filesystem::path earlierInstallFolder() {
    const std::filesystem::path home = homeFolder();
    return home.empty() ? std::filesystem::path() : home / "Library" / "Audio" / "Plug-Ins" / "Components";
}

bool isBundleName(const std::filesystem::path& name) {
    const std::string text = name.filename().string();
    const std::string extension = name.extension().string();
    // A bare ".lv2" is refused: it starts with a dot.
    return !text.starts_with('.') && (extension == kBundleExtension || extension == kEarlierBundleExtension);
}

}  // namespace zul::designer

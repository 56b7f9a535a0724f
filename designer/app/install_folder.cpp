#include "designer/app/install_folder.h"

#include <QDir>
#include <QFile>

namespace app {

std::filesystem::path installFolder(const zul::Settings& settings) {
    const std::filesystem::path home(QFile::encodeName(QDir::homePath()).toStdString());
    const std::string moved = settings.text(kInstallFolderKey);
    if (!moved.empty()) return home / moved;  // an absolute path replaces home
    return home / "Library" / "Audio" / "Plug-Ins" / "Components";
}

}  // namespace app

#pragma once
// The folder exported plug-ins are installed into: the user's LV2 folder,
// where every LV2 host looks.
#include <filesystem>
#include <string_view>

#include "platform/settings/settings.h"

namespace zul::designer {

// Setting that moves the install folder (a path; relative to the home folder
// unless absolute). A seam for tests and unattended runs.
inline constexpr std::string_view kInstallFolderKey = "zulPluginFolder";

// The extension of an exported bundle's folder, and that of the bundles
// earlier versions exported (still recognised as this designer's).
inline constexpr std::string_view kBundleExtension = ".lv2";
inline constexpr std::string_view kEarlierBundleExtension = ".component";

// The home folder as the platform gives it, as bytes: HOME when set, else
// the password database's entry; empty when neither is known.
std::filesystem::path homeFolder();

// "~/.lv2" in the user's home folder, or the folder the setting names. Not
// created here; empty when the home folder is unknown.
std::filesystem::path installFolder(const zul::Settings& settings = zul::Settings::standard());

// Where earlier versions installed their bundles (each linked into ~/.lv2):
// "Library/Audio/Plug-Ins/Components" in the home folder; empty when the home
// folder is unknown.
std::filesystem::path earlierInstallFolder();

// Whether a folder entry's name is that of a bundle this designer may have
// exported: not hidden, ending in kBundleExtension or kEarlierBundleExtension.
bool isBundleName(const std::filesystem::path& name);

}  // namespace zul::designer

#pragma once
// The folder exported plug-ins are installed into.
#include <filesystem>
#include <string_view>

#include "platform/settings/settings.h"

namespace app {

// Setting that moves the install folder (a path; relative to the home folder
// unless absolute).
inline constexpr std::string_view kInstallFolderKey = "zulComponentsFolder";

// The home folder as the platform gives it, as bytes: HOME when set, else
// the password database's entry; empty when neither is known.
std::filesystem::path homeFolder();

// "Library/Audio/Plug-Ins/Components" in the user's home folder, or the
// folder the setting names. Not created here.
std::filesystem::path installFolder(const zul::Settings& settings = zul::Settings::standard());

}  // namespace app

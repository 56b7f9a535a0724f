#pragma once
// Where the application keeps the user's files and finds its own resources.
// Paths are the bytes the system gives: a folder whose name is not UTF-8 is
// kept as it is, never re-encoded into another folder's name.
#include <filesystem>
#include <string_view>

namespace zul::paths {

// The home folder: HOME when set, else the password database's entry; empty
// when neither is known.
std::filesystem::path homeFolder();

// The user's folders by the XDG base-directory rules: the variable when it
// holds an absolute path, else the folder under the home folder. Not created
// here; empty when they cannot be determined.
std::filesystem::path userDataFolder();    // $XDG_DATA_HOME, else ~/.local/share
std::filesystem::path userConfigFolder();  // $XDG_CONFIG_HOME, else ~/.config
std::filesystem::path userCacheFolder();   // $XDG_CACHE_HOME, else ~/.cache

// Whether Qt can hold the path: the text Qt makes of its bytes gives back the
// same bytes. One that it cannot (a byte that is not UTF-8) must not be
// handed to Qt's files, which would use another path.
bool qtCanHold(const std::filesystem::path& path);

// The folder "resources" next to the running executable; empty when the
// executable's location is unknown. It may not exist.
std::filesystem::path resourcesFolder();

// The regular file `name`.`extension` in resourcesFolder(); empty when there
// is none, or when the name would leave that folder (it holds a '/').
std::filesystem::path resource(std::string_view name, std::string_view extension);

}  // namespace zul::paths

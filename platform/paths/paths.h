#pragma once
// Where the application keeps the user's files and finds its own resources.
#include <filesystem>
#include <string_view>

namespace zul::paths {

// The user's data folder ($XDG_DATA_HOME, else ~/.local/share); the
// application keeps its own sub-folder there. Not created here; empty when
// it cannot be determined.
std::filesystem::path userDataFolder();

// The folder "resources" next to the running executable; empty when the
// executable's location is unknown. It may not exist.
std::filesystem::path resourcesFolder();

// The regular file `name`.`extension` in resourcesFolder(); empty when there
// is none, or when the name would leave that folder (it holds a '/').
std::filesystem::path resource(std::string_view name, std::string_view extension);

}  // namespace zul::paths

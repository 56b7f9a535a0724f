#pragma once
// Where the running executable (this shared library) was loaded from.
#include <filesystem>

namespace zul::plugin {

// The path this executable was loaded from; empty when unknown.
std::filesystem::path executablePath();

}  // namespace zul::plugin

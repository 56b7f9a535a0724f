#pragma once
// A plug-in bundle made from the template bundle as an export makes it, for
// tests of the LV2 UI: the executable with its class tag written over the
// placeholder, and the design in Contents/Resources/design.json. No
// signature, property list or Turtle.
#include <filesystem>
#include <string>

#include "core/document/design.h"

namespace zul::test {

// False when the template's executable cannot be read, has no placeholder,
// or a file cannot be written. `tag` has 16 characters.
bool makeUiBundle(const std::filesystem::path& templateBundle, const std::filesystem::path& bundle,
                  const Json& design, const std::string& tag);

}  // namespace zul::test

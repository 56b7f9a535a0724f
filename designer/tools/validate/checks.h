#pragma once
// The checks of an installed component bundle. Each returns the problems it
// found, one readable line each; an empty list means the check passed.
#include <filesystem>
#include <string>
#include <vector>

#include "designer/template/class_placeholder.h"
#include "platform/bundle/component.h"

namespace zul::validate {

using Problems = std::vector<std::string>;

using zul::plugin::kClassPlaceholder;

// "Contents/Info.plist": exactly the keys of an exported plug-in, with fixed
// values where they are fixed, and one "AudioComponents" entry naming `id`.
Problems checkInfo(const std::filesystem::path& bundle, const bundle::ComponentId& id);

// The signature manifest matches every file of the bundle.
Problems checkSignature(const std::filesystem::path& bundle);

// The bundle's two executables, each a regular file reached through no link
// and a complete shared library of this machine exporting its entry points:
// "Contents/MacOS/ZUL" (the panel and the effect: ZULFactory and
// lv2ui_descriptor, every class-name placeholder replaced) and
// "Contents/MacOS/ZUL-DSP" (what LV2 hosts run: lv2_descriptor).
Problems checkExecutable(const std::filesystem::path& bundle);

// "Contents/Resources/design.json" is a JSON object carrying the component's
// subtype and manufacturer.
Problems checkDesign(const std::filesystem::path& bundle, const bundle::ComponentId& id);

}  // namespace zul::validate

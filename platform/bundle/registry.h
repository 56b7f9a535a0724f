#pragma once
// The registry of installed components: which bundle provides which
// component. A rescan of the install folder rebuilds it (after an install);
// the validator finds a component through it by type, subtype and
// manufacturer. It is a property list in the user's cache folder.
#include <filesystem>
#include <optional>

#include "platform/bundle/component.h"

namespace zul::bundle {

// "KORVANDE/components.plist" in the user's cache folder ($XDG_CACHE_HOME,
// else ~/.cache, as bytes); empty when that folder is unknown.
std::filesystem::path componentRegistryFile();

// Rebuilds the registry from the bundles at the top of `folder` (folders
// named "*.lv2" or "*.component", hidden entries skipped): one record per
// valid entry of their "AudioComponents" lists, the bundle's path kept byte
// for byte. False when the registry cannot be written.
bool rescanComponents(const std::filesystem::path& folder, const std::filesystem::path& registry);

// The bundle registered for the component; the first one when several are.
std::optional<std::filesystem::path> findComponent(const ComponentId& id, const std::filesystem::path& registry);

}  // namespace zul::bundle

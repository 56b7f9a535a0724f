#pragma once
// The picture store operations the inspector's picture rows use: pictures are
// kept inside the design, as Base64 PNG or JPEG under an id in "images".
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/document/design.h"

namespace app {

// Reads a picture file, scales it so its longer side is at most 1400 pixels,
// encodes it (PNG for a ".png" file, else JPEG at quality 82) and stores it
// under a new id in the design's "images"; sets no picture key. None when the
// file holds no picture or encoding fails.
std::optional<std::string> importImage(zul::Json& design, const std::filesystem::path& file);

// Removes every entry of "images" that no picture key names.
void pruneImages(zul::Json& design);

// Forgets the key-out state of a picture key (K + "Source", K + "KeyTol").
void clearKeyOut(zul::Json& dict, std::string_view pictureKey);

}  // namespace app

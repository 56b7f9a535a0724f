#pragma once
// Pictures of the user's stored inside the design: "images" maps a picture id
// (eight upper-case hexadecimal characters) to the Base64 text of a PNG or
// JPEG file, and picture keys name them. These functions work on the design
// they are given; the controller calls them inside its edits.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/document/design.h"

namespace zul::designer {

// Uniform in 0..n-1: the controller's random source.
using RandomSource = std::function<std::uint32_t(std::uint32_t n)>;

// Longest side of an imported picture, in pixels.
inline constexpr int kMaxPicturePixels = 1400;
// Key-out tolerance when none is stored.
inline constexpr double kDefaultKeyTolerance = 0.12;

// A new picture id: eight upper-case hexadecimal characters that no entry of
// the design's "images" uses yet.
std::string newPictureId(const zul::Json& design, const RandomSource& random);

// Reads a picture file, scales it so its longer side is at most 1400 pixels,
// encodes it (PNG for a ".png" file in any letter case, else JPEG at quality
// 82, without transparency) and stores it in "images" under a new id, which it
// returns (the id of the same picture when "images" holds it already); none
// when the file is no picture or encoding fails. Sets no picture key.
// A picture larger than the image decoder's memory limit is decoded at the
// reduced size it is stored at anyway, or, by a decoder that cannot scale
// while reading, whole within kMaxDecodeMegabytes. `failure`, when given,
// receives why nothing was stored.
enum class ImportFailure { None, NotAPicture, TooLarge };
inline constexpr int kMaxDecodeMegabytes = 1024;
std::optional<std::string> importImage(zul::Json& design, const std::filesystem::path& file,
                                       const RandomSource& random, ImportFailure* failure = nullptr);

// Stores a copy of picture `id` whose background is made transparent (once,
// as importImage stores a picture): pixels within `tolerance` (0..1 of full
// scale; non-finite reads 0.12) of the key colour vanish, those up to 0.06
// beyond fade in. The key colour is `key`
// (0xRRGGBB) when given, else the mean colour of the picture's four corners.
// The new id, or none when the picture is missing, undecodable or smaller
// than 2 × 2 pixels.
std::optional<std::string> keyOutImage(zul::Json& design, std::string_view id, double tolerance,
                                       const RandomSource& random, std::optional<int> key = std::nullopt);

// The colour a key-out of picture `id` takes when none is chosen: the mean of
// its four corners (0xRRGGBB, rounded); none when the picture cannot be read.
std::optional<int> cornerColour(const zul::Json& design, std::string_view id);

// The key colour chosen for picture key `key` of the dictionary (key +
// "KeyColor", "#RRGGBB"); none when the corners' colour is used.
std::optional<int> chosenKeyColour(const zul::Json& dictionary, std::string_view key);

// Removes every entry of "images" that no picture key and no key-out source names.
void pruneImages(zul::Json& design);

// Removes the key-out state of picture key `key` (key + "Source", key +
// "KeyTol", key + "KeyColor").
void clearKeyOut(zul::Json& dictionary, std::string_view key);

// A tolerance as stored or typed: non-finite reads as the default, then 0..1.
double keyTolerance(double tolerance);

}  // namespace zul::designer

#pragma once
// The identity of an exported plug-in: component type "aufx", a four-character
// subtype and manufacturer code, and a packed version number. The design
// document carries them ("manufacturer", "subtype", "version"), so the same
// design always exports under the same identity. Stateless; any thread.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/document/design.h"

namespace zul::designer {

// Four-character code of a name: its first four ASCII letters and digits,
// padded with "x", first upper-case and the rest lower-case
// ("Studio Nine" -> "Stud", "" -> "Xxxx"); `fallback` should that ever not
// give four characters.
std::string codeFrom(std::string_view name, std::string_view fallback);

// Manufacturer code of a brand: "Kvnd" for the default brand "KORVANDE" in
// any letter case, else codeFrom(brand, "Kvnd").
std::string brandCode(std::string_view brand);

// A fresh subtype: one of "ABCDEFGHJKLMNPQRSTUVWXYZ" followed by three of
// "abcdefghjkmnpqrstuvwxyz23456789", drawn uniformly.
std::string randomSubtype();

// Completes "manufacturer", "subtype" and "version" of a design in place. A
// stored manufacturer stays only when "manufacturerCustom" is true (a number
// or boolean) and it is a valid four-character code; otherwise it follows the
// brand. A subtype that is not a valid four-character code gets a fresh one
// (once set, it stays), and the port table of the plug-in it was is dropped. An empty or non-text version becomes "1.0.0". A design
// that is no object (nor null) is left alone.
void ensureCodes(zul::Json& design);

// The packed version of "major.minor.patch": each part's leading integer
// (0 without digits) clamped to 0..255, packed as major << 16 | minor << 8 |
// patch ("1.300" -> 130816, "-1.2.3" -> 515, "" -> 0).
std::uint32_t versionInt(std::string_view version);

}  // namespace zul::designer

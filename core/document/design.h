#pragma once
// Typed reads of the design document. A design (and each slot, control and
// entry in it) is a JSON object; a read never fails: a missing dictionary, an
// absent key, a JSON null and a value of another kind all give the caller's
// default. Booleans are numbers too (true is 1); a text of digits is no number.
#include <climits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace zul {

using Json = nlohmann::json;

// The stored text, else def.
std::string dstr(const Json& dict, std::string_view key, std::string_view def = {});
// The stored text, else null: for callers that must tell "absent" from any text.
// Points into dict; valid while that value is unchanged.
const std::string* dstrPtr(const Json& dict, std::string_view key);
// The stored number (or boolean) as a double, else def.
double dnum(const Json& dict, std::string_view key, double def);
// The stored number truncated toward zero and clamped to lo..hi, else def
// (clamped too). Counts and codes are read this way.
int dint(const Json& dict, std::string_view key, int def, int lo = INT_MIN, int hi = INT_MAX);
// The stored number's truth value (0 is false, anything else true), else def.
bool dbool(const Json& dict, std::string_view key, bool def);
// The stored dictionary, else one shared empty dictionary.
const Json& ddict(const Json& dict, std::string_view key);
// The stored array, else one shared empty array.
const Json& darr(const Json& dict, std::string_view key);

// The dictionary under key, made an empty one when it is missing or of
// another kind.
Json& dictAt(Json& parent, const std::string& key);

// A colour value as 0xRRGGBB. A number gives its value truncated to a 32-bit
// int, unmasked (-1 stays -1). A text drops "#" and blanks at both ends, then
// is scanned as hexadecimal (leading white space and a "0x" prefix skipped,
// up to the first non-digit) and masked to 24 bits. Anything else, or a text
// without a leading hex digit, gives def.
int parseColor(const Json& value, int def);
// The colour a value decodes to by the rules of parseColor; nullopt where
// parseColor gives its default.
std::optional<int> decodeColor(const Json& value);
// The colour stored under key; nullopt when absent or not decodable.
std::optional<int> colorAt(const Json& dict, std::string_view key);
// parseColor of the value under key; def when absent.
int dcolor(const Json& dict, std::string_view key, int def);
// A colour as the document stores it: "#%06X" of the low 24 bits.
std::string colorString(int rgb);

// Luminance of a 0xRRGGBB colour, 0..1: (0.2126 R + 0.7152 G + 0.0722 B) / 255.
double luminance(int rgb);
// Text colour readable on a plate: 0x1E1E1E on light plates (luminance above
// 0.55), else 0xEDE3CF.
int contrastInk(int plate);

}  // namespace zul

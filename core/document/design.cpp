/*
 * Reads values out of a JSON design without failing on missing or mistyped data, and converts
 * colours between their stored and numeric forms. Readers by key start from one lookup that gives
 * a pointer or null, then check the value's kind before taking it, else give the caller's default.
 * Colours pass through decodeColor, which marks an unreadable value by nullopt; parseColor and
 * dcolor turn that into a default.
 */
#include "core/document/design.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "core/document/numeric.h"

namespace zul {
namespace {

// The value under key, or null when dict is no object or lacks the key.
const Json* find(const Json& dict, std::string_view key) {
    if (!dict.is_object()) return nullptr;
    const auto it = dict.find(key);
    return it == dict.end() ? nullptr : &*it;
}

// Numbers and booleans both count as numbers.
bool isNumeric(const Json& v) {
    return v.is_number() || v.is_boolean();
}

// Call only after isNumeric has accepted the value: the JSON library's get<double> throws on a
// text, a null or a container.
double numericValue(const Json& v) {
    if (v.is_boolean()) return v.get<bool>() ? 1.0 : 0.0;
    return v.get<double>();
}

bool isBlankOrHash(char c) {
    return c == '#' || c == ' ';
}

bool isSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Hexadecimal scan of a colour text; -1 when no digit is read.
std::int64_t scanHex(std::string_view s) {
    while (!s.empty() && isBlankOrHash(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlankOrHash(s.back())) s.remove_suffix(1);
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    // The prefix goes only when a hex digit follows it, so "0x1F" reads as 0x1F, while "0xZ" keeps
    // its leading 0 and gives 0.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X') && hexDigit(s[2]) >= 0) s.remove_prefix(2);
    std::int64_t value = -1;
    for (char c : s) {
        const int d = hexDigit(c);
        if (d < 0) break;
        // Starting from -1 keeps "no digit" apart from a real 0. For "1F" the value goes to 1,
        // then to 1 * 16 + 15 = 31.
        value = value < 0 ? d : value * 16 + d;
        if (value > 0xFFFFFFFF) value = 0xFFFFFFFF;  // saturates like a 32-bit scanner
    }
    return value;
}

}  // namespace

std::string dstr(const Json& dict, std::string_view key, std::string_view def) {
    const std::string* s = dstrPtr(dict, key);
    return s ? *s : std::string(def);
}

const std::string* dstrPtr(const Json& dict, std::string_view key) {
    const Json* v = find(dict, key);
    return v && v->is_string() ? v->get_ptr<const std::string*>() : nullptr;
}

double dnum(const Json& dict, std::string_view key, double def) {
    const Json* v = find(dict, key);
    return v && isNumeric(*v) ? numericValue(*v) : def;
}

int dint(const Json& dict, std::string_view key, int def, int lo, int hi) {
    def = std::clamp(def, lo, hi);
    const Json* v = find(dict, key);
    return v && isNumeric(*v) ? truncSat<int>(numericValue(*v), lo, hi, def) : def;
}

bool dbool(const Json& dict, std::string_view key, bool def) {
    const Json* v = find(dict, key);
    return v && isNumeric(*v) ? numericValue(*v) != 0.0 : def;
}

Json& dictAt(Json& parent, const std::string& key) {
    // operator[] inserts a null for a missing key, which the next step turns into an object; a
    // value of another kind stored there is lost. A parent that is neither an object nor null
    // makes it throw.
    Json& entry = parent[key];
    if (!entry.is_object()) entry = Json::object();
    return entry;
}

const Json& ddict(const Json& dict, std::string_view key) {
    // Static because a reference to it is returned, so it must outlive the call.
    static const Json empty = Json::object();
    const Json* v = find(dict, key);
    return v && v->is_object() ? *v : empty;
}

const Json& darr(const Json& dict, std::string_view key) {
    static const Json empty = Json::array();
    const Json* v = find(dict, key);
    return v && v->is_array() ? *v : empty;
}

std::optional<int> decodeColor(const Json& value) {
    if (isNumeric(value)) {
        if (value.is_number_integer() && !value.is_number_unsigned())
            return static_cast<int>(std::clamp<std::int64_t>(value.get<std::int64_t>(), INT_MIN, INT_MAX));
        const double v = numericValue(value);
        if (std::isnan(v)) return std::nullopt;
        return truncSat<int>(v);
    }
    if (value.is_string()) {
        const std::int64_t v = scanHex(value.get_ref<const std::string&>());
        if (v < 0) return std::nullopt;
        return static_cast<int>(v & 0xFFFFFF);
    }
    return std::nullopt;
}

int parseColor(const Json& value, int def) {
    return decodeColor(value).value_or(def);
}

std::optional<int> colorAt(const Json& dict, std::string_view key) {
    const Json* v = find(dict, key);
    return v ? decodeColor(*v) : std::nullopt;
}

int dcolor(const Json& dict, std::string_view key, int def) {
    return colorAt(dict, key).value_or(def);
}

std::string colorString(int rgb) {
    // One "#", six digits and the terminating zero fill the eight bytes; the mask keeps the digits
    // at six, so -1 gives "#FFFFFF".
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%06X", static_cast<unsigned>(rgb) & 0xFFFFFFu);
    return buf;
}

double luminance(int rgb) {
    const double r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return (0.2126 * r + 0.7152 * g + 0.0722 * b) / 255.0;
}

int contrastInk(int plate) {
    // 0x999999 has luminance 153 / 255 = 0.6 and gets the dark ink; 0x808080 has about 0.502 and
    // gets the light one.
    return luminance(plate) > 0.55 ? 0x1E1E1E : 0xEDE3CF;
}

}  // namespace zul

/*
 * Turns a design's brand, stored codes and version text into the identity an export carries.
 * ensureCodes edits the design in place: the manufacturer is worked out again from the brand on
 * each call unless a valid custom one is kept, while the subtype is drawn only when the stored one
 * is invalid. So repeated calls follow a renamed brand but leave a valid subtype alone. versionInt
 * stands apart and only reads the text it is given.
 */
#include "designer/app/identity_codes.h"

#include <algorithm>
#include <cstdlib>

#include "core/document/numeric.h"
#include "designer/template/lv2_ports.h"
#include "platform/bundle/component.h"

namespace zul::designer {
namespace {

// Plain ranges rather than std::isalnum, which depends on the locale and is undefined for the
// negative values UTF-8 bytes take where char is signed.
bool isAsciiAlnum(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}
char asciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string codeFrom(std::string_view name, std::string_view fallback) {
    // Non-ASCII characters are skipped whole: none of their UTF-8 bytes is an ASCII letter or digit.
    std::string code;
    for (const char c : name) {
        if (code.size() == 4) break;
        if (isAsciiAlnum(c)) code += c;
    }
    // Only ever pads, as the loop stops at four; it also makes code[0] and begin() + 1 valid for
    // an empty name. "7 Bands" gives "7Ban" here and "7ban" below.
    code.resize(4, 'x');
    code[0] = asciiUpper(code[0]);
    std::transform(code.begin() + 1, code.end(), code.begin() + 1, asciiLower);
    return zul::bundle::isFourCharCode(code) ? code : std::string(fallback);
}

std::string brandCode(std::string_view brand) {
    std::string upper(brand);
    std::transform(upper.begin(), upper.end(), upper.begin(), asciiUpper);
    return upper == "KORVANDE" ? std::string("Kvnd") : codeFrom(brand, "Kvnd");
}

std::string randomSubtype() {
    static constexpr std::string_view A = "ABCDEFGHJKLMNPQRSTUVWXYZ";
    static constexpr std::string_view B = "abcdefghjkmnpqrstuvwxyz23456789";
    std::string code;
    // arc4random_uniform returns a value below its bound, so the index stays inside the alphabet.
    code += A[arc4random_uniform(A.size())];
    for (int i = 0; i < 3; ++i) code += B[arc4random_uniform(B.size())];
    return code;
}

void ensureCodes(zul::Json& design) {
    if (design.is_null()) design = zul::Json::object();
    if (!design.is_object()) return;

    const std::string manufacturer = zul::dstr(design, "manufacturer");
    const bool keep = zul::dbool(design, "manufacturerCustom", false) && zul::bundle::isFourCharCode(manufacturer);
    if (!keep) design["manufacturer"] = brandCode(zul::dstr(design, "brand", "KORVANDE"));

    if (!zul::bundle::isFourCharCode(zul::dstr(design, "subtype"))) {
        design["subtype"] = randomSubtype();
        // A new plug-in: its ports start from the design's controls alone.
        design.erase(zul::plugin::kPortTableKey);
    }

    if (zul::dstr(design, "version").empty()) design["version"] = "1.0.0";
}

std::uint32_t versionInt(std::string_view version) {
    std::uint32_t parts[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        const std::size_t dot = version.find('.');
        parts[i] = static_cast<std::uint32_t>(std::clamp(zul::leadingInt(version.substr(0, dot)), 0, 255));
        if (dot == std::string_view::npos) break;
        version.remove_prefix(dot + 1);
    }
    return parts[0] << 16 | parts[1] << 8 | parts[2];
}

}  // namespace zul::designer

// The plug-in URI the UI is named after. The audio side's Turtle names the
// plug-in with the same function.
#include <cstdio>

#include "designer/template/lv2ui_turtle.h"

namespace zul::plugin {
namespace {

// Every byte outside A-Z a-z 0-9 - . _ ~ as %XX.
std::string percentEncoded(std::string_view text) {
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain) {
            out += ch;
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

}  // namespace

std::string pluginUriOfDesign(const Json& design) {
    return "urn:korvande:lv2:" + percentEncoded(dstr(design, "manufacturer", "")) + ":" +
           percentEncoded(dstr(design, "subtype", ""));
}

}  // namespace zul::plugin

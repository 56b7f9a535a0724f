#pragma once
// The URI under which an exported plug-in is known to LV2 hosts, made from
// its manufacturer and subtype codes. The export writes it into the bundle's
// Turtle; the executable derives it again from the bundle's design, so the
// two always agree. Header only: the designer and the executable both use it.
#include <string>
#include <string_view>

namespace zul::plugin {

// Every byte outside A-Z a-z 0-9 - . _ ~ as %XX (upper-case hex).
inline std::string percentEncoded(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// "urn:zul:<manufacturer>:<subtype>", each code percent-encoded.
inline std::string pluginUri(std::string_view manufacturer, std::string_view subtype) {
    return "urn:zul:" + percentEncoded(manufacturer) + ":" + percentEncoded(subtype);
}

// The LV2 port layout every exported plug-in shares: stereo audio in and
// out, the latency output, then one control port per flat entry.
inline constexpr unsigned kPortInL = 0;
inline constexpr unsigned kPortInR = 1;
inline constexpr unsigned kPortOutL = 2;
inline constexpr unsigned kPortOutR = 3;
inline constexpr unsigned kPortLatency = 4;
inline constexpr unsigned kFirstParamPort = 5;  // flat entry i is port kFirstParamPort + i

}  // namespace zul::plugin

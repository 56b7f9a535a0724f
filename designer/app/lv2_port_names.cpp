/*
 * Turns parameter names into port names in two steps. flatPortName builds the wanted name from a
 * flat entry, and PortNamer folds it and makes it unique among the names it has already given out.
 * Both rely on asciiFolded, which decodes UTF-8 one code point at a time. Since suffixes depend on
 * the order of requests, the same ports must be named in the same order to get the same names
 * again.
 */
#include "designer/app/lv2_port_names.h"

#include <array>

namespace zul::designer {
namespace {

// ASCII for the Latin-1 letters U+00C0..U+00FF, "" where there is none
// (the multiplication and division signs).
constexpr std::array<const char*, 64> kLatin1Letters = {
    "A", "A", "A", "A", "A",  "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",   // C0..CF
    "D", "N", "O", "O", "O",  "O", "O",  "",  "O", "U", "U", "U", "U", "Y", "TH", "ss",  // D0..DF
    "a", "a", "a", "a", "a",  "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",   // E0..EF
    "d", "n", "o", "o", "o",  "o", "o",  "",  "o", "u", "u", "u", "u", "y", "th", "y",  // F0..FF
};

// The next code point of `text` from `at`, moving `at` past it; -1 for a
// byte that starts no well-formed UTF-8 sequence (then `at` moves one byte).
long nextCodePoint(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    int length = 0;
    long cp = 0;
    long least = 0;
    if (lead < 0x80) {
        ++at;
        // A lead byte's low bits start the code point and each later byte adds six: C3 A8 gives 3,
        // then (3 << 6) | 0x28 = 0xE8, "è".
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, cp = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, cp = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, cp = lead & 0x07, least = 0x10000;
    } else {
        ++at;
        return -1;
    }
    if (at + static_cast<std::size_t>(length) > text.size()) {
        // Errors skip just one byte, so a good character after a broken lead survives: C3 41 drops
        // C3 and keeps "A".
        ++at;
        return -1;
    }
    for (int k = 1; k < length; ++k) {
        const unsigned char b = byte(at + static_cast<std::size_t>(k));
        if ((b & 0xC0) != 0x80) {
            ++at;
            return -1;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Refuses overlong forms, surrogates and values past Unicode's end; E0 80 80 decodes to 0,
    // below the least of 0x800 for three bytes.
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++at;
        return -1;
    }
    at += static_cast<std::size_t>(length);
    return cp;
}

}  // namespace

std::string asciiFolded(std::string_view text) {
    std::string out;
    bool space = false;  // a space is due before the next character kept
    const auto put = [&](std::string_view piece) {
        if (piece.empty()) return;
        // The pending space is written only between two kept pieces, so none appears at either end
        // and a run counts once.
        if (space && !out.empty()) out += ' ';
        space = false;
        out += piece;
    };
    for (std::size_t at = 0; at < text.size();) {
        const long cp = nextCodePoint(text, at);
        // Malformed bytes leave no space behind: "a", FF, "b" becomes "ab".
        if (cp < 0) continue;
        if (cp > 0x20 && cp < 0x7F) {
            const char c = static_cast<char>(cp);
            put(std::string_view(&c, 1));
        } else if (cp >= 0xC0 && cp <= 0xFF) {
            const char* letters = kLatin1Letters[static_cast<std::size_t>(cp - 0xC0)];
            if (*letters) put(letters);
            else space = true;
        } else {
            space = true;
        }
    }
    return out;
}

std::string flatPortName(const zul::FlatParam& p) {
    if (p.slot < 0) return asciiFolded(p.name);
    // The slot's title: the flat name before the separator and the parameter.
    const std::string_view name = p.name;
    const std::string tail = std::string(zul::kFlatNameSeparator) + p.shortName;
    std::string title;
    // The size check keeps the subtraction from wrapping. A name without this tail leaves the
    // title empty, and the module number is used: slot 0 gives "Module 1".
    if (name.size() >= tail.size() && name.substr(name.size() - tail.size()) == tail)
        title = asciiFolded(name.substr(0, name.size() - tail.size()));
    if (title.empty()) title = "Module " + std::to_string(p.slot + 1);
    std::string control = asciiFolded(p.shortName);
    // The index also counts from 1 here: index 2 gives "Control 3".
    if (control.empty()) control = "Control " + std::to_string(p.index + 1);
    return title + ": " + control;
}

std::string PortNamer::name(std::string_view wanted) {
    std::string base = asciiFolded(wanted);
    if (base.empty()) base = "Port";
    std::string candidate = base;
    // The whole candidate is looked up, so a suffixed name can collide too: after "Gain" and "Gain
    // (2)" are taken, asking for "Gain (2)" gives "Gain (2) (2)".
    for (int n = 2; taken.contains(candidate); ++n) candidate = base + " (" + std::to_string(n) + ")";
    taken.insert(candidate);
    return candidate;
}

}  // namespace zul::designer

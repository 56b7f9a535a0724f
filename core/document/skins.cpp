/*
 * Supplies the fixed skin rows and what is derived from them. One static table is the source:
 * skinNamed picks a row by name, skins() turns each row into a short entry for the designer's
 * list, and skinMaterial translates a row's plate style into a material code. The table is
 * constant and the derived list is built once, so the references and spans handed out stay usable
 * while the process runs. No order of calls is needed.
 */
#include "core/document/skins.h"

#include <algorithm>
#include <vector>

namespace zul::ui {

// Rows are filled by position, so the values must follow the field order of Skin. Many neighbours
// are plain ints, and two swapped ones still compile. SILVER, for example, reads plate 0xDCDAD3,
// ownColors false, plate style 0, knob style 5, button style 6, ink 0x1E1E1E, light mode 2. Write
// out trailing fields too: an omitted int becomes 0, which is black and not the -1 that means
// none. Keep ORIGINAL LOOK first, because skinNamed falls back to the first row. The array is
// static, so the returned span does not dangle.
std::span<const Skin> skinTable() {
    // clang-format off
    // name, description,
    // bgFrom, bgTo, plate, ownColors, plateStyle, knobStyle, buttonStyle, ink, lightMode, light, screws,
    // font, boldFont, capColor, arcColor, edgeColor, titleColor, power, knobScale, meter, ear, switchStyle
    static constexpr Skin rows[] = {
        {"ORIGINAL LOOK",
         "Every module dressed like the classic box it is inspired by — its own colour, knobs and meter.",
         0x2B2C2F, 0x111214, 0x3A3D42, true, 9, 5, 1, -1, 4, 0xF0B04A, true,
         "Futura-Medium", "Futura-Bold", -1, -1, -1, 0xEDE3CF, nullptr, nullptr, nullptr, nullptr, nullptr},
        {"BRUSHED METAL",
         "Brushed metal bricks, each in its own colour, with red and blue pointer knobs.",
         0x2B2C2F, 0x111214, 0x3A3D42, true, 0, 5, 1, -1, 2, 0xF0B04A, true,
         "Futura-Medium", "Futura-Bold", -1, -1, -1, 0xEDE3CF, nullptr, nullptr, nullptr, nullptr, nullptr},
        {"SILVER",
         "Whitish brushed silver with black knobs and red pointers. Vintage studio.",
         0x3A3B3E, 0x1A1B1D, 0xDCDAD3, false, 0, 5, 6, 0x1E1E1E, 2, 0xE04A3A, true,
         "Futura-Medium", "Futura-Bold", -1, -1, -1, 0xEDE3CF, nullptr, nullptr, nullptr, nullptr, nullptr},
        {"STUDIO GLASS",
         "Graphite glass cards with teal light arcs. Clean and modern.",
         0x171A1E, 0x0C0E10, 0x23282E, false, 1, 9, 3, 0xE6EEF0, 0, 0x2EC4B6, false,
         "AvenirNext-Medium", "AvenirNext-DemiBold", -1, -1, 0x3A4048, 0xE6EEF0, nullptr, nullptr, nullptr, nullptr, nullptr},
        {"RED LASER",
         "Black panel, red laser arcs. Aggressive and loud.",
         0x0D0D0E, 0x050505, 0x151516, false, 2, 9, 3, 0xF2E9E4, 0, 0xFF2D2D, false,
         "AvenirNext-Medium", "AvenirNext-Heavy", -1, -1, 0x5A1414, 0xF2E9E4, nullptr, nullptr, nullptr, nullptr, nullptr},
        {"NEON NIGHT",
         "Deep night-blue with a neon colour for every module type.",
         0x0B1028, 0x04061A, 0x121A44, false, 1, 9, 3, 0xE8ECFF, 1, 0x3DDCFF, false,
         "AvenirNext-Medium", "AvenirNext-Bold", -1, -1, 0x2A3570, 0xE8ECFF, nullptr, nullptr, nullptr, nullptr, nullptr},
        {"IVORY",
         "Ivory painted plates, bakelite knobs, warm lamps. Old-school charm.",
         0x3E3428, 0x211B14, 0xECE4CF, false, 2, 0, 2, 0x2A2620, 0, 0xC9962E, true,
         "Futura-Medium", "Futura-Bold", 0x1F3D2E, -1, 0x9C8E70, 0xF2E6CC, nullptr, nullptr, nullptr, nullptr, nullptr},
        {"WHITE LIGHT",
         "Light brushed grey, dark knobs with cyan value arcs. Mastering-clean.",
         0xCDCFD2, 0xA4A7AC, 0xE5E6E7, false, 0, 5, 1, 0x222428, 0, 0x16C7E8, true,
         "AvenirNext-Medium", "AvenirNext-DemiBold", -1, 0x16C7E8, -1, 0x222428, nullptr, nullptr, nullptr, nullptr, nullptr},
        {"CARBON",
         "Matte carbon black, orange rings. Race-car hardware.",
         0x161616, 0x0A0A0A, 0x1B1B1D, false, 2, 11, 3, 0xE8E8E8, 0, 0xFF6A1E, false,
         "AvenirNext-Medium", "AvenirNext-Heavy", -1, -1, 0x2C2C2C, 0xE8E8E8, nullptr, nullptr, nullptr, nullptr, nullptr},
        {"BRASS",
         "Polished brass plates, fluted knobs, cream-and-oxblood. Luxury vintage.",
         0x2A2116, 0x15100A, 0xB8954A, false, 0, 7, 6, 0x1E160A, 0, 0x7A2A10, true,
         "Didot", "Didot-Bold", -1, -1, -1, 0xF2E2C0, nullptr, nullptr, nullptr, nullptr, nullptr},
        {"MILITARY",
         "Olive drab paint, bakelite knobs, amber lamps. Built like a tank.",
         0x2C3324, 0x161A12, 0x4A5536, false, 2, 0, 0, 0xEDE6D0, 0, 0xFFB030, true,
         "Menlo-Regular", "Menlo-Bold", -1, -1, 0x2A301E, 0xEDE6D0, nullptr, nullptr, nullptr, nullptr, nullptr},
        {"OCEAN",
         "Deep sea glass with aqua light. Calm and modern.",
         0x0A2A3A, 0x041420, 0x0E3A50, false, 1, 9, 3, 0xDDF6FF, 0, 0x3DE8FF, false,
         "AvenirNext-Medium", "AvenirNext-DemiBold", -1, -1, 0x1E5A78, 0xDDF6FF, nullptr, nullptr, nullptr, nullptr, nullptr},
        {"CANDY POP",
         "Pastel candy plates, glossy knobs, hot-pink light. Fun and bold.",
         0xF4D8E8, 0xE2B8D2, 0xFFF4FA, false, 2, 10, 3, 0x3A2440, 0, 0xFF3D9A, false,
         "AvenirNext-Medium", "AvenirNext-Heavy", -1, -1, 0xE0B0CC, 0x3A2440, nullptr, nullptr, nullptr, nullptr, nullptr},
        {"HARDWARE BLACK",
         "Dark anodized aluminium, aluminium knobs on black skirts, numbered scales, warm vintage VUs, toggle switches.",
         0x141516, 0x08090A, 0x2A2B2E, false, 0, 108, 3, 0xE6E6E2, 0, 0xFFB040, true,
         "AvenirNextCondensed-Medium", "AvenirNextCondensed-DemiBold", -1, -1, -1, 0xE6E6E2, "BAT TOGGLE", "NUMBERS", "VINTAGE VU", "BLACK ANODIZED", "CHROME TOGGLE"},
        {"HARDWARE CHROME",
         "Black brushed panel with chrome knobs, dotted scales, round back-lit VUs, pilot lamp.",
         0x161718, 0x0A0A0B, 0x26272A, false, 0, 110, 3, 0xEDEDEA, 0, 0xFF4A3A, true,
         "AvenirNextCondensed-Medium", "AvenirNextCondensed-DemiBold", -1, -1, -1, 0xEDEDEA, "PILOT LAMP", "DOTS", "VINTAGE ROUND", "BLACK ANODIZED", "CHROME TOGGLE"},
        {"DISTRESSED SLATE",
         "Heavy worn rack: scratched charcoal-slate faceplate, oil smudges, slotted screws, thick ears, bakelite-brass knobs, cast-iron amber VU.",
         0x0A0B0D, 0x060708, 0x20252D, false, 6, 126, 3, 0xECE8DE, 0, 0xD4AF37, true,
         "AvenirNext-DemiBold", "AvenirNext-Heavy", -1, -1, -1, 0xECE8DE, "AGED BAT TOGGLE", "NUMBERS", "CAST IRON AMBER VU", "HEAVY SLOTTED", "AGED BAT TOGGLE"},
        {"STUDIO PHOTOREAL",
         "Studio-lit vintage rack: fine-grain charcoal faceplate with finger patina and chipped edges, bakelite-brass knobs, glowing ruby pilot, amber VU light spilling onto the metal.",
         0x0A0B0D, 0x060708, 0x1B1F26, false, 7, 126, 3, 0xEEEAE0, 0, 0xD4AF37, true,
         "AvenirNext-DemiBold", "AvenirNext-Heavy", -1, -1, -1, 0xEEEAE0, "RUBY JEWEL LAMP", "NUMBERS", "CAST IRON AMBER VU", "HEAVY SLOTTED", "AGED BAT TOGGLE"},
        {"STUDIO 76",
         "Studio-lit black limiter rack: per-pixel enamel grain, finger patina, scalloped brass knobs, two-bulb amber VU, ruby pilot lamp.",
         0x08090B, 0x050607, 0x242931, false, 8, 127, 3, 0xEEEAE0, 0, 0xD4AF37, true,
         "AvenirNext-DemiBold", "AvenirNext-Heavy", -1, -1, -1, 0xEEEAE0, "RUBY PILOT LAMP", "NUMBERS", "STUDIO AMBER VU", "STUDIO RACK EAR", "STUDIO CHROME TOGGLE"},
        {"BRITISH CLASS A",
         "Hammered blue-grey enamel console module: scalloped red / blue / grey knobs, dual concentric EQ knobs, amber VU, lit square buttons.",
         0x08090B, 0x050607, 0x374A5E, false, 11, 129, 3, 0xEEF2F6, 0, 0xF59E0B, true,
         "AvenirNext-DemiBold", "AvenirNext-Heavy", -1, -1, -1, 0xEEF2F6, "ILLUMINATED SQUARE PUSHBUTTON", "TICKS", "WARM AMBER CONSOLE VU", "ENAMEL RACK EAR", "ILLUMINATED SQUARE PUSHBUTTON"},
        {"BRITISH BUS",
         "Brushed gunmetal bus-compressor rack: coloured console cap knobs, white GR meter, lit pushbuttons, status LEDs, hex screws.",
         0x08090B, 0x050607, 0x5C6169, false, 10, 131, 3, 0xF1F3F5, 0, 0x38BDF8, true,
         "AvenirNext-DemiBold", "AvenirNext-Heavy", -1, -1, -1, 0xF1F3F5, "POWER STATUS LED", "TICKS", "BUS GR METER", "GUNMETAL RACK EAR", "CONSOLE ILLUMINATED PUSHBUTTON"},
        {"VINTAGE BROWN",
         "Warm smoked-grey metal, fluted bakelite knobs, cream VUs, chrome handles. Sixties tube gear.",
         0x1A1714, 0x0C0A08, 0x3A3632, false, 0, 109, 2, 0xF2EAD8, 0, 0xFFB040, true,
         "AvenirNextCondensed-Medium", "AvenirNextCondensed-DemiBold", -1, -1, -1, 0xF2EAD8, "BAT TOGGLE", "NUMBERS", "VINTAGE VU", "HANDLES", "BAT TOGGLE"},
        {"VINTAGE NAVY",
         "Worn navy-grey steel, black skirted knobs with numbered scales, cream VU, chrome toggle, red pilot lamp. Seventies classic.",
         0x14171C, 0x080A0D, 0x3A4250, false, 2, 112, 3, 0xECE6D6, 0, 0xFF4A3A, true,
         "AvenirNextCondensed-Medium", "AvenirNextCondensed-DemiBold", -1, -1, -1, 0xECE6D6, "BAT TOGGLE", "NUMBERS", "VINTAGE AGED", "HAMMERTONE", nullptr},
        {"CHROME",
         "Mirror chrome, chrome-ring knobs, electric blue. Space-age.",
         0x8A8D92, 0x45484D, 0xC9CCD0, false, 0, 3, 6, 0x15171A, 0, 0x2A7BFF, true,
         "AvenirNext-Medium", "AvenirNext-Bold", -1, -1, -1, 0x15171A, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    // clang-format on
    return rows;
}

namespace {

// Condenses a row to its list entry. The name and description are copied as pointers to the
// table's string literals, so the entry owns no text. The initialisers follow the field order of
// SkinInfo.
constexpr SkinInfo infoOf(const Skin& s) {
    // The two choices are independent. BRUSHED METAL has its own colours and light mode 2, so it
    // gets 0x5D7082 and 0xD8462F. SILVER keeps its plate 0xDCDAD3 but still gets 0xD8462F in place
    // of its light 0xE04A3A. ORIGINAL LOOK has light mode 4 and keeps its light 0xF0B04A.
    return {s.name, s.description, s.ownColors ? 0x5D7082 : s.plate, s.lightMode == 2 ? 0xD8462F : s.light};
}

}  // namespace

std::span<const SkinInfo> skins() {
    // Filled on the first call and reused afterwards; the language makes this initialisation
    // happen once even when threads race to it. The vector is const, so its storage does not move
    // and earlier spans stay valid.
    static const std::vector<SkinInfo> list = [] {
        const auto table = skinTable();
        // Sized before the transform, which writes through begin() and does not grow the vector.
        std::vector<SkinInfo> rows(table.size());
        // Keeps the order, so an index into this list selects the same skin in skinTable().
        std::transform(table.begin(), table.end(), rows.begin(), infoOf);
        return rows;
    }();
    // The vector converts to a span here, so callers share the one list and nothing is copied.
    return list;
}

const Skin& skinNamed(std::string_view name) {
    const auto table = skinTable();
    // Compares characters, not pointers, because name is a string_view. The match is exact:
    // "SILVER" is found, while "silver" and "SILVER " are not.
    const auto it = std::find_if(table.begin(), table.end(), [name](const Skin& s) { return s.name == name; });
    // A failed search is not reported, so a caller that must tell an unknown name from ORIGINAL
    // LOOK has to compare the returned name. Both branches refer to the static rows, not to the
    // local span, so the reference outlives this call.
    return it == table.end() ? table.front() : *it;
}

// Plate styles and materials are separate numberings that agree only in places, so a plate style
// must not be used directly as a material code. BRITISH CLASS A has plate style 11 and gets
// material 9, while BRITISH BUS has plate style 10 and gets material 10. The results match the
// codes in materials(), so a change there has to be repeated here.
int skinMaterial(const Skin& skin, int typeFace) {
    switch (skin.plateStyle) {
        case 0:
            return 0;  // BRUSHED METAL
        // Styles 1 and 2 cross over: plate style 1 gives material 2, and plate style 2 gives
        // material 1 through the default.
        case 1:
            return 2;  // GLASS
        case 6:
            return 6;  // DISTRESSED
        case 7:
            return 7;  // STUDIO AGED
        case 8:
            return 8;  // STUDIO GRAIN
        // The one case that uses typeFace, returned without a range check, so the caller must pass
        // a valid material code. In the table only ORIGINAL LOOK has this plate style.
        case 9:
            return typeFace;
        case 10:
            return 10;  // GUNMETAL
        // Material 9 is reached from plate style 11, since plate style 9 already means the module
        // type's own look.
        case 11:
            return 9;  // HAMMERED ENAMEL
        // A new plate style without its own case ends up here and is shown as painted.
        default:
            return 1;  // PAINTED (plate style 2 and any other)
    }
}

}  // namespace zul::ui

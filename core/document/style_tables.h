#pragma once
// The look vocabularies: knob, push-button and power switch styles, title
// fonts, plate colours, panel backgrounds, category accents and faceplate
// materials. Read-only tables in the order the designer offers them; names
// compare exactly and case-sensitively.
#include <span>
#include <string_view>

namespace zul::ui {

struct StyleCode {
    const char* name;
    int code;
};

// 43 knob styles: "SKIN DEFAULT" (-1), the hardware styles (100-131, and 1105
// for "STUDIO BLACK + LIGHT ARC"), the separator "—MORE STYLES" (-2), then the
// library styles (0-11).
std::span<const StyleCode> knobStyles();
// The code of the first knob style with this name when it is 0 or more;
// fallback for "SKIN DEFAULT", the separator and unknown names.
int knobStyleCode(std::string_view name, int fallback);
// The name of the first knob style with this code; null when none has it.
const char* knobStyleName(int code);

// 6 push-button styles; -1 is "SKIN DEFAULT", the skin's own button style.
std::span<const StyleCode> buttonStyles();
// The code of the first push-button style with this name; -1 when none has it.
int buttonStyleCode(std::string_view name);

struct TitleFont {
    const char* postScript;  // stored in the design's "titleFont"
    const char* display;     // shown in the font menu
};
// 18 title fonts, "Futura-Bold" first.
std::span<const TitleFont> titleFonts();

// 30 plate colour swatches, 0xRRGGBB.
std::span<const int> plateColors();

// 11 panel backgrounds: "SKIN DEFAULT" first, "YOUR IMAGE" last, the panel's
// own backgrounds between them.
std::span<const char* const> backgrounds();

// The accent colour of a module category; 0xD8DEE6 for any other text.
int categoryAccent(std::string_view category);

// 11 faceplate materials with the code the faceplate drawing receives.
std::span<const StyleCode> materials();
// The code of the material with this name; fallback (the skin's material) for any other name.
int materialCode(std::string_view name, int fallback);

}  // namespace zul::ui

namespace zul::ui::hw {

// 27 on-switch and lamp styles, "LED" first: the names the drawing kit draws.
std::span<const char* const> powerStyles();

}  // namespace zul::ui::hw

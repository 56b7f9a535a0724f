#pragma once
// Skins: the 23 complete panel looks. A design stores only the skin's name;
// every look choice the design leaves open comes from the skin's row.
#include <span>
#include <string_view>

namespace zul::ui {

// Colours are 0xRRGGBB; -1 means none where a field allows it.
struct Skin {
    const char* name;         // upper-case, unique; the design's "skin"
    const char* description;  // one line on the look
    int bgFrom;               // panel background gradient, first colour
    int bgTo;                 // panel background gradient, second colour
    int plate;                // plate colour of bricks, IN/OUT sections, strip and rack side ears
    bool ownColors;           // bricks take their slot's own colour (not with plate styles 1 and 2)
    int plateStyle;           // faceplate style code; 9 = every module in its catalogue look
    int knobStyle;            // knob style code used where the design chooses none
    int buttonStyle;          // push-button style code used for "SKIN DEFAULT"
    int ink;                  // text colour on the plates; -1 = contrast with the plate
    int lightMode;            // 0 light, 1 category accent, 2 red pointers, 3 slot colour, 4 as 0
    int light;                // lamp and accent colour
    bool screws;              // faceplates carry corner screws
    const char* font;         // regular panel font (PostScript name)
    const char* boldFont;     // bold panel font; default of "labelFont" and "moduleTitleFont"
    int capColor;             // cap colour of the preview tile's knob; -1 = the style's own
    int arcColor;             // lit value arc of knobs; -1 = none
    int edgeColor;            // 1-point faceplate outline; -1 = the faceplate drawing's own
    int titleColor;           // default colour of the plug-in name ("titleColor")
    const char* power;        // power switch style for "SKIN DEFAULT"; null = "LED"
    const char* knobScale;    // knob scale for "SKIN DEFAULT"; null = "TICKS"
    const char* meter;        // analog meter style that replaces the modules' own; null = none
    const char* ear;          // rack ear style of the preview tile; null = none
    const char* switchStyle;  // style of switches nobody chose one for; null = plain LED button
};

// One row of the designer's skin list.
struct SkinInfo {
    const char* name;
    const char* description;
    int swatch;  // 0x5D7082 for skins with ownColors, else the plate colour
    int accent;  // 0xD8462F for light mode 2, else the light colour
};

// The 23 skins, "ORIGINAL LOOK" first, in the order of the skin grid.
std::span<const Skin> skinTable();
// One SkinInfo per skin, in table order.
std::span<const SkinInfo> skins();
// The skin with exactly this name; the first row ("ORIGINAL LOOK") for any
// other name. The reference stays valid for the life of the process.
const Skin& skinNamed(std::string_view name);

// The faceplate material code the panel gives a module brick under this skin;
// typeFace (the module type's own material) under plate style 9.
int skinMaterial(const Skin& skin, int typeFace);

}  // namespace zul::ui

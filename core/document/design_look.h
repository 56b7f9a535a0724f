#pragma once
// Look choices of a design and how they inherit: control, then module (slot),
// then plug-in (design top level), then skin. A level that holds no choice of
// its own (key absent, wrong kind, or an inherit word) defers to the next.
#include <string>
#include <string_view>

#include "core/document/design.h"
#include "core/document/skins.h"

namespace zul {

// "SKIN DEFAULT", "SAME AS PLUGIN" and "SAME AS MODULE": stored by removing the key.
bool isInheritWord(std::string_view value);

// The look choice made at this level: the stored text, or null when the key is
// absent, holds no text or holds an inherit word.
const std::string* lookChoice(const Json& dict, std::string_view key);

// Stores a look choice by the removal rule: an inherit word removes the key.
void setLookChoice(Json& dict, std::string_view key, std::string_view value);

// Knob style code of a knob: control "knob", slot "knob", design "knobStyle";
// a name without a style code of 0 or more is passed over like an absent one;
// fallback is the skin's code (under plate style 9 the module type's).
int knobStyleOf(const Json& control, const Json& slot, const Json& design, int fallback);

// Style of a two-state control: control "switch", slot "pushStyle" (push
// buttons) or "switchStyle" (switches), design "switchStyle", then fallback
// (the skin's switchStyle, or the parts' offer under plate style 9). Empty, like
// "LED BUTTON", means the plain LED button.
std::string switchStyleOf(const Json& control, const Json& slot, const Json& design, bool pushButton,
                          const char* fallback);

// Style of a module's on switch: slot "power", design "powerStyle", then
// fallback (the skin's power style), then "LED".
std::string powerStyleOf(const Json& slot, const Json& design, const char* fallback);

// Cap colour of a knob: control "cap", slot "knobColor", design "knobColor", else -1.
int capColorOf(const Json& control, const Json& slot, const Json& design);

// A per-module colour that the design can set for every module ("meterLight",
// "lampColor", "knobColor"): the slot's, else the design's, else -1.
int moduleColorOf(const Json& slot, const Json& design, std::string_view key);

// Scale around a knob: control "scale", design "knobScale", the skin's scale,
// then "TICKS". One of "TICKS", "DOTS", "NUMBERS", "NONE", "VALUES"; any other
// chosen text counts as "TICKS".
const char* knobScaleOf(const Json& control, const Json& design, const ui::Skin& skin);

// Knob size class of a knob: control "size" when it is 0 or more, else design
// "knobSize" (default 1); truncated toward zero.
int knobSizeOf(const Json& control, const Json& design);
// Knob radius in points for a size class: below 1 gives 16, 1 gives 21, 2 or more 27.
double knobRadius(int sizeClass);

// Top bar colour: "headerColor", then "stripColor" outside the "RACKSTRIP"
// layout, then 0x1A1B1E.
int headerColorOf(const Json& design);

// What the panel takes from a module's catalogue row for its plate.
struct TypeLook {
    int color = 0x808080;  // plate colour
    int ink = -1;          // text colour; -1 = contrast with the plate
    int light = 0xF0B04A;  // accent colour
    int face = 1;          // faceplate material code
    std::string_view category;
};

struct PlateLook {
    int color;     // plate colour, 0xRRGGBB
    int ink;       // text colour on the plate
    int accent;    // lamp and accent ("light") colour
    int material;  // faceplate material code
};

// Plate colour, text colour, accent and material of a module brick under a
// skin, with the slot's own "color", "colorPicked", "material", "ink" and
// "light" and the design's "colorBricks" applied.
PlateLook modulePlate(const Json& slot, const Json& design, const ui::Skin& skin, const TypeLook& type);

// The meter style drawn for a module whose slot holds `style`: the skin's
// needle meter replaces an analog style ("VINTAGE ROUND" for a round one)
// unless the design's "skinMeters" is false, the slot's "meterOwn" is true,
// the style has a renderer of its own or the module is "COMP_VCA" or "COMP_FET".
std::string meterStyleShown(std::string_view style, const Json& slot, const Json& design, const ui::Skin& skin);

// The design's "rackEars": default "HEAVY SLOTTED", which "SKIN DEFAULT" also means.
std::string rackEarsOf(const Json& design);
// The design's "lampGlow"; by default true for skins with plate style 6, 7, 8, 10 or 11.
bool lampGlowOf(const Json& design, const ui::Skin& skin);
// The design's "plateWear"; by default 0.6 under "VINTAGE NAVY" and "VINTAGE BROWN", else 0.
double plateWearOf(const Json& design, const ui::Skin& skin);
// Height in points of one rack unit: "rackU", by default 120, or 150 when the
// design's knob scale (through the skin) is "NUMBERS" or "VALUES"; clamped to 60..400.
double rackUnitOf(const Json& design, const ui::Skin& skin);

// Removes the slot's own look ("ink", "light", "colorPicked", "material",
// "knob", "arrange", "growW", "growH"): back to the skin's look for this module.
void resetModuleLook(Json& slot);
// Stores the design's "skin" and removes the choices the new skin supplies.
void chooseSkin(Json& design, std::string_view name);

}  // namespace zul

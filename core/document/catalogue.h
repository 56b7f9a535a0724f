#pragma once
// The module catalogue: the 92 module types a slot can hold, their 13
// categories, the palette's display order and the short titles of new slots.
//
// The catalogue is split across two layers. The rows (this file) live with the
// design document, so the designer, the panel and the inspector can read them
// without linking any DSP code. The factories that make a module for a key live
// with the module classes (core/modules/factories.h, `zul::makeModule`), and
// the engine receives that function as an injected callable. The key is the
// only thing joining the two.
//
// Tables are built once on first use under thread-safe static initialisation
// and never change afterwards, so references and pointers into them stay
// valid for the life of the process.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zul {

// One catalogue row. Colours are 0xRRGGBB, -1 meaning none of its own.
struct ModuleType {
    std::string key;                    // module type key, upper case ("COMP_FET")
    std::string name;                   // display name ("FET COMPRESSOR")
    std::string category;               // one of categories()
    std::string blurb;                  // one- or two-sentence description for the palette
    std::vector<std::string> controls;  // parameter names placed on the panel of a new slot, in panel order
    std::int32_t color = 0;             // faceplate colour
    std::int32_t knobStyle = 0;         // default knob style code (zul::ui::knobStyles)
    std::int32_t light = 0;             // lamp and accent colour
    std::int32_t ink = -1;              // text colour that suits `color`; -1: contrast with the plate
    std::int32_t face = 0;        // faceplate material: 0 brushed metal, 1 painted, 2 glass, 3 wood sides, 4 enamel
    std::int32_t knobColor = -1;  // default knob colour; -1: the knob style's own
    const char* meter = "NONE";   // default meter style (meter type table); static storage
};

// The 13 category names, "DYNAMICS" first and "MASTER" last.
const std::vector<std::string>& categories();

// Every module type in display order: grouped by category in category order,
// each group in palette order.
const std::vector<ModuleType>& moduleTypes();

// The type whose key equals resolveKey(key) exactly (case-sensitive), or null.
// The same key always yields the same pointer.
const ModuleType* findModuleType(std::string_view key);

// The catalogue's key normalisation hook: the key, unchanged. Every lookup by
// key (types, factories, parts) compares against what this returns.
std::string resolveKey(std::string_view key);

namespace detail {

// Display order of `rows`: for each category in category order, the rows of
// that category sorted stably by the rank of their key in the palette order
// (keys missing from it rank last, in row order). Rows of any other category
// are left out.
std::vector<ModuleType> displayOrder(std::span<const ModuleType> rows);

}  // namespace detail

}  // namespace zul

namespace zul {

// Default title of a new slot of this type: its short title where it has one
// ("FET COMP" for "COMP_FET"), else its name.
std::string shortTitle(const zul::ModuleType& type);

}  // namespace zul

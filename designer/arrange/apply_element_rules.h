#pragma once
// What applying a library element (a category key and an item name, see
// element_catalog.h) does to a design: which picks it applies to, which of
// them the modules' parts accept, and the design keys it writes. Pure
// functions of the design and the picks; the controller runs them inside one
// edit (apply_element.cpp).
//
// Picks name modules by usable-slot number, as the panel counts them; a pick
// whose slot is no usable slot (IN and OUT included) has no slot.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/design.h"

namespace zul::designer::element {

// The position in "slots" of the module a pick names: its "slot" when that is
// a number (truncated toward zero) naming one of the design's first 12 usable
// slots; none otherwise.
std::optional<std::size_t> slotOfPick(const zul::Json& design, const zul::Json& pick);

// The positions in "slots" of the modules "every slot" means: the design's
// usable slots, at most the 12 the panel and the engine build.
std::vector<std::size_t> moduleSlots(const zul::Json& design);

// What an element applies to: the given target alone when there is one (not
// null), else the selection when it is not empty, else the picked pick when
// there is one; without the picks of the panel background, the top bar and
// the IN and OUT sections. An empty list means the whole design.
zul::Json targetList(const zul::Json& target, const zul::Json& selection, const zul::Json& picked);

// The targets that the modules' parts accept for a knob, switch or meter style.
struct Fit {
    zul::Json targets = zul::Json::array();  // the accepted targets, in order
    zul::Json refusedTargets = zul::Json::array();  // the refused ones, in order
    bool beep = false;                       // at least one target was refused
    bool refused = false;                    // there were targets and none was accepted: write nothing
};
// Only "KNOB", "SWITCH" and "METER" (other than "NONE") are fitted; every
// other element keeps its targets.
Fit fitTargets(const zul::Json& design, std::string_view cat, std::string_view item, const zul::Json& targets);

// What the user is told when a knob, switch or meter style was refused by
// some targets: how many took it (or that nothing changed) and, module by
// module, which elements could not take it and the styles that module
// offers instead. Empty when nothing was refused.
std::string refusalText(const zul::Json& design, std::string_view cat, std::string_view item, const Fit& fit);

// Why a tile would change nothing for these targets, in a few words; empty
// when its click would change something. Knob, switch and meter styles that
// no target takes, and a key-out with no picture to key out.
std::string tileRefusal(const zul::Json& design, std::string_view cat, std::string_view item, const zul::Json& targets);

// What a key-out reaches: the targets when one of their modules has a
// picture of its own, else (the empty list) the panel's picture.
zul::Json keyOutTargets(const zul::Json& design, const zul::Json& targets);

// The colour text an applied material gives a plate or the strip; none for
// "FLAT COLOUR" and names outside the table.
std::optional<std::string_view> materialColor(std::string_view material);

// Writes the element into the design for the (fitted) targets. A category key
// outside the catalogue writes nothing.
void writeElement(zul::Json& design, std::string_view cat, std::string_view item, const zul::Json& targets);

// The plate colour rows: colour c ("#RRGGBB" of its low 24 bits) on the module
// at position `slot` of "slots", or on every module when `all`; and on the
// strip in the "RACKSTRIP" layout whatever slot and all are.
void writePlateColor(zul::Json& design, int color, int slot, bool all);

}  // namespace zul::designer::element

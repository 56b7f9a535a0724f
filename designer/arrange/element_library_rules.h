#pragma once
// What the element library pane shows besides the pictures: the words naming
// what a tile would apply to, the chip label of a category, the module whose
// plate the faceplate and meter tiles describe, and which tiles are the ones
// in use. Pure functions of the design and the picks (slots of picks are
// usable-slot numbers, as in apply_element_rules.h).
#include <string>
#include <string_view>

#include "core/document/design.h"
#include "designer/arrange/element_catalog.h"

namespace zul::designer::element {

// What a tile of category `cat` changes, in words. A look, the sides and the
// extras always change the whole plugin. A faceplate or a meter changes the
// picked modules ("module TITLE", joined by ", "), or every module when no
// pick names one; a faceplate on the channel strip changes the strip. Any
// other category changes each pick of the selection (or the picked pick) but
// the panel background, the top bar and IN/OUT, joined by ", "; "the whole
// plugin" when none is left.
std::string targetText(const zul::Json& design, std::string_view cat, const zul::Json& selection,
                       const zul::Json& picked);

// The label of a category's chip: "KNOBS" for "KNOB" and so on; for a key
// without one, the title after its first "· ", or the whole title.
std::string chipName(const ElementCategory& category);

// The slot record of the picked pick, or of the selection's only pick when
// nothing is picked; null when that pick names no module.
const zul::Json* activeSlot(const zul::Json& design, const zul::Json& selection, const zul::Json& picked);

// Whether a tile shows the element the design uses now; slot is activeSlot's answer.
bool isActive(const zul::Json& design, std::string_view cat, std::string_view item, const zul::Json* slot);

}  // namespace zul::designer::element

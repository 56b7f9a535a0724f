#pragma once
// The plate colours a module shows: what the panel draws for it under the
// design's skin (the skin's plate, the module's own colour, a picked colour),
// so that the chain strip's cards and the inspector's swatches match the
// panel instead of the catalogue's colour.
#include "core/document/design.h"

namespace zul::designer {

class InspectorEdits;

struct ShownPlate {
    int color = 0x555555;  // plate colour, 0xRRGGBB
    int ink = -1;          // text colour on it; -1: none known (contrast with the plate)
};

// The plate of the module at position `raw` of "slots": the panel's brick for
// it when the panel draws one, else the slot's "color", else its type's colour.
ShownPlate shownPlate(const InspectorEdits& c, int raw);

}  // namespace zul::designer

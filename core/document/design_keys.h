#pragma once
// Design keys whose reading carries a rule beyond its default: truncation,
// clamping, value classes. The panel, the designer and the inspector read these
// keys through here so that every reader applies the same rule.
#include <string>
#include <string_view>

#include "core/document/design.h"

namespace zul {

// "rows": rows of controls in a module brick; default 3, values below 2 count as 1.
int rowsOf(const Json& design);
// "stripRows", truncated: 0 automatic (by "stripMaxW"), 1 one row (as is any
// value below 2 but 0), 2..8 that many rows, 9 one module per row (as is any larger value).
int stripRowsOf(const Json& design);
// "stripMaxW": widest strip row in points before a new row begins; 1100, clamped to 400..4000.
double stripMaxWidthOf(const Json& design);
// "maxWidth": row width limit for module bricks; 1500, at least 900.
double maxWidthOf(const Json& design);
// "scale": zoom of the plug-in preview window; 1, clamped to 0.6..2.
double previewScaleOf(const Json& design);
// "stripLampScale": size of the strip's master on switch; 1, clamped to 0.4..4.
double stripLampScaleOf(const Json& design);

// A slot's "units": unit count of its brick, truncated and clamped to 0..3.
int unitsOf(const Json& slot);

// A slot's element shifts in points, clamped as the panel draws them.
struct SlotShifts {
    int elemShiftY;   // knobs, switches and labels up or down, -40..60
    int meterShiftY;  // the meter up or down, -60..60
    int elemSpread;   // elements spread out (positive) or in, -120..300
};
SlotShifts slotShiftsOf(const Json& slot);

// One entry of the design's "texts", with every field's default.
struct TextEntry {
    std::string text;
    std::string font;  // "AvenirNextCondensed-DemiBold"
    double size;       // 14, clamped to 5..200
    int color;         // 0xEDE3CF
    double kern;       // 1
    double x, y;       // 40, 120
    bool hidden;       // false
};
TextEntry textEntryOf(const Json& entry);

// Stores one field of an arrangement entry ("x", "y", "s", "d", "w", "hk",
// "lg"). "x" and "y" are stored as whole numbers, "s" to two decimals and "hk"
// to three. "s" excludes "d" and "w": storing "s" removes both, storing "d" or
// "w" removes "s". A non-finite value stores nothing.
void setArrangeField(Json& entry, std::string_view field, double value);

}  // namespace zul

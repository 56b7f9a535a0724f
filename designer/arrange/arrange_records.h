#pragma once
// Arrangement records: the small dictionaries of offsets and sizes next to
// every element of the panel ("x", "y", "s", "d", "w", "hk", "lg"), where
// they live in the design, and every change of them: deltas, the size steps,
// a field typed into the inspector and a placement reported by the panel.
// Pure functions over the design.
//
// Containers by slot (a pick's slot, counting usable slots): slot >= 0 that
// slot's "arrange"; kHeaderSlot "headerArrange"; any other negative slot
// "ioArrange"["IN" for -1, else "OUT"]. Device groups live in "deviceArrange".
//
// Every number stored here is finite and held to the range that the panel
// draws (clampField), so a typed or computed extreme never reaches a design.
#include <optional>
#include <string_view>

#include "core/document/design.h"
#include "core/face/slot_codes.h"

namespace zul::designer {

// v held to the range the panel draws for a record field ("x", "y", "lg":
// offsets; "s", "d", "w", "hk": sizes), a free text's "size" or the design's
// "stripLampScale"; a field without a range is returned as it is.
double clampField(std::string_view field, double v);

// The record `key` of the slot's container; an empty dictionary when any
// level is missing or of the wrong type, or the slot names no usable slot.
zul::Json arrangeRecord(const zul::Json& design, int slot, std::string_view key);

// Applies one delta {"pick", "dx", "dy", "x", "y", "f", "setS", "fh"} to the
// design. Deltas of unsupported picks, of slots past the end and of texts out
// of range change nothing.
void applyDelta(zul::Json& design, const zul::Json& delta);

// The size steps S, M and L: step 0, 1, 2 for these scales.
inline constexpr double kSizeSteps[] = {0.75, 1.0, 1.4};
// The step whose scale lies within 0.02 of v; -1 when none.
int sizeStep(double v);
// The step a pick's element shows: -1 for a record with its own "d", "w" or
// "hk"; a free text shows the step whose point size (11, 14, 20) it has.
int sizeStepOf(const zul::Json& design, const zul::Json& pick);

// A number typed as text: its leading decimal number, 0 when it starts with
// none; nullopt for a number that is not finite ("nan", "inf", "1e999").
std::optional<double> typedNumber(std::string_view text);

// What a text typed into a record's field stores: blanks and tabs trimmed,
// the number divided by mul, or none (the field is removed) for an empty
// text. Refused when the number or the quotient is not finite.
struct TypedField {
    bool refused = false;
    std::optional<double> value;
};
TypedField typedField(std::string_view text, double mul);

// Sets one field of a record (removes it for none). An own diameter or width
// ("d", "w") drops the scale "s".
void setRecordField(zul::Json& design, int slot, std::string_view key, std::string_view field,
                    std::optional<double> value);

// The panel's report of a placement: slot kHeaderSlot merges into "headerArrange",
// kDeviceGroupSlot replaces a device group's {"x", "y"}, any other slot merges into the
// slot's container, where a scale "s" drops "d" and "w".
void placeRecord(zul::Json& design, int slot, std::string_view key, const zul::Json& value);

}  // namespace zul::designer

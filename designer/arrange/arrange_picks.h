#pragma once
// Picks as the arrange tools read them, and what a pick means in the design:
// its label, whether its element is shown, showing or hiding it, and renaming
// the words on the panel by a design path. Pure functions over the design.
//
// A pick's "slot" counts usable slots, as the panel does (zul::usableSlot):
// -1 and -2 are the IN and OUT sections. Rename paths "slot.N..." count
// usable slots too, since the panel builds them from its bricks.
#include <cstddef>
#include <string>
#include <string_view>

#include "core/document/design.h"
#include "core/face/slot_codes.h"

namespace zul::designer {

// A pick dictionary read leniently: missing or wrong-typed keys give "" for
// type and key, kNoSlot for slot (a number is truncated toward zero) and 0 for index.
struct PickRef {
    std::string type;
    std::string key;
    int slot = zul::kNoSlot;
    double index = 0;
};
PickRef readPick(const zul::Json& pick);

// The slot record of a pick's slot (a usable slot); null when there is none.
const zul::Json* slotRecord(const zul::Json& design, int slot);
zul::Json* slotRecord(zul::Json& design, int slot);
// The entry of "texts" at a pick's index; null when the index is out of range
// (a negative index never matches) or the entry is no dictionary.
zul::Json* textEntry(zul::Json& design, double index);
const zul::Json* textEntry(const zul::Json& design, double index);

// The readable label of a pick: "DRIVE · FET COMP", "METER · COMP", "PRESET", ...
std::string pickLabel(const zul::Json& design, const zul::Json& pick);
// Whether the pick's element is shown, by the visibility keys of the design.
bool pickShown(const zul::Json& design, const zul::Json& pick);
// Shows or hides the pick's element: the change of the visibility keys.
void showPick(zul::Json& design, const zul::Json& pick, bool on);

// Renames the words at a design path ("text.N", "name", "subtitle",
// "label.K", "slot.N.title", "slot.N.control.M"); any other path changes
// nothing. A module title is made unique and carries the presets' values.
// "brand" is not handled here: it has a setter of its own.
void renameAt(zul::Json& design, std::string_view path, std::string_view text);
// Whether renaming at the path needs a new engine: a slot title names its
// flat parameters ("slot.N.title").
bool renameNeedsEngine(std::string_view path);

// Text upper-cased (Unicode).
std::string upperText(std::string_view utf8);

}  // namespace zul::designer

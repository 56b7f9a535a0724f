#pragma once
// New designs and new slots: a blank design with every top-level default, a
// slot for a module type, and slot titles that are unique within a design.
#include <QString>
#include <optional>
#include <string_view>

#include "core/document/design.h"

namespace zul {

// A new design holding exactly the 20 top-level defaults, with name and
// subtitle under "name" and "subtitle". "slots" and "presets" are empty arrays.
zul::Json blankDesign(const QString& name, const QString& subtitle);

// A new slot of module type `key` with the seven keys "key", "title", "color",
// "on", "meter", "values" and "controls"; nullopt when the catalogue has no such
// type. `values` (a dictionary; anything else counts as none) seeds "values".
// A null `title` picks the type's short title; either way the title is made
// unique within `design`. The design is not changed: the caller appends the slot.
std::optional<zul::Json> makeSlot(const zul::Json& design, std::string_view key, const zul::Json& values = {},
                                  const QString& title = QString());

// `title` in upper case, followed by " 2", " 3", ... while another slot of the
// design (every element of "slots" but position `skip`; -1 skips none) holds
// that title in any letter case.
QString uniqueTitle(const zul::Json& design, const QString& title, long long skip);

}  // namespace zul

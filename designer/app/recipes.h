#pragma once
// The templates: twelve ready-made starting designs, and the design made from one.
#include <span>
#include <string_view>
#include <vector>

#include "core/document/design.h"

namespace zul::designer {

struct RecipeValue {
    std::string_view param;
    double value;
};

struct RecipeSlot {
    std::string_view key;                // module type key
    std::string_view title;              // empty: the module's short title
    std::span<const RecipeValue> values;  // starting values; may be empty
};

struct Recipe {
    std::string_view name;         // upper case; the design's name ("EMPTY" gives "MY EFFECT")
    std::string_view description;  // one sentence for the gallery card
    std::string_view skin;
    std::string_view layout;  // "LUNCHBOX" or "RACK"
    std::span<const RecipeSlot> slots;
};

// The twelve templates, "VOCAL CHAIN" first and "EMPTY" last.
std::span<const Recipe> recipes();

// A new design from a template: a blank design named after it with the
// subtitle "EFFECT CHAIN" ("MY EFFECT" and "CUSTOM CHAIN" for "EMPTY"), its
// skin and layout, and one slot per module in order (unique titles, starting
// values copied); a module the catalogue does not know is skipped.
zul::Json designFromRecipe(const Recipe& recipe);

}  // namespace zul::designer

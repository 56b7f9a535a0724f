#pragma once
// The element library's catalogue: every ready-made look and part the
// library offers, as pairs of a category key and an item name ("KNOB",
// "CHROME RING"), grouped in nine categories in the order the library shows them.
#include <string>
#include <vector>

namespace zul::designer {

struct ElementCategory {
    std::string cat;                 // category key: "SKIN", "MATERIAL", "EAR", ...
    std::string title;               // section title: "1 · LOOK", ...
    std::vector<std::string> items;  // item names in display order
};

// The nine categories, built anew from the look tables on every call.
std::vector<ElementCategory> elementCatalog();

}  // namespace zul::designer

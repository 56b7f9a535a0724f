#pragma once
// The meter type table: the one vocabulary of meter style names, and the
// predicates that classify a style. Names compare exactly and case-sensitively.
#include <span>
#include <string_view>

namespace zul::ui {

struct MeterInfo {
    const char* name;         // upper-case style name, unique
    bool analog;              // drawn as an instrument of its own (needles, tubes, visualisers, LED column)
    const char* description;  // one line on the style's look
};

// The 68 styles: "NONE", the analog styles (rows 1-56, visualisers 7-36), the digital styles (57-67).
std::span<const MeterInfo> meterTypes();

// A name the panel can draw: "LED" gives "LED GREEN", "VU" gives "VU CLASSIC",
// a table name gives itself, anything else "LED GREEN". Static storage.
const char* canonicalMeter(std::string_view name);
// The analog flag of the style; false for a name not in the table.
bool meterIsAnalog(std::string_view name);
// True for a visualiser or one of the eleven hardware meters with a renderer of
// their own; a skin's meter never replaces these.
bool meterIsUser(std::string_view name);
// True for names beginning with "ROUND", and "VINTAGE ROUND" and "BRASS ROUND TUBE METER".
bool meterIsRound(std::string_view name);

}  // namespace zul::ui

namespace zul::ui {

// The 30 animated visualiser views (the meter table's rows 7-36, in an order of their own).
std::span<const char* const> vizNames();
bool isViz(std::string_view name);

}  // namespace zul::ui

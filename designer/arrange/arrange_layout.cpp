/*
 * Resets a design to a strip layout chosen by style, and computes how large a preview of a panel
 * may be. The layout half first sets the shared switches and drops per-slot and per-control
 * overrides, then writes the values of the matching style row. Neither function keeps state; the
 * first changes the design in place.
 */
#include "designer/arrange/arrange_layout.h"

#include <algorithm>
#include <cmath>

namespace zul::designer {

using zul::Json;

namespace {

// Strip settings of a style: rows, widest strip (0 unchanged), rack units (0 unchanged), knob size.
struct LayoutStyle {
    std::string_view name;
    int rows;
    int maxW;
    int units;
    int knobSize;
};
const LayoutStyle kStyles[] = {
    {"CONSOLE", 9, 0, 1, 1}, {"COMPACT", 0, 760, 1, 0}, {"", 0, 1100, 0, 1},  // any other style
};

}  // namespace

void autoLayoutDesign(std::string_view style, Json& design) {
    if (!design.is_object()) return;
    design["layout"] = "RACKSTRIP";
    for (const char* on : {"hierarchy", "sharedOut", "showOutput", "stripDividers"}) design[on] = true;
    if (design.contains("slots") && design["slots"].is_array()) {
        for (Json& slot : design["slots"]) {
            if (!slot.is_object()) continue;
            for (const char* key : {"arrange", "growW", "growH"}) slot.erase(key);
            if (!slot.contains("controls") || !slot["controls"].is_array()) continue;
            for (Json& control : slot["controls"])
                if (control.is_object()) control.erase("size");
        }
    }
    design.erase("knobDiameter");
    design.erase("meterWidth");
    // The match is exact, case included; no match takes the last row, so that row has to stay
    // last.
    const auto it = std::ranges::find_if(kStyles, [&](const LayoutStyle& s) { return s.name == style; });
    const LayoutStyle& s = it != std::end(kStyles) ? *it : kStyles[std::size(kStyles) - 1];
    design["stripRows"] = s.rows;
    if (s.maxW > 0) design["stripMaxW"] = s.maxW;
    if (s.units > 0) design["stripU"] = s.units;
    design["knobSize"] = s.knobSize;
}

zul::gfx::Size previewPixels(zul::gfx::Size base, zul::gfx::Size max) {
    if (!(base.w >= 10) || !(base.h >= 10)) return {};
    // The tighter side decides: 800 x 200 into 400 x 300 gives min(0.5, 1.5) = 0.5, so 400 x 100.
    const double s = std::min(max.w / base.w, max.h / base.h);
    if (!(s > 0) || !std::isfinite(s)) return {};
    return {std::round(base.w * s), std::round(base.h * s)};
}

}  // namespace zul::designer

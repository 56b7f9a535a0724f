#pragma once
// Pieces the device kits share: the rack-ear strip, and the tables of
// engraved texts and knob scales that a kit's static layer draws group by
// group (each call inside the group's zul::ui::device::at). Canvas units, y down.
#include <cmath>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/draw/faceplates/device_primitives.h"

namespace zul::ui::device {

// A rack-ear strip shaded across its width: `edge` at both sides, 5 % lighter in the middle.
void earStrip(zul::gfx::Context& ctx, const Rect& r, std::uint32_t edge);

// One engraved text of a kit ("HelveticaNeue-Bold"), centred on (x, y).
struct Engraving {
    int group;
    std::string_view text;
    double x, y, size, kern;
};
// Engraves the table's entries of `group`, in table order, in the ink.
void engraveGroup(zul::gfx::Context& ctx, std::span<const Engraving> table, int group, std::uint32_t ink, bool light);

// One knob scale of a kit: zul::ui::device::scale's geometry, its labels and its group.
struct ScaleRow {
    int group;
    Point centre;
    double inner, outer;  // tick (or dot ring) radii
    double labelRadius, labelSize;
    int minor;  // minor ticks between labelled ones
    bool dots;
    double sweep;  // degrees, centred on straight up
    std::span<const std::string_view> labels;
};
// Draws the table's scales of `group`, in table order, in the ink.
void scaleGroup(zul::gfx::Context& ctx, std::span<const ScaleRow> table, int group, std::uint32_t ink, bool light);

// A selector or switch index from a raw parameter value, rounded half away
// from zero; -1 (no position) for NaN and for values beyond the int range.
inline int roundedIndex(double raw) {
    if (!(std::fabs(raw) < 1e9)) return -1;
    return static_cast<int>(std::lround(raw));
}

}  // namespace zul::ui::device

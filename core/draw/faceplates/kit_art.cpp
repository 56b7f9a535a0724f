/*
 * Draws what the kits share: a shaded ear strip, plus the engravings and knob scales that a kit
 * lists in tables. Both table functions scan the whole table and skip rows of other groups, so a
 * group's rows need not be adjacent and a group without rows draws nothing.
 */
#include "core/draw/faceplates/kit_art.h"

namespace zul::ui::device {

void earStrip(zul::gfx::Context& ctx, const Rect& r, std::uint32_t edge) {
    linear(ctx, r, nullptr, {{0, edge, 1}, {0.5, lightened(edge, 0.05), 1}, {1, edge, 1}}, {r.minX(), r.minY()},
           {r.maxX(), r.minY()});
}

void engraveGroup(zul::gfx::Context& ctx, std::span<const Engraving> table, int group, std::uint32_t ink, bool light) {
    for (const Engraving& e : table) {
        if (e.group == group) engrave(ctx, e.text, e.x, e.y, e.size, ink, e.kern, light, "HelveticaNeue-Bold");
    }
}

void scaleGroup(zul::gfx::Context& ctx, std::span<const ScaleRow> table, int group, std::uint32_t ink, bool light) {
    for (const ScaleRow& s : table) {
        if (s.group != group) continue;
        scale(ctx, s.centre, s.inner, s.outer, s.labels, s.labelRadius, s.labelSize, ink, s.minor, s.dots, s.sweep,
              light);
    }
}

}  // namespace zul::ui::device

#include "core/draw/faceplates/kit_art.h"

namespace ZULDev {

void earStrip(const Rect& r, std::uint32_t edge) {
    linear(r, nullptr, {{0, edge, 1}, {0.5, lightened(edge, 0.05), 1}, {1, edge, 1}}, {r.minX(), r.minY()},
           {r.maxX(), r.minY()});
}

void engraveGroup(std::span<const Engraving> table, int group, std::uint32_t ink, bool light) {
    for (const Engraving& e : table) {
        if (e.group == group) engrave(e.text, e.x, e.y, e.size, ink, e.kern, light, "HelveticaNeue-Bold");
    }
}

void scaleGroup(std::span<const ScaleRow> table, int group, std::uint32_t ink, bool light) {
    for (const ScaleRow& s : table) {
        if (s.group != group) continue;
        scale(s.centre, s.inner, s.outer, s.labels, s.labelRadius, s.labelSize, ink, s.minor, s.dots, s.sweep, light);
    }
}

}  // namespace ZULDev

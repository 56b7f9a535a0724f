/*
 * Builds face gradients, formats dB labels and counts characters for the dial scales.
 */
#include "core/draw/meters/dial_scale.h"

namespace zul::ui::dial {

gfx::Gradient FaceStops::gradient() const {
    gfx::Gradient g;
    for (int i = 0; i < count; ++i) g.stops.push_back({at[i], gfx::rgb(color[i])});
    return g;
}

std::string dbLabel(int db, bool plusSign) {
    return (plusSign && db > 0 ? "+" : "") + std::to_string(db);
}

int characterCount(std::string_view s) {
    int n = 0;
    // UTF-8 continuation bytes look like 10xxxxxx and are skipped, so "−5" with U+2212 counts 2
    // from 4 bytes.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

}  // namespace zul::ui::dial

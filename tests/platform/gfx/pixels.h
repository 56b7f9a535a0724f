#pragma once
// Pixel probes for the drawing tests.
#include <cstdlib>

#include "platform/gfx/gfx.h"

namespace zul::gfx::test {

inline bool near(Rgba8 a, Rgba8 b, int tol) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol &&
           std::abs(a.a - b.a) <= tol;
}

inline Rgba8 rgba8(Color c) {
    auto ch = [](float v) { return static_cast<std::uint8_t>(std::lround(v * 255)); };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

// Horizontal centre of the ink (alpha above half) in a bitmap; -1 when there is none.
inline double inkCenterX(const Bitmap& b) {
    int lo = b.pixelWidth(), hi = -1;
    for (int y = 0; y < b.pixelHeight(); ++y) {
        for (int x = 0; x < b.pixelWidth(); ++x) {
            if (b.pixel(x, y).a > 127) lo = std::min(lo, x), hi = std::max(hi, x);
        }
    }
    return hi < 0 ? -1 : (lo + hi + 1) / 2.0;
}

}  // namespace zul::gfx::test

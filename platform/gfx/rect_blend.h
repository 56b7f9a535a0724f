#pragma once
// Small upright rectangles laid straight onto premultiplied ARGB pixels with
// the raster engine's own arithmetic, so that a cloud of them leaves, bit for
// bit, what the engine leaves filling each as a path in turn, at a fraction of
// the cost: the engine pays a path, an outline and a scanline pass per fill.
//
// What the engine does for such a fill: the corners go to 26.6 fixed point
// (rounded), the gray rasteriser gives each pixel the area covered in 24.8
// units of the corners, 2·w·h, shifted down by 9 and taken as its magnitude
// (so rounded up or down with the path's winding), at most 255; a clip
// multiplies that by its own coverage (÷255, rounded); and source-over lays
// the colour times the level (BYTE_MUL) over what lies beneath times one
// less its alpha.
#include <QRect>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace zul::gfx::raster {

// A rectangle as the rasteriser holds it: device pixels in 24.8 fixed point,
// x0 ≤ x1 and y0 ≤ y1 (equal: it covers nothing), and whether its coverage
// rounds up (the winding of its corners as a path traces them).
struct FixedRect {
    std::int64_t x0, y0, x1, y1;
    bool roundUp;
};

// The path from (x0, y0) through (x1, y0), (x1, y1) and (x0, y1) back, in
// device pixels; none when it lies past what fixed point holds (its caller
// fills it the usual way then).
std::optional<FixedRect> fixedRect(double x0, double y0, double x1, double y1);

// The device pixels the rectangle touches; none when it covers nothing.
QRect pixelsOf(const FixedRect& r);

// Where pixels are laid: the area `bounds` of an image (in its coordinates),
// `pixels` pointing at its top-left pixel, `stride` pixels a row. With
// `clip`, a byte of coverage a pixel over the same area, `clipStride` bytes a row.
struct PixelTarget {
    std::uint32_t* pixels;
    std::ptrdiff_t stride;
    QRect bounds;
    const std::uint8_t* clip = nullptr;
    std::ptrdiff_t clipStride = 0;
};

// Lays `colour` (premultiplied ARGB, as the engine holds the brush) over the
// rectangle's pixels within the target's bounds.
void blendRect(const PixelTarget& target, const FixedRect& r, std::uint32_t colour);

// The engine's 8-bit products: x × a / 255 on each channel, and on one byte.
inline std::uint32_t byteMul(std::uint32_t x, std::uint32_t a) {
    std::uint64_t t = ((std::uint64_t(x) | (std::uint64_t(x) << 24)) & 0x00ff00ff00ff00ffULL) * a;
    t = (t + ((t >> 8) & 0x00ff00ff00ff00ffULL) + 0x0080008000800080ULL) >> 8;
    t &= 0x00ff00ff00ff00ffULL;
    return static_cast<std::uint32_t>(t) | static_cast<std::uint32_t>(t >> 24);
}
inline std::uint32_t div255(std::uint32_t x) {
    return (x + (x >> 8) + 0x80) >> 8;
}

}  // namespace zul::gfx::raster

#pragma once
// sRGB colours and gradient colour ramps.
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace zul::gfx {

// An sRGB colour with straight (unpremultiplied) alpha, every component 0..1.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    Color withAlpha(double alpha) const { return {r, g, b, static_cast<float>(alpha)}; }
    friend bool operator==(const Color&, const Color&) = default;
};

// 0xRRGGBB (the top byte and the sign are ignored, so -1 is white) with an alpha.
inline Color rgb(std::int64_t rrggbb, double alpha = 1) {
    const auto v = static_cast<std::uint32_t>(rrggbb & 0xFFFFFF);
    return {((v >> 16) & 0xFF) / 255.0f, ((v >> 8) & 0xFF) / 255.0f, (v & 0xFF) / 255.0f, static_cast<float>(alpha)};
}
// Components 0..1.
inline Color rgbf(double r, double g, double b, double alpha = 1) {
    return {static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), static_cast<float>(alpha)};
}
// A grey of level 0 (black) .. 1 (white); "calibrated" and "device" whites are taken as sRGB.
inline Color grey(double level, double alpha = 1) {
    return rgbf(level, level, level, alpha);
}

inline constexpr Color kBlack{0, 0, 0, 1};
inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Color kClear{0, 0, 0, 0};

struct GradientStop {
    double location = 0;  // 0..1 along the axis or radius
    Color color;
};

// A colour ramp. Stops are used in the order given (not sorted or clamped);
// colours between stops are interpolated in unpremultiplied components.
struct Gradient {
    std::vector<GradientStop> stops;

    Gradient() = default;
    Gradient(std::initializer_list<GradientStop> s) : stops(s) {}
    Gradient(Color from, Color to) : stops{{0, from}, {1, to}} {}
    // Colours spread evenly from 0 to 1, as a gradient made from a bare colour list.
    static Gradient evenly(std::initializer_list<Color> colors) {
        Gradient g;
        const auto n = colors.size();
        std::size_t i = 0;
        for (const Color& c : colors) g.stops.push_back({n > 1 ? double(i++) / double(n - 1) : 0.0, c});
        return g;
    }
    // Colour at location t; before the first stop the first colour, after the last the last.
    Color at(double t) const;
};

}  // namespace zul::gfx

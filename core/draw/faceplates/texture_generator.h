#pragma once
// The procedural plate and ear bitmaps of the three photo-real families: a
// seeded height field lit as a relief from the upper left, edges worn to bare
// metal in a seeded pattern, and a lit or shaded rim. Pure functions of the
// request; the cached entry points are in textures.h.
#include <cstdint>
#include <vector>

namespace zul::ui::hw {

enum class TextureFamily { M76B, Brit73, G4000 };

// Variants: 0 plate, 1 left rack ear (its right edge stays unworn and shaded),
// 2 right rack ear (the same on its left edge).
struct TextureRequest {
    int width = 1;             // pixels, at least 1
    int height = 1;            // pixels, at least 1
    std::uint32_t colour = 0;  // base colour 0xRRGGBB
    std::uint32_t seed = 0;
    int variant = 0;
    double scale = 1;  // pixels per point of the pattern (G4000 only; the others draw a point per pixel)
};

// R, G, B, A bytes (A = 255), rows top first, 4 · width bytes a row; empty for a size below 1.
std::vector<std::uint8_t> renderTexture(TextureFamily family, const TextureRequest& request);

// The texture-noise cell hash of (i, j): a value 0..1023.
std::uint32_t cellHash(std::uint32_t i, std::uint32_t j);

// Largest bitmap a plate texture is made at: more pixels than any plate of a
// panel needs (textures are stretched over bigger plates).
inline constexpr long kMaxTexturePixels = 4'000'000;
inline constexpr int kMaxTextureSide = 4096;

struct TextureSize {
    int width;
    int height;
};
// (w, h) raised to at least 1, then, keeping the aspect, brought within
// kMaxTextureSide a side and kMaxTexturePixels in all.
TextureSize fitTexture(int w, int h);

}  // namespace zul::ui::hw

/*
 * Renders a procedural metal texture as four bytes per pixel, in two passes over the same grid.
 * The first builds a height field from waves and seeded noise; the second lights its slopes,
 * darkens the rows towards the bottom, wears the edges to bare metal and adds the rims. One
 * generator state runs through both passes, so the pixel order and the number of draws are part of
 * the result: changing either alters the texture for a given seed. Fitting a wanted size to the
 * limits is a separate step that rendering does not do itself.
 */
#include "core/draw/faceplates/texture_generator.h"

#include <algorithm>
#include <cmath>

#include "core/draw/faceplates/random.h"

namespace zul::ui::hw {

namespace {

// Per-family constants of the relief, wear and rim.
struct Family {
    double k;           // gradient scale of the height differences
    double la, lb, lc;  // light = (la·gx + lb·gy + lc) / √(gx² + gy² + 1)
    double lightMin, lightMax;
    double p, q, r, t;  // worn-edge noise 0.5·sin(pX + qY)·cos(rX + tY)
    int rimLight[3];    // added to the plate's top row and left column
    double rimShade;    // multiplies the plate's bottom row and right column
    double innerShade;  // multiplies an ear's inner column
    int topLight[3];    // added to an ear's top row
};

const Family& family(TextureFamily f) {
    // Rows are picked by the enumerator's numeric value, so their order must follow the enum.
    static const Family kFamilies[] = {
        {0.55, -0.28, -0.62, 0.73, 0.35, 1.25, 0.37, 0.29, 0.13, -0.41, {26, 28, 32}, 0.45, 0.35, {22, 24, 28}},
        {0.58, -0.30, -0.64, 0.71, 0.38, 1.28, 0.39, 0.27, 0.15, -0.43, {26, 30, 35}, 0.42, 0.32, {22, 26, 30}},
        {0.5, -0.26, -0.64, 0.72, 0.42, 1.26, 0.41, 0.31, 0.17, -0.39, {28, 30, 34}, 0.4, 0.3, {22, 24, 26}},
    };
    return kFamilies[static_cast<int>(f)];
}

// Height of the relief at pixel (x, y), pattern point (X, Y), from the state just advanced.
float height(TextureFamily f, int x, int y, float X, float Y, std::uint32_t s) {
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    switch (f) {
        case TextureFamily::M76B: {
            const float u = static_cast<float>(unitDouble(s));
            return 0.18f * std::sin(0.14f * fx + 0.05f * fy) + 0.16f * std::cos(0.22f * fy - 0.04f * fx) +
                   0.42f * (u - 0.5f) + 0.08f * std::sin(1.15f * fy);
        }
        case TextureFamily::Brit73: {
            const float u = unitFloat24(s);
            return 0.28f * std::sin(0.24f * fx + 1.4f * std::cos(0.21f * fy)) +
                   0.28f * std::cos(1.4f * std::sin(0.19f * fx) + 0.26f * fy) + 0.34f * (u - 0.5f);
        }
        case TextureFamily::G4000:
            // The waves use pattern points instead of pixels, so their size in points stays the
            // same at any scale; the main ripple repeats about every 3.8 points (2π / 1.65).
            return 0.22f * std::sin(1.65f * Y) + 0.14f * std::cos(0.72f * Y) + 0.32f * (unitFloat(s) - 0.5f) +
                   0.08f * std::sin(0.04f * X + 0.85f * Y);
    }
    return 0;
}

// Shades the height field into bytes; T is the family's shading precision.
template <class T>
void shade(TextureFamily f, const TextureRequest& rq, const std::vector<float>& h, std::uint32_t& s,
           std::vector<std::uint8_t>& out) {
    const Family& c = family(f);
    const int W = rq.width, H = rq.height;
    const bool points = f == TextureFamily::G4000;
    const double scale = points ? rq.scale : 1.0;
    // Point cells (G4000) or pixels: rims and edge distances count in these.
    const int Wp = points ? std::max(1, static_cast<int>(std::ceil(W / scale))) : W;
    // Rounding up counts a cut-off last cell: 45 rows at scale 2 make 23 cells, and row 44 falls
    // in cell 22, which is Hp - 1.
    const int Hp = points ? std::max(1, static_cast<int>(std::ceil(H / scale))) : H;
    const T base[3] = {T((rq.colour >> 16) & 0xFF), T((rq.colour >> 8) & 0xFF), T(rq.colour & 0xFF)};
    const T k = T(c.k);
    auto at = [&](int x, int y) { return T(h[static_cast<std::size_t>(y) * W + x]); };

    for (int y = 0; y < H; ++y) {
        const T Y = points ? T(y / scale) : T(y);
        const int cy = points ? static_cast<int>(std::floor(y / scale)) : y;
        T rowShade;
        switch (f) {
            case TextureFamily::M76B:
                // Runs from about 1.07 in the top row to about 0.85 at the bottom.
                rowShade = T(1.08 - 0.24 * (0.042 + 0.916 * y / H));
                break;
            case TextureFamily::Brit73:
                rowShade = T(1.08f - 0.22f * static_cast<float>(y) / H);
                break;
            default:
                rowShade = T(1.06 - 0.18 * Y / (H / scale));
                break;
        }
        for (int x = 0; x < W; ++x) {
            const T X = points ? T(x / scale) : T(x);
            const int cx = points ? static_cast<int>(std::floor(x / scale)) : x;
            // Left height minus right, and above minus below for gy. At a border the pixel stands
            // in for its missing neighbour, which keeps the reads inside the field. With la and lb
            // negative, slopes facing up and left come out brighter; a flat spot gets just lc.
            const T gx = k * (at(std::max(x - 1, 0), y) - at(std::min(x + 1, W - 1), y));
            const T gy = k * (at(x, std::max(y - 1, 0)) - at(x, std::min(y + 1, H - 1)));
            T light = (T(c.la) * gx + T(c.lb) * gy + T(c.lc)) / std::sqrt(gx * gx + gy * gy + T(1));
            light = std::clamp(light, T(c.lightMin), T(c.lightMax));
            T ch[3];
            for (int i = 0; i < 3; ++i) ch[i] = base[i] * light * rowShade;

            int d = std::min(cy, Hp - 1 - cy);
            // Variant 1 leaves out the right edge and variant 2 the left, so an ear shows no wear
            // along its inner edge; variant 0 counts all four edges.
            if (rq.variant != 2) d = std::min(d, cx);
            if (rq.variant != 1) d = std::min(d, Wp - 1 - cx);
            if (d <= 3) {
                // The hash is shared by a block of 5 × 5 cells, which makes the wear come in
                // patches. It contributes -0.9 to 0.9, the wave at most 0.5 either way.
                const T v = T(cellHash(static_cast<std::uint32_t>(cx / 5), static_cast<std::uint32_t>(cy / 5)));
                const T t = T(0.5) * std::sin(T(c.p) * X + T(c.q) * Y) * std::cos(T(c.r) * X + T(c.t) * Y) +
                            T(1.8) * (v / T(1023) - T(0.5));
                // The outermost cells wear more easily than the three behind them. A block hashing
                // to 1023 is worn all along the edge, since 0.9 - 0.5 still exceeds 0.3, while
                // further in the wave must be above -0.28.
                if (t > (d == 0 ? T(0.3) : T(0.62))) {
                    // Advanced for worn pixels only, so a changed threshold also shifts the bare
                    // tones of the worn pixels after it.
                    xorshift32(s);
                    T bare[3];
                    switch (f) {
                        case TextureFamily::M76B: {
                            const T m = T(148 + 28 * (unitDouble(s) - 0.5));
                            bare[0] = m, bare[1] = m + 4, bare[2] = m + 10;
                            break;
                        }
                        case TextureFamily::Brit73: {
                            const T m = T(158.0f + 26.0f * (unitFloat24(s) - 0.5f));
                            bare[0] = m, bare[1] = m + 5, bare[2] = m + 12;
                            break;
                        }
                        default: {
                            const T e = T(24 * (double(unitFloat(s)) - 0.5));
                            // Here the bare tone follows the plate's colour: a base channel of 100
                            // gives 193, give or take 12.
                            for (int i = 0; i < 3; ++i) bare[i] = e + T(std::lround(0.4 * double(base[i]) + 153));
                            break;
                        }
                    }
                    for (int i = 0; i < 3; ++i) ch[i] = T(0.45) * ch[i] + T(0.55) * bare[i];
                }
            }

            if (rq.variant == 0) {
                // Light is added before the shade multiplies, so the top right corner gets both:
                // in the first family 100 becomes (100 + 26) · 0.45 = 56.7. Ears take the opposite
                // order, shade first, so their top light is not dimmed.
                if (cy == 0 || cx == 0) {
                    for (int i = 0; i < 3; ++i) ch[i] += T(c.rimLight[i]);
                }
                if (cy == Hp - 1 || cx == Wp - 1) {
                    for (int i = 0; i < 3; ++i) ch[i] *= T(c.rimShade);
                }
            } else {
                if (cx == (rq.variant == 1 ? Wp - 1 : 0)) {
                    for (int i = 0; i < 3; ++i) ch[i] *= T(c.innerShade);
                }
                if (cy == 0) {
                    for (int i = 0; i < 3; ++i) ch[i] += T(c.topLight[i]);
                }
            }

            std::uint8_t* px = &out[(static_cast<std::size_t>(y) * W + x) * 4];
            // Channels stay unrounded and may leave 0..255 until here; the clamp must come before
            // the narrowing cast, which would wrap.
            for (int i = 0; i < 3; ++i) px[i] = static_cast<std::uint8_t>(std::clamp(std::lround(ch[i]), 0L, 255L));
            px[3] = 255;
        }
    }
}

}  // namespace

std::uint32_t cellHash(std::uint32_t i, std::uint32_t j) {
    // Unsigned products wrap by design. Cell (0, 0) hashes to 0, so the top left block never
    // reaches the wear threshold.
    std::uint32_t n = (i * 73856093u) ^ (j * 19349663u);
    n ^= n >> 13;
    n *= 0x5BD1E995u;
    return (n ^ (n >> 15)) & 1023u;
}

std::vector<std::uint8_t> renderTexture(TextureFamily f, const TextureRequest& rq) {
    // Written as a negation so that a NaN scale is refused too; the check holds for every family,
    // even those that ignore scale.
    if (rq.width < 1 || rq.height < 1 || !(rq.scale > 0)) return {};
    const std::size_t count = static_cast<std::size_t>(rq.width) * rq.height;
    const double scale = f == TextureFamily::G4000 ? rq.scale : 1.0;

    std::vector<float> heights(count);
    // A zero state would stay zero and give every pixel the same noise.
    std::uint32_t s = nonZeroSeed(rq.seed);
    for (int y = 0; y < rq.height; ++y) {
        const float Y = static_cast<float>(y / scale);
        for (int x = 0; x < rq.width; ++x) {
            xorshift32(s);
            heights[static_cast<std::size_t>(y) * rq.width + x] = height(f, x, y, static_cast<float>(x / scale), Y, s);
        }
    }

    std::vector<std::uint8_t> out(count * 4);
    // Precision belongs to the family's look: shading in the other type could round some channels
    // differently.
    if (f == TextureFamily::Brit73) {
        shade<float>(f, rq, heights, s, out);
    } else {
        shade<double>(f, rq, heights, s, out);
    }
    return out;
}

TextureSize fitTexture(int w, int h) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    const double area = static_cast<double>(w) * h;
    // The square root is there because the factor applies to both sides: an area four times the
    // limit needs 0.5.
    const double f = std::min(
        {1.0, double(kMaxTextureSide) / w, double(kMaxTextureSide) / h, std::sqrt(double(kMaxTexturePixels) / area)});
    if (f >= 1) return {w, h};
    // The lower bound keeps a very thin texture from vanishing: a side of 1 at factor 0.5
    // truncates to 0 and is raised to 1.
    return {std::max(1, static_cast<int>(w * f)), std::max(1, static_cast<int>(h * f))};
}

}  // namespace zul::ui::hw

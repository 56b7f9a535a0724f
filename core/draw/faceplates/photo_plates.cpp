/*
 * Lays a faceplate in two layers: a family's texture over the whole rect, then short random
 * scratches. The number of scratches comes from photoScratchCount and their look from the family's
 * Scratches row. All randomness flows from the caller's seed through one generator state, so equal
 * seed, family and rect give the same scratches again.
 */
#include "core/draw/faceplates/photo_plates.h"

#include <algorithm>
#include <cmath>

#include "core/draw/controls/photo.h"
#include "core/draw/faceplates/random.h"
#include "core/draw/faceplates/texture_generator.h"
#include "core/draw/faceplates/textures.h"

namespace {

using namespace zul::gfx;
using zul::ui::hw::TextureFamily;

// The scratch sprinkle of one family.
struct Scratches {
    double perArea;  // scratches per reference area: n ≈ perArea · A / reference
    double reference;
    int least;
    int most;           // 0 = no cap
    double minSide;     // no scratches when a side is shorter
    std::uint32_t mix;  // the seed is XORed with it
    double inset;
    double length, span;  // length = length + span · u
    double spread;        // angle = (u − 0.5) · spread radians
    int light;
    double lightAlpha;
    double darkAlpha;
};

// Rows are picked by the enum's numeric value, so they must keep the order of its enumerators, and
// a new family needs a row here.
const Scratches& scratches(TextureFamily f) {
    static const Scratches kFamilies[] = {
        {34, 288144, 4, 0, 0, 0x5A17C3E1u, 12, 10, 38, 0.7, 0xD7DEE8, 0.13, 0.24},
        {30, 296496, 1, 0, 0, 0x5CA7C4E5u, 10, 8, 32, 0.75, 0xDCE6F2, 0.14, 0.22},
        {28, 279456, 4, 60, 24, 0xA5A5F00Du, 10, 8, 34, 0.65, 0xEBF0F8, 0.18, 0.22},
    };
    return kFamilies[static_cast<int>(f)];
}

// The family's uniform in [0, 1) from the next generator state.
double draw(TextureFamily f, std::uint32_t& s) {
    // Advances the state once per call; the families differ in how they turn that state into a
    // fraction.
    zul::ui::hw::xorshift32(s);
    switch (f) {
        case TextureFamily::M76B:
            return zul::ui::hw::unitDouble(s);
        case TextureFamily::Brit73:
            return zul::ui::hw::unitFloat24(s);
        case TextureFamily::G4000:
            return zul::ui::hw::unitFloat(s);
    }
    return 0;
}

void drawScratches(TextureFamily f, Context& ctx, const Rect& rect, std::uint32_t seed) {
    const Scratches& k = scratches(f);
    const int n = zul::ui::hw::photoScratchCount(f, rect.w, rect.h);
    // An xorshift generator started at zero stays at zero, which would make all scratches alike.
    // The XOR gives the scratches a different stream from the texture, which gets the plain seed.
    std::uint32_t s = zul::ui::hw::nonZeroSeed(seed ^ k.mix);
    SaveState saved(ctx);
    ctx.setLineWidth(0.75);
    ctx.setLineCap(LineCap::Butt);
    // On a plate narrower than two insets the span becomes 0, so scratches start at the inset
    // instead of running backwards.
    const double spanX = std::max(rect.w - 2 * k.inset, 0.0), spanY = std::max(rect.h - 2 * k.inset, 0.0);
    for (int i = 0; i < n; ++i) {
        // Five draws per scratch, in this order: x, y, length, angle, colour. Adding, removing or
        // swapping one changes the pattern of existing plates.
        const double u1 = draw(f, s), u2 = draw(f, s), u3 = draw(f, s), u4 = draw(f, s), u5 = draw(f, s);
        const Point start{rect.x + k.inset + u1 * spanX, rect.y + k.inset + u2 * spanY};
        // For M76B the length runs from 10 to 48 and the angle stays within 0.35 radians either
        // side of horizontal.
        const double length = k.length + u3 * k.span, a = (u4 - 0.5) * k.spread;
        // About 65 in 100 strokes are light, the others black.
        ctx.setStrokeColor(u5 > 0.35 ? rgb(k.light, k.lightAlpha) : rgb(0x000000, k.darkAlpha));
        ctx.strokeLine(start, {start.x + length * std::cos(a), start.y + length * std::sin(a)});
    }
}

// A bitmap side for a plate side of v points: ceil or round, then 1..most (NaN gives 1).
int side(double v, bool up, double most) {
    const double n = up ? std::ceil(v) : std::round(v);
    return n > 1 ? static_cast<int>(std::min(n, most)) : 1;
}

}  // namespace

int zul::ui::hw::photoScratchCount(TextureFamily f, double w, double h) {
    const Scratches& k = scratches(f);
    // Written as negated comparisons so that a NaN side also gives 0.
    if (!(w >= k.minSide) || !(h >= k.minSide)) return 0;
    // An M76B plate of 600 × 240 gives 34 · 144000 / 288144 = 16.99, so 17 scratches. An area too
    // large to be finite falls back to the family's least count.
    const double wanted = std::round(k.perArea * (w * h) / k.reference);
    const double n = std::max<double>(k.least, std::isfinite(wanted) ? wanted : k.least);
    // Families without a cap still stop at a million strokes for absurd rects.
    return static_cast<int>(k.most > 0 ? std::min<double>(n, k.most) : std::min(n, 1e6));
}

void zul::ui::photo::m76b::faceplate(Context& ctx, const Rect& rect, std::uint32_t colour, std::uint32_t seed) {
    // A missing image skips the texture, not the scratches.
    if (const Image image = plateTexture(side(rect.w, true, 1e9), side(rect.h, true, 1e9), colour, seed, 0))
        ctx.drawImage(image, rect);
    drawScratches(TextureFamily::M76B, ctx, rect, seed);
}

void zul::ui::photo::m76b::fingerPatina(Context& ctx, Point c, double R) {
    SaveState saved(ctx);
    ctx.clip(Path::circle(c, R));
    // The fade reaches zero alpha at the clip radius, so the disc shows no edge.
    ctx.drawRadialGradient(zul::ui::photo::makeGrad({{0, rgb(0x000000, 0.24)}, {1, rgb(0x000000, 0)}}), c, 0, c, R,
                           Extend::None);
}

void zul::ui::photo::brit73::faceplate(Context& ctx, const Rect& rect, std::uint32_t colour, std::uint32_t seed) {
    // Enamel sides are capped at 4096; drawImage stretches the bitmap over a larger rect.
    if (const Image image = enamelImage(side(rect.w, false, 4096), side(rect.h, false, 4096), colour, seed, 0))
        ctx.drawImage(image, rect);
    drawScratches(TextureFamily::Brit73, ctx, rect, seed);
}

void zul::ui::photo::g4000::faceplate(Context& ctx, const Rect& rect, std::uint32_t colour, std::uint32_t seed) {
    detail::drawBrushed(ctx, rect, colour, seed, 0);
    drawScratches(TextureFamily::G4000, ctx, rect, seed);
}

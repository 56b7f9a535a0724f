/*
 * Paints a rack ear in two steps: a family texture stretched over the rect, then two mounting
 * holes on top. The three rackEar functions differ in texture source, tone and seeding, and share
 * drawHoles, which takes its measures from an EarHoles record.
 */
#include "core/draw/faceplates/photo_ears.h"

#include <algorithm>
#include <cmath>

#include "core/draw/faceplates/plate_finishes.h"
#include "core/draw/faceplates/textures.h"

namespace {

using namespace zul::gfx;

// The mounting holes of one family, in units u = rect width / designWidth.
struct EarHoles {
    double designWidth;
    bool fromLeft;  // slot x = rect x + slotX·u, else mid x + slotX·u
    double slotX;
    double upperTop;  // upper slot top = top + upperTop·u
    double lowerTop;  // lower slot top = bottom − lowerTop·u
    int halo;
    double haloAlpha;
    int slot;
    int rim;
    double rimAlpha;
};

constexpr EarHoles kM76B{46, true, 13, 38, 54, 0xCDD4DE, 0.22, 0x050608, 0xDCE2EB, 0.35};
constexpr EarHoles kBrit73{44, false, -10, 38, 54, 0xD7E0EB, 0.24, 0x05070A, 0xDCE6F0, 0.35};
constexpr EarHoles kG4000{44, false, -10, 34, 50, 0xE1E8F0, 0.25, 0x050608, 0xEBF0F8, 0.35};

void drawHoles(Context& ctx, const Rect& rect, const EarHoles& k) {
    // Vertical measures scale with the width too, not the height: an M76B ear 92 wide has u = 2
    // and holes twice the design size.
    const double u = rect.w / k.designWidth;
    // Both forms centre the 20-unit slot at the design width: 13 + 10 is half of 46, and -10 + 10
    // falls on the middle.
    const double x = (k.fromLeft ? rect.x : rect.midX()) + k.slotX * u;
    SaveState saved(ctx);
    ctx.setLineWidth(u);
    // lowerTop includes the slot's own height of 16, so 54 leaves 38 below the lower slot, the
    // same as above the upper one.
    for (const double top : {rect.y + k.upperTop * u, rect.maxY() - k.lowerTop * u}) {
        ctx.setFillColor(rgb(k.halo, k.haloAlpha));
        // Reaches 3 units beyond the slot on all sides, and must be filled before it.
        ctx.fill(Path::roundedRect({x - 3 * u, top - 3 * u, 26 * u, 22 * u}, 11 * u));
        const Path slot = Path::roundedRect({x, top, 20 * u, 16 * u}, 8 * u);
        ctx.setFillColor(rgb(k.slot));
        ctx.fill(slot);
        ctx.setStrokeColor(rgb(k.rim, k.rimAlpha));
        ctx.stroke(slot);
    }
}

// A bitmap side of v points: ceil (M76B) or round (Brit73), then 1..most; NaN gives 1.
int bitmapSide(double v, bool up, double most) {
    const double n = up ? std::ceil(v) : std::round(v);
    // The comparison fails for NaN, and the cap is applied before the cast so that a huge side
    // cannot overflow int.
    return n > 1 ? static_cast<int>(std::min(n, most)) : 1;
}

std::uint32_t tone(std::uint32_t colour, double f) {
    return static_cast<std::uint32_t>(zul::ui::hw::scaleChannels(static_cast<int>(colour & 0xFFFFFFu), f));
}

// Variant 0 is the one the faceplates ask for.
int variant(int side) {
    return side == 0 ? 1 : 2;
}

}  // namespace

void zul::ui::photo::m76b::rackEar(Context& ctx, const Rect& rect, int side, std::uint32_t colour, std::uint32_t seed) {
    const Image image = plateTexture(bitmapSide(rect.w, true, 1e9), bitmapSide(rect.h, true, 1e9), tone(colour, 0.835),
                                     seed + (side == 0 ? 1u : 2u), variant(side));
    // Without an image the holes are still drawn.
    if (image) ctx.drawImage(image, rect);
    drawHoles(ctx, rect, kM76B);
}

void zul::ui::photo::brit73::rackEar(Context& ctx, const Rect& rect, int side, std::uint32_t colour, std::uint32_t seed) {
    const Image image = enamelImage(bitmapSide(rect.w, false, 4096), bitmapSide(rect.h, false, 4096),
                                    tone(colour, 0.84), seed ^ (side == 0 ? 0x1A1Au : 0x2B2Bu), variant(side));
    if (image) ctx.drawImage(image, rect);
    drawHoles(ctx, rect, kBrit73);
}

void zul::ui::photo::g4000::rackEar(Context& ctx, const Rect& rect, int side, std::uint32_t colour) {
    detail::drawBrushed(ctx, rect, tone(colour, 0.72), side == 0 ? 40001988u : 40001989u, variant(side));
    drawHoles(ctx, rect, kG4000);
}

#include "core/draw/faceplates/brick_plate.h"

#include <cmath>

#include "core/draw/controls/picture.h"
#include "core/document/skins.h"
#include "core/draw/controls/hw_primitives.h"
#include "core/draw/controls/primitives.h"
#include "core/draw/faceplates/plate_bodies.h"
#include "core/draw/faceplates/rack_ears.h"
#include "core/draw/faceplates/wear.h"
#include "core/face/brick.h"
#include "core/face/slot_codes.h"
#include "core/face/wear.h"

namespace zul::ui {

int mixc(int a, int b, double t) {
    return hw::mix(a, b, t);
}

}  // namespace zul::ui

namespace zul::ui::hw {

using gfx::Path;
using gfx::Point;
using gfx::Rect;
using kit::rgb;

namespace {

// Ear colour of the "ORIGINAL LOOK" skin, whose own plate tone is meant for panels, not ears.
constexpr int kOriginalEarColour = 0x3A3D42;
// gImgDragSlot while the panel-wide picture is being dragged.

void ears(gfx::Context& ctx, const ui::Skin& skin, const ui::Brick& brick, std::uint32_t seed) {
    const auto [x, y, w, h] = brick.rect;
    const int colour = skin.plateStyle == 9 ? kOriginalEarColour : skin.plate;
    drawSideEar(ctx, {x, y, kEarWidth, h}, brick.earStyle, colour, seed, 0);
    drawSideEar(ctx, {x + w - kEarWidth, y, kEarWidth, h}, brick.earStyle, colour, seed, 1);
}

// The top light: a radial ramp in the box (x, y − 0.3·h, w, 0.9·h) from its centre to the circle round
// the point 0.6 of the half height above it through the box's farthest corners, as a view-kit radial
// gradient with relative centre (0, −0.6) lies, but with that end circle squeezed upright into an
// ellipse that just meets the box's bottom edge. A wide plate's circle reaches far below the box, so the
// light would stop on a row that is still lit; squeezed, it fades out to nothing along that edge.
void topLight(gfx::Context& c, const Rect& box) {
    const Point start = box.center();
    const Point end{start.x, start.y - 0.6 * box.h / 2};
    const double down = box.maxY() - end.y;             // from the end centre down to the bottom edge
    const double radius = std::hypot(box.w / 2, down);  // the bottom corners are the farthest
    const double squeeze = down / radius;
    gfx::SaveState saved(c);
    c.clipToRect(box);
    c.translate(end.x, end.y);
    c.scale(1, squeeze);
    c.drawRadialGradient({rgb(0xFFFFFF, 0.1), rgb(0xFFFFFF, 0)}, {0, (start.y - end.y) / squeeze}, 0, {0, 0}, radius,
                         gfx::Extend::Both);
}

// A soft top-light dome, a darker bottom band and lit and shaded edge lines.
void gloss(gfx::Context& c, const Rect& plate, double r) {
    const auto [x, y, w, h] = plate;
    gfx::SaveState saved(c);
    c.clip(Path::roundedRect(plate, r));
    topLight(c, {x, y - 0.3 * h, w, 0.9 * h});
    c.fillLinearGradient({rgb(0x000000, 0), rgb(0x000000, 0.22)}, Path::rect({x, y + 0.65 * h, w, 0.35 * h}), 90);
    kit::line(c, {x + r, y + 0.8}, {x + w - r, y + 0.8}, 1, rgb(0xFFFFFF, 0.22));
    kit::line(c, {x + r, y + h - 0.8}, {x + w - r, y + h - 0.8}, 1, rgb(0x000000, 0.35));
}

// A picture laid out over `over`, showing through the plate inset by 1.
void pictureLayer(gfx::Context& c, const Rect& plate, double r, const gfx::Image& image, const Rect& over, double alpha,
                  const Json& placement, bool dragged) {
    gfx::SaveState saved(c);
    c.clip(Path::roundedRect(plate.inset(1, 1), r));
    ui::drawImagePlaced(c, image, over, alpha, placement, dragged ? ui::gImgDragD : gfx::Point{});
}

}  // namespace

double plateCornerRadius(int material, bool withEars) {
    if (material == kGlass) return 10;
    if (material == kPainted) return 7;
    return withEars ? 2 : 5;
}

bool plateHasGloss(int material) {
    return material == kBrushedMetal || material == kPainted || material == kWoodSides || material == kEnamel ||
           material < 0;
}

Rect plateRect(const ui::Brick& brick) {
    return brick.ears ? brick.rect.inset(kEarInset, 0) : brick.rect;
}

void drawPlate(gfx::Context& ctx, const ui::Skin& skin, const ui::Brick& brick, std::uint32_t seed,
               const gfx::Image& picture) {
    if (brick.ears) ears(ctx, skin, brick, seed);

    const Rect plate = plateRect(brick);
    const double r = plateCornerRadius(brick.material, brick.ears);
    detail::drawPlateBody(ctx, {skin, brick, plate, r, Path::roundedRect(plate, r), seed});
    // The whole-panel picture is the plate's face; its gloss and wear lie over it.
    if (ui::gPanelImg) {
        pictureLayer(ctx, plate, r, ui::gPanelImg, ui::gPanelImgRect, 1, ui::gPanelImgPos,
                     ui::gImgDragSlot == kPanelPictureSlot);
    }
    if (plateHasGloss(brick.material)) gloss(ctx, plate, r);
    drawWearLayers(ctx, plate, r, brick.ctls, skin, seed);

    if (ui::gRackImg && brick.slot >= 0) {
        pictureLayer(ctx, plate, r, ui::gRackImg, ui::gRackImgRect, ui::gRackImgAlpha, ui::gRackImgPos,
                     ui::gImgDragSlot == kRackPictureSlot);
    }
    if (picture) {
        pictureLayer(ctx, plate, r, picture, plate, brick.imageAlpha, brick.imagePos, ui::gImgDragSlot == brick.slot);
    }
}

}  // namespace zul::ui::hw

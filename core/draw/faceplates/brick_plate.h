#pragma once
// The static face of one panel brick: rack ears, the plate body in its
// material with its screws, gloss, wear, the panel-wide picture and the
// brick's own picture, drawn into the given context (y down, panel points).
// The panel sets the values of core/face/wear.h before it draws plates.
#include <cstdint>

#include "platform/gfx/geometry.h"
#include "platform/gfx/image.h"

namespace zul::ui {
struct Brick;
struct Skin;

// Per 8-bit channel round(a·(1 − t) + b·t), halves away from zero: lighten by
// t with b = 0xFFFFFF, darken with b = 0x000000.
int mixc(int a, int b, double t);
}  // namespace zul::ui

namespace zul::ui::hw {

// Faceplate material codes of Brick::material (the design's "material" names in materials()).
enum PlateMaterial : int {
    kBrushedMetal = 0,
    kPainted = 1,
    kGlass = 2,
    kWoodSides = 3,
    kEnamel = 4,
    kFlatColour = 5,
    kDistressed = 6,
    kStudioAged = 7,
    kStudioGrain = 8,
    kHammeredEnamel = 9,
    kGunmetal = 10,
};

// Width of each rack ear strip, and how far each ear reaches over the plate.
inline constexpr double kEarWidth = 30;
inline constexpr double kEarInset = 26;

// Corner radius of a plate: 10 GLASS, 7 PAINTED, otherwise 2 with ears and 5 without.
double plateCornerRadius(int material, bool ears);
// Whether the material gets the gloss layer: BRUSHED METAL, PAINTED, WOOD SIDES,
// ENAMEL and codes below 0.
bool plateHasGloss(int material);
// The plate's rect within the brick: inset kEarInset at both sides when the brick has ears.
gfx::Rect plateRect(const ui::Brick& brick);

// Draws the brick: ears when brick.ears, the body of brick.material (a code
// outside 0..10 draws a plain painted body), ui::gPanelImg over the body,
// gloss, the wear of ui::gDesignForWear, ui::gRackImg on module bricks (slot 0
// or more) and picture (null = none) on top. Everything procedural follows seed, so equal
// arguments and panel-wide values give equal pixels. The state is left as found.
void drawPlate(gfx::Context& ctx, const ui::Skin& skin, const ui::Brick& brick, std::uint32_t seed,
               const gfx::Image& picture);

}  // namespace zul::ui::hw

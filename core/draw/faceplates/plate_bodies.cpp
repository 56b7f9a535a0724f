/*
 * Paints the body of a module's plate, with drawPlateBody choosing the painter by the brick's
 * material code. The painters here share one pattern: fill the outline, add finish or texture,
 * stroke the edge, then set any screws. Textures and speckles are clipped to the outline, while
 * shadows and screws are drawn outside that clip. Shape, seed, skin and brick all arrive in the
 * PlateFace, and the two aged materials are handed on to their own functions with the same data.
 */
#include "core/draw/faceplates/plate_bodies.h"

#include "core/document/skins.h"
#include "core/draw/controls/primitives.h"
#include "core/draw/faceplates/aged_plates.h"
#include "core/draw/faceplates/brick_plate.h"
#include "core/draw/faceplates/phillips.h"
#include "core/draw/faceplates/photo_plates.h"
#include "core/draw/faceplates/photo_screws.h"
#include "core/draw/faceplates/plate_finishes.h"
#include "core/draw/faceplates/wear.h"
#include "core/face/brick.h"

namespace zul::ui::hw::detail {

using gfx::Path;
using gfx::Rect;
using kit::rgb;
using ui::mixc;

namespace {

// The "ORIGINAL LOOK" skin, whose modules keep their own hardware look.
bool originalLook(const ui::Skin& skin) {
    return skin.plateStyle == 9;
}

// Relative luminance of an sRGB colour by the Rec. 709 weights, 0..1.
double luma(int colour) {
    // The weights act on the stored channel values without linearising them: 0x808080 gives 128 /
    // 255 = 0.502, just above the 0.5 at which brushed treats a plate as light.
    return (0.2126 * ((colour >> 16) & 0xFF) + 0.7152 * ((colour >> 8) & 0xFF) + 0.0722 * (colour & 0xFF)) / 255;
}

// The opaque fill casts the shadow and is also the ground for the finish laid over it.
void fillInShadow(gfx::Context& ctx, const Path& path, int colour, double drop, double blur, double alpha) {
    kit::shadowed(ctx, drop, blur, alpha, [&] { kit::fillPath(ctx, path, rgb(colour, 1)); });
}

// Brushed metal on rect within path; the inner highlight keeps the plate's radius.
void brushed(gfx::Context& ctx, const PlateFace& f, const Rect& rect, const Path& path) {
    // rect and path are passed apart from f because woodSides calls this for the strip between its
    // cheeks.
    const int colour = f.brick.color;
    fillInShadow(ctx, path, colour, 3, 8, 0.75);
    kit::rack::brushedPlate(ctx, path, rect, mixc(colour, 0xFFFFFF, 0.14), colour, mixc(colour, 0x000000, 0.22),
                                f.seed, luma(colour) > 0.5 ? 0.6 : 1.0);
    kit::strokePath(ctx, Path::roundedRect(rect.inset(0.5, 0.5), f.radius), 1, rgb(0xFFFFFF, 0.16));
    kit::strokePath(ctx, path, 1, rgb(0x000000, 0.55));
    if (f.skin.screws || originalLook(f.skin)) screws4(ctx, rect, 3.6);
}

void woodCheek(gfx::Context& c, const Rect& cheek, std::uint32_t grainState) {
    const Path path = Path::roundedRect(cheek, 4);
    // Filled before the clip is set, since the clip would cut the shadow off.
    kit::shadowed(c, 3, 8, 0.7, [&] { kit::fillPath(c, path, rgb(0x5A3418, 1)); });
    gfx::SaveState saved(c);
    c.clip(path);
    woodFinish(c, cheek, grainState);
}

// Wooden cheeks 14 wide at both sides with square-cornered brushed metal between;
// a brick with ears has no cheeks and is plain brushed metal.
void woodSides(gfx::Context& ctx, const PlateFace& f) {
    if (f.brick.ears) {
        brushed(ctx, f, f.rect, f.path);
        return;
    }
    const auto [x, y, w, h] = f.rect;
    // Multiplying by 7 and adding 1 gives the two cheeks different grain and keeps neighbouring
    // seeds apart: seed 3 uses 21 and 22, seed 4 uses 28 and 29.
    woodCheek(ctx, {x, y, 14, h}, 7 * f.seed);
    woodCheek(ctx, {x + w - 14, y, 14, h}, 7 * f.seed + 1);
    const Rect inner = f.rect.inset(14, 0);
    // Drawn after the cheeks so that the metal's shadow falls on them. Its screws count from this
    // inner rect, so they sit 14 + 9 = 23 from the module's sides.
    brushed(ctx, f, inner, Path::rect(inner));
}

void glass(gfx::Context& c, const PlateFace& f) {
    const int colour = f.brick.color, accent = f.brick.accent;
    const auto [x, y, w, h] = f.rect;
    kit::shadowed(c, 4, 14, 0.6, [&] {
        c.fillLinearGradient({rgb(mixc(colour, 0xFFFFFF, 0.07), 1), rgb(mixc(colour, 0x000000, 0.18), 1)}, f.path, -90);
    });
    // A negative edgeColor means the skin sets none; the rim is then a lightened body colour, as
    // it is under the original look.
    const int rim = f.skin.edgeColor < 0 || originalLook(f.skin) ? mixc(colour, 0xFFFFFF, 0.18) : f.skin.edgeColor;
    kit::strokePath(c, f.path, 1, rgb(rim, 1));

    gfx::SaveState saved(c);
    // Keeps the square accent bar and the glow inside the plate's rounded corners. On a plate less
    // than 63 tall it also cuts the glow short.
    c.clip(f.path);
    c.setFillColor(rgb(accent, 0.9));
    c.fillRect({x, y, w, 3});
    c.fillLinearGradient({rgb(accent, 0.1), rgb(accent, 0)}, Path::rect({x, y + 3, w, 60}), 90);
}

void flat(gfx::Context& ctx, const PlateFace& f) {
    kit::fillPath(ctx, f.path, rgb(f.brick.color, 1));
    kit::strokePath(ctx, f.path, 1, rgb(0x000000, 0.35));
    // Unlike brushed, this asks only the skin's screws flag; the original look adds none.
    if (f.skin.screws) screws4(ctx, f.rect, 3.4);
}

// PAINTED, ENAMEL and the plain painted body of unknown codes.
void painted(gfx::Context& c, const PlateFace& f) {
    const int material = f.brick.material;
    fillInShadow(c, f.path, f.brick.color, 3, 9, 0.7);
    {
        gfx::SaveState saved(c);
        c.clip(f.path);
        const gfx::Gradient shade =
            material == kEnamel
                ? gfx::Gradient{{0, rgb(0xFFFFFF, 0.22)}, {0.35, rgb(0xFFFFFF, 0.04)}, {1, rgb(0x000000, 0.12)}}
                : gfx::Gradient{rgb(0xFFFFFF, 0.08), rgb(0x000000, 0.14)};
        c.fillLinearGradient(shade, Path::rect(f.rect), -90);
        // Enamel and unknown codes share the second speckle; the gloss gradient above is for
        // enamel alone.
        if (material == kPainted) {
            speckle(c, f.rect, f.seed, 40, 0.06, 1.4);
        } else {
            speckle(c, f.rect, f.seed, 90, 0.035, 1.0);
        }
    }
    const bool ownRim = f.skin.edgeColor >= 0 && !originalLook(f.skin);
    kit::strokePath(c, f.path, 1, ownRim ? rgb(f.skin.edgeColor, 1) : rgb(0x000000, 0.5));
    // A dark line with a light one just inside it reads as a groove. The radius drops from 5 to
    // 4.5 with the extra inset. Plates with ears go without it.
    if (material == kPainted && !f.brick.ears) {
        kit::strokePath(c, Path::roundedRect(f.rect.inset(4, 4), 5), 1, rgb(0x000000, 0.18));
        kit::strokePath(c, Path::roundedRect(f.rect.inset(5, 5), 4.5), 1, rgb(0xFFFFFF, 0.1));
    }
    // The original look forces screws on enamel only, so a painted or unknown material still
    // depends on the skin's flag.
    if (f.skin.screws || (material == kEnamel && originalLook(f.skin))) screws4(c, f.rect, 3.4);
}

using PhotoFace = void (*)(gfx::Context&, const Rect&, std::uint32_t, std::uint32_t);
using PhotoScrew = void (*)(gfx::Context&, gfx::Point, double, double);

// A photo-real family's texture, finger patina (M76B only), outline and four screws turned each their own way.
void photoReal(gfx::Context& c, const PlateFace& f, PhotoFace face, PhotoScrew screw, double screwSize) {
    const auto [x, y, w, h] = f.rect;
    fillInShadow(c, f.path, f.brick.color, 4, 12, 0.85);
    {
        gfx::SaveState saved(c);
        c.clip(f.path);
        face(c, f.rect, static_cast<std::uint32_t>(f.brick.color), f.seed);
        // The family is recognised by its function pointer, so wrapping m76b::faceplate in another
        // function would silently drop the patina.
        if (face == photo::m76b::faceplate) {
            for (const ui::Ctl& ctl : f.brick.ctls) {
                // A control of radius 24 gets a patina of radius 48; one below 20 gets none.
                // Overlapping discs darken each other further, and the clip holds them to the
                // plate.
                if (ctl.r >= 20) photo::m76b::fingerPatina(c, ctl.c, 2 * ctl.r);
            }
        }
    }
    kit::strokePath(c, f.path, 1, rgb(0x000000, 0.6));
    if (!f.skin.screws && !originalLook(f.skin)) return;
    // The screw functions take radians, so the angles below are degrees times this factor. They
    // are constants, not seeded, so all plates have their screws turned alike.
    const double deg = kit::radians(1);
    screw(c, {x + 15, y + 15}, screwSize, -28 * deg);
    screw(c, {x + w - 15, y + 15}, screwSize, 42 * deg);
    screw(c, {x + 15, y + h - 15}, screwSize, 18 * deg);
    screw(c, {x + w - 15, y + h - 15}, screwSize, -54 * deg);
}

}  // namespace

void drawPlateBody(gfx::Context& ctx, const PlateFace& f) {
    switch (f.brick.material) {
        case kBrushedMetal:
            brushed(ctx, f, f.rect, f.path);
            break;
        case kWoodSides:
            woodSides(ctx, f);
            break;
        case kGlass:
            glass(ctx, f);
            break;
        case kFlatColour:
            flat(ctx, f);
            break;
        case kDistressed:
            drawDistressed(ctx, f.rect, f.radius, f.brick, f.skin, f.seed);
            break;
        case kStudioAged:
            drawStudioAged(ctx, f.rect, f.radius, f.brick, f.skin, f.seed);
            break;
        case kStudioGrain:
            // The screw sizes 15, 12 and 11.6 are twice the unit of their family's record, so each
            // screw is drawn at its design scale, k = 1.
            photoReal(ctx, f, photo::m76b::faceplate, photo::m76b::screw, 15);
            break;
        case kHammeredEnamel:
            photoReal(ctx, f, photo::brit73::faceplate, photo::brit73::screw, 12);
            break;
        case kGunmetal:
            photoReal(ctx, f, photo::g4000::faceplate, photo::g4000::screw, 11.6);
            break;
        // kPainted and kEnamel have no case of their own and arrive here too; painted tells them
        // apart by the material code.
        default:
            painted(ctx, f);
            break;
    }
}

}  // namespace zul::ui::hw::detail

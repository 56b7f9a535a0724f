// Previews drawn on a module plate: skins, faceplate materials, rack ears,
// wear extras and the picture placements.
#include <string>

#include "core/document/skins.h"
#include "core/document/style_tables.h"
#include "core/draw/controls/power.h"
#include "core/draw/controls/primitives.h"
#include "core/draw/controls/pro_knob.h"
#include "core/draw/controls/style.h"
#include "core/draw/meters/analog_meter.h"
#include "designer/arrange/preview_parts.h"
#include "platform/gfx/context.h"
#include "platform/gfx/path.h"

namespace zul::designer::preview {

using ui::kit::rgb;
using zul::gfx::Path;
using zul::gfx::Point;
using zul::gfx::Rect;
using zul::gfx::Size;

namespace {

constexpr int kPlainPlate = 0x3A3D42;
constexpr int kEarPlate = 0x2C2F35;
constexpr int kDefaultInk = 0xEDE3CF;

struct MaterialColour {
    const char* name;
    int colour;
};

// Plate colour of each material's tile; the material codes are those of zul::ui::materials().
const MaterialColour kMaterialColours[] = {
    {"BRUSHED METAL", 0x8A8D92}, {"PAINTED", 0x2E5A43},         {"GLASS", 0x23282E},      {"WOOD SIDES", 0x3A3632},
    {"ENAMEL", 0xE8DCC0},        {"FLAT COLOUR", 0x3A4250},     {"DISTRESSED", 0x20252D}, {"STUDIO AGED", 0x1B1F26},
    {"STUDIO GRAIN", 0x242931},  {"HAMMERED ENAMEL", 0x374A5E}, {"GUNMETAL", 0x5C6169},
};

// The material's tile colour; 0x000000 for a name that is no material.
int materialColour(std::string_view name) {
    // Names must match exactly, case included. A material added to zul::ui::materials() needs a
    // row here as well, or its tile comes out black.
    for (const auto& row : kMaterialColours) {
        if (name == row.name) return row.colour;
    }
    return 0x000000;
}

// The design whose wear the plate of an extra shows; null for extras without wear.
const zul::Json* wearDesign(std::string_view item) {
    // Static because the caller gets a pointer, which WearScope then stores in a process-wide
    // variable; a local object would be gone before the plate is drawn.
    static const zul::Json scratches = {{"fxScratches", true}};
    static const zul::Json chips = {{"fxChips", true}};
    static const zul::Json patina = {{"fxPatina", true}};
    static const zul::Json worn = {{"plateWear", 0.9}};
    if (item == "SCRATCHES") return &scratches;
    if (item == "CHIPPED EDGES") return &chips;
    if (item == "FINGER PATINA") return &patina;
    if (item == "WORN PAINT") return &worn;
    return nullptr;
}

}  // namespace

void drawSkinPreview(zul::gfx::Context& ctx, std::string_view item, const Size& canvas) {
    const zul::ui::Skin& skin = zul::ui::skinNamed(item);
    // A skin of plate style 9 gets no plate colour or knob of its own here: the tile uses the
    // neutral plate colour and knob style 5 instead.
    const bool perModule = skin.plateStyle == 9;
    zul::ui::Brick brick = plateBrick(canvas);
    brick.ears = true;
    // A skin may have no ear style or no meter. A null ear falls back to "BRUSHED", and a null
    // meter leaves the left half of the plate empty.
    brick.earStyle = skin.ear ? skin.ear : "BRUSHED";
    brick.color = perModule ? kPlainPlate : skin.plate;
    brick.accent = skin.light;
    brick.material = zul::ui::skinMaterial(skin, 0);
    drawPreviewPlate(ctx, skin, brick);
    if (skin.meter) zul::ui::drawAnalogMeter(ctx, {44, 38, 100, 74}, skin.meter, -7, true);
    previewKnob(ctx, perModule ? 5 : skin.knobStyle, {196, 78}, 30, skin.capColor,
                skin.ink >= 0 ? skin.ink : kDefaultInk);
}

// The category first fills in the brick, then the plate is drawn from it, and knob or lamp go on
// top last. "EXTRA" leaves the brick's colour and material at their defaults, so its tiles differ
// only by wear and by the part laid over them.
void drawPlatePreview(zul::gfx::Context& c, std::string_view cat, std::string_view item, const Size& canvas) {
    zul::ui::Brick brick = plateBrick(canvas);
    if (cat == "MATERIAL") {
        brick.material = zul::ui::materialCode(item, 0);
        brick.color = materialColour(item);
    } else if (cat == "EAR") {
        // "NONE" switches the ears off; its name is still stored as the ear style, with ears false
        // beside it.
        brick.ears = item != "NONE";
        brick.earStyle = std::string(item);
        brick.color = kEarPlate;
    }

    const bool patina = cat == "EXTRA" && item == "FINGER PATINA";
    // The middle of the 130 × 80 canvas that canvasSize gives "EXTRA". On the larger canvas of the
    // other categories it would be off centre, but only extras use it.
    const Point knobCentre{65, 40};
    constexpr double kKnobRadius = 15;
    // The brick must list a knob before the plate is drawn, at the same centre and radius as the
    // real knob painted over it further down. Change the two together, or the plate's drawing and
    // the visible knob no longer line up.
    if (patina) {
        zul::ui::Ctl knob;
        knob.kind = 0;
        knob.pid = -1;
        knob.c = knobCentre;
        knob.r = kKnobRadius;
        brick.ctls.push_back(knob);
    }
    {
        // Lives for the plate drawing alone. For materials, ears and extras without wear it sets
        // null, so that the wear of a design set earlier cannot show in the tile; the closing
        // brace puts the former pointer back.
        const WearScope wear(cat == "EXTRA" ? wearDesign(item) : nullptr);
        drawPreviewPlate(c, hwSkin(), brick);
    }
    if (patina) {
        // A changed copy of the context's style, in force until the end of this block. The scope
        // is given its address, so the copy has to be declared before the scope and outlive it.
        ui::kit::Style ticks = ui::kit::style(c);
        ticks.knobScaleMode = 0;
        const zul::gfx::StyleScope styled(c, &ticks);
        ui::hw::drawProKnobRaw(c, 108, knobCentre, kKnobRadius, 0.64f, -1, 0xE6E6E2, -1, false, 11);
    }
    if (cat == "EXTRA" && item == "LAMP GLOW") {
        ui::hw::drawPower(c, "JEWEL LAMP", knobCentre, true, 0xFF4A3A, 1.1, true, false, nullptr, nullptr);
    }
}

void drawPicturePreview(zul::gfx::Context& c, std::string_view item, const Size& canvas) {
    drawPreviewPlate(c, hwSkin(), plateBrick(canvas));
    const bool keyOut = item == "KEY OUT BACKGROUND";
    // On the 260 × 160 canvas the whole-panel frame is 14, 14, 232 × 132. Every other placement
    // uses a 100 × 92 frame centred on (130, 80).
    const Rect f = item == "WHOLE PANEL" ? Rect{0, 0, canvas.w, canvas.h}.inset(14, 14) : Rect{80, 34, 100, 92};
    const auto [x, y, w, h] = f;
    const Path frame = Path::roundedRect(f, 6);

    // With the background keyed out this white stays visible behind mountain and sun, since the
    // sky is skipped; otherwise the sky is painted over the blue.
    c.setFillColor(keyOut ? zul::gfx::kWhite : rgb(0x5AA9E6, 1));
    c.fill(frame);
    {
        // The clip ends with this block. The outline drawn afterwards lies half outside the frame,
        // and the dashes and the red cross reach 6 units beyond it, so all of them would be cut
        // off under the clip.
        const zul::gfx::SaveState clipped(c);
        c.clip(frame);
        // Sky: at 90 degrees the first colour lies on the top edge.
        if (!keyOut) c.fillLinearGradient({rgb(0x8FD0FF, 1), rgb(0x3E7CB8, 1)}, Path::rect(f), 90);
        // Points are fractions of the frame, so the scene fits both sizes. In the small frame the
        // left peak is at (80 + 35, 34 + 41.4) = (115, 75.4) and the right one, which is higher,
        // at (155, 66.2).
        Path mountain;
        mountain.moveTo({x, y + h})
            .lineTo({x + 0.35 * w, y + 0.45 * h})
            .lineTo({x + 0.55 * w, y + 0.68 * h})
            .lineTo({x + 0.75 * w, y + 0.35 * h})
            .lineTo({x + w, y + h})
            .close();
        c.setFillColor(rgb(0x2E6B3A, 1));
        c.fill(mountain);
        c.setFillColor(rgb(0xFFD54A, 1));
        // Width and height are both taken from the frame's width, which keeps the sun round in a
        // frame that is not square.
        c.fillEllipse({x + 0.7 * w, y + 0.12 * h, 0.16 * w, 0.16 * w});
    }

    // Dash pattern, line width and stroke colour are undone on return, so they do not carry into
    // what the caller draws next.
    const zul::gfx::SaveState saved(c);
    c.setStrokeColor(rgb(0xFFFFFF, 0.6));
    c.setLineWidth(2);
    c.stroke(frame);
    if (keyOut) {
        const double dash[] = {6, 4};
        c.setLineDash(dash, 0);
        c.setLineWidth(2.5);
        c.setStrokeColor(rgb(0x4FD1FF, 1));
        // A negative inset grows the rectangle: the small frame becomes 74, 28, 112 × 104.
        c.stroke(Path::roundedRect(f.inset(-6, -6), 8));
    } else if (item == "REMOVE PICTURE") {
        c.setLineWidth(6);
        c.setStrokeColor(rgb(0xFF4A3A, 1));
        // Two diagonals running 6 units past the corners, in the small frame from (74, 28) to
        // (186, 132) and back across.
        c.strokeLine({x - 6, y - 6}, {x + w + 6, y + h + 6});
        c.strokeLine({x + w + 6, y - 6}, {x - 6, y + h + 6});
    }
}

}  // namespace zul::designer::preview

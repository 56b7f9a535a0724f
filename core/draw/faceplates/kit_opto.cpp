/*
 * Paints the leveler as a cached static layer and a live layer above it, with both using the same
 * group indices and the same position constants. The static layer lays down the bezel and its dark
 * well, and the live layer then sets the dial, needle and pivot cover into that well. Knobs and
 * levers likewise land on the scales and between or below the plates drawn earlier.
 */
#include "core/draw/faceplates/kit_opto.h"

#include "core/draw/faceplates/device_parts.h"
#include "core/draw/faceplates/kit_art.h"

namespace zul::ui::device::opto {

namespace {

constexpr std::uint32_t kInk = 0x2A2C30;

// Knobs and switches mirror about the centre line x = 512: 292 pairs with 732, and 118 with 906.
constexpr Point kGainKnob{292, 340};
constexpr Point kPeakKnob{732, 340};
constexpr double kKnobR = 76;
constexpr Point kModeSwitch{118, 466};
constexpr Point kPowerSwitch{906, 466};
// Bezel, dial and the well in bezel() are circles round (512, 150) with radii 118, 99 and 100, so
// a rim 1 wide of the well shows round the dial. Move all three together.
constexpr Rect kBezel{394, 32, 236, 236};
constexpr Rect kDial{413, 51, 198, 198};

constexpr Engraving kTexts[] = {
    {1, "GAIN", 292, 206, 24, 2.4},
    {2, "PEAK REDUCTION", 738, 206, 19, 1.8},
    {5, "OPTICAL TUBE", 512, 498, 26, 3},
    {5, "COMPRESSOR", 512, 530, 26, 3},
};

constexpr std::string_view kGainLabels[] = {"-20", "-10", "0", "+10", "+20", "+30"};
constexpr std::string_view kPeakLabels[] = {"0", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100"};
// The inner radius 84 clears kKnobR by 8; it is not derived from it, so a larger knob needs new
// radii here.
constexpr ScaleRow kScales[] = {
    {1, kGainKnob, 84, 94, 108, 12, 1, false, 270, kGainLabels},
    {2, kPeakKnob, 84, 94, 108, 12, 1, false, 270, kPeakLabels},
};

void bezel(zul::gfx::Context& ctx) {
    const Path outer = Path::ellipse(kBezel);
    shadowFill(ctx, outer, 0x151618, 0, 6, 14, 0.55);
    // The gradient's centre lies 30 left of and 50 above the bezel's own, which makes the light
    // seem to fall from the upper left.
    radial(ctx, &outer, {{0, 0x3A3C40, 1}, {0.85, 0x18191B, 1}, {1, 0x0C0D0E, 1}}, {482, 100}, 170);
    stroke(ctx, Path::ellipse(kBezel.inset(1, 1)), 0xFFFFFF, 0.12, 1);
    const Path well = Path::ellipse({412, 50, 200, 200});
    fill(ctx, well, 0x060607, 1);
    innerShadow(ctx, well, 3, 8, 0.9);
}

void knob(zul::gfx::Context& ctx, Point c, float v) {
    ribKnob(ctx, c, kKnobR, v, 0x2E3034, 0x17181B, true, 0xFFFFFF, false, 270);
}

}  // namespace

void drawStatic(zul::gfx::Context& ctx, const Offsets& offsets) {
    panel(ctx, {0, 0, 1024, 576}, 0xC3C7CB, 0xA7ABB0, 0.05, 2602);
    stroke(ctx, Path::roundedRect({44, 10, 936, 556}, 3), 0x5A5E64, 0.55, 1.2);
    // The same outline in white, 1 right and 1 down, makes the dark line look cut into the face.
    stroke(ctx, Path::roundedRect({45, 11, 936, 556}, 3), 0xFFFFFF, 0.35, 1);
    for (Point p : {Point{24, 26}, Point{1000, 26}, Point{24, 550}, Point{1000, 550}}) screwX(ctx, p, 11);

    at(ctx, offsets, 0, [&ctx] { bezel(ctx); });
    for (int g : {1, 2}) {
        at(ctx, offsets, g, [g, &ctx] {
            engraveGroup(ctx, kTexts, g, kInk, true);
            scaleGroup(ctx, kScales, g, kInk, true);
        });
    }
    at(ctx, offsets, 3, [&ctx] {
        // Both plates are centred on the lever's x of 118, and their middles, at 402 and 530, lie
        // 64 above and below its y of 466.
        plate(ctx, {66, 388, 104, 28}, "LIMIT", 14);
        plate(ctx, {58, 516, 120, 28}, "COMPRESS", 14);
    });
    at(ctx, offsets, 4, [&ctx] { plate(ctx, {852, 388, 108, 28}, "POWER", 14); });
    at(ctx, offsets, 5, [&ctx] { engraveGroup(ctx, kTexts, 5, kInk, true); });
}

void drawDynamic(zul::gfx::Context& c, const Offsets& offsets, const DevState& state) {
    at(c, offsets, 0, [&] {
        const Path dial = Path::ellipse(kDial);
        vuDial(c, kDial, dial, state.needle[0], state.on, "GAIN REDUCTION", {512, 208}, 96, 84);
        {
            // The pivot cover: a dark dome rising from the dial's bottom over the needle's pivot.
            zul::gfx::SaveState s(c);
            // The cover reaches down to y = 288 but the dial ends at 249, so the clip cuts off the
            // rest. The saved state ends with this block, which lifts the clip before the screw is
            // drawn.
            c.clip(dial);
            const Path cover = Path::ellipse({466, 196, 92, 92});
            shadowFill(c, cover, 0x151618, 0, -2, 6, 0.5);
            radial(c, &cover, {{0, 0x3C3E43, 1}, {1, 0x111214, 1}}, {500, 210}, 60);
        }
        screwX(c, {512, 222}, 6);
    });
    at(c, offsets, 1, [&] { knob(c, kGainKnob, state.norm("GAIN")); });
    at(c, offsets, 2, [&] { knob(c, kPeakKnob, state.norm("PEAK REDUCTION")); });
    at(c, offsets, 3, [&] { batToggle(c, kModeSwitch, state.raw("COMPRESS / LIMIT") >= 0.5f, true); });
    at(c, offsets, 4, [&] { batToggle(c, kPowerSwitch, state.on, true); });
}

}  // namespace zul::ui::device::opto

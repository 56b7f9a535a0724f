// Vector bodies of the hardware knob styles 100-107.
#include <algorithm>

#include "core/draw/controls/hw_primitives.h"
#include "core/draw/controls/pro_knob_internal.h"

namespace zul::ui::hw::detail {
namespace {

using kit::rgb;

constexpr int kWhite = 0xFFFFFF;
constexpr int kBlack = 0x000000;

// The bodies are painted from the outside in, each smaller disc covering the middle of the one
// before, so the order of calls decides what stays visible. Sizes are fractions of b.r.
void britishConsole(gfx::Context& ctx, const KnobBody& b, int C) {  // 100
    disc(ctx, b.c, b.r, 0x4A4D52, 0x16171A, -90);
    knurl(ctx, b.c, b.r, 36, 0.16 * b.r, black(0.55), white(0.1));
    ring(ctx, b.c, 0.8 * b.r, 1, black(0.6));
    // The 90 runs this gradient opposite to the -90 of the discs around it, which sets the ring
    // apart from the rim and the cap.
    disc(ctx, b.c, 0.78 * b.r, 0x2B2D31, 0x1C1D20, 90);
    disc(ctx, b.c, 0.64 * b.r, mix(C, kWhite, 0.28), mix(C, kBlack, 0.25), -90);
    ring(ctx, b.c, 0.64 * b.r, 0.8, black(0.45));
    radialShine(ctx, b.c, 0.64 * b.r, 0.35);
    // Drawn last because it crosses the cap edge at 0.64 and runs on over the knurled rim. The 1.6
    // floor holds the width below a radius of about 17.8.
    b.pointer(ctx, 0.12, 0.95, std::max(0.09 * b.r, 1.6), rgb(0xF6F6F2, 1));
}

void classicDesk(gfx::Context& ctx, const KnobBody& b, int C) {  // 101
    disc(ctx, b.c, b.r, 0x7C8B99, 0x2E3944, -90);
    // Fourteen spots about 25.7° apart, placed without thetaV, so they stay still while the
    // pointer turns. Their inner edge is at 0.84r, which the 0.8r disc drawn next leaves
    // uncovered.
    for (int k = 0; k < 14; ++k) {
        kit::fillCircle(ctx, kit::pointAt(b.c, 0.93 * b.r, kit::radians(k * 360.0 / 14)), 0.09 * b.r,
                            black(0.22));
    }
    disc(ctx, b.c, 0.8 * b.r, 0x6E7D8B, 0x34404B, -90);
    radialShine(ctx, b.c, 0.8 * b.r, 0.22);
    b.pointer(ctx, 0.56, 0.97, std::max(0.09 * b.r, 1.6), rgb(0xF2F2EE, 1));
    // The coloured cap, inside the inner end of the pointer.
    kit::shadowed(ctx, 0.06 * b.r, 0.2 * b.r, 0.6,
                      [&] { disc(ctx, b.c, 0.48 * b.r, mix(C, kWhite, 0.3), mix(C, kBlack, 0.3), -90); });
    radialShine(ctx, b.c, 0.48 * b.r, 0.45);
}

void americanConsole(gfx::Context& ctx, const KnobBody& b, int C) {  // 102
    disc(ctx, b.c, b.r, 0x3A3B3F, 0x0A0A0B, -90);
    ring(ctx, b.c, 0.97 * b.r, 1, white(0.12));
    disc(ctx, b.c, 0.82 * b.r, 0x232427, 0x0E0E10, 90);
    radialShine(ctx, b.c, 0.82 * b.r, 0.25);
    disc(ctx, b.c, 0.3 * b.r, mix(C, kWhite, 0.2), mix(C, kBlack, 0.3), -90);
    // Starts at 0.36, leaving a gap of 0.06r around the coloured cap of 0.3r; at r = 20 that is
    // 1.2.
    b.pointer(ctx, 0.36, 0.92, std::max(0.08 * b.r, 1.6), rgb(0xF4F4F0, 1));
}

void vintageBlack(gfx::Context& ctx, const KnobBody& b) {  // 103: a black cap on a silver skirt
    disc(ctx, b.c, b.r, 0xE4E6E8, 0x7A7D82, -90);
    b.lines(ctx, 48, 0.8, 0.99, 0.5, black(0.1));
    b.pointer(ctx, 0.8, 0.99, std::max(0.07 * b.r, 1.5), rgb(0x111111, 1));  // the skirt mark
    kit::shadowed(ctx, 0.06 * b.r, 0.22 * b.r, 0.7, [&] { disc(ctx, b.c, 0.72 * b.r, 0x3A3A3D, 0x0C0C0D, -90); });
    disc(ctx, b.c, 0.6 * b.r, 0x1E1E20, 0x101012, 90);
    radialShine(ctx, b.c, 0.72 * b.r, 0.28);
    // Ends at 0.68, inside the 0.72 cap, so this light mark stays on black while the dark skirt
    // mark starts at 0.8 on silver. Both must follow the same angle.
    b.pointer(ctx, 0.18, 0.68, std::max(0.08 * b.r, 1.6), rgb(0xF2F2EE, 1));
}

void proSilver(gfx::Context& ctx, const KnobBody& b) {  // 104
    disc(ctx, b.c, b.r, 0xD9DBDE, 0x6E7176, -90);
    knurl(ctx, b.c, b.r, 48, 0.14 * b.r, black(0.28), white(0.35));
    disc(ctx, b.c, 0.84 * b.r, 0xF2F3F4, 0x9A9DA2, -90);
    // Radii are multiples of 0.14r, from 0.14r to 0.7r; a sixth ring would fall on the disc's
    // edge. Odd rings are light and even ones dark.
    for (int k = 1; k <= 5; ++k) ring(ctx, b.c, k * 0.84 * b.r / 6, 0.5, k % 2 ? white(0.1) : black(0.1));
    radialShine(ctx, b.c, 0.84 * b.r, 0.5);
    // A dot in place of a pointer line. Its outer edge is near 0.71r on larger knobs, inside the
    // 0.84r face.
    kit::fillCircle(ctx, kit::pointAt(b.c, 0.62 * b.r, b.thetaV), std::max(0.09 * b.r, 1.6), rgb(0x111111, 1));
}

void studioBlack(gfx::Context& ctx, const KnobBody& b) {  // 105
    disc(ctx, b.c, b.r, 0xBFC2C6, 0x55585D, -90);
    disc(ctx, b.c, 0.92 * b.r, 0x2C2D30, 0x0B0B0C, -90);
    disc(ctx, b.c, 0.8 * b.r, 0x232426, 0x121214, 90);
    radialShine(ctx, b.c, 0.8 * b.r, 0.22);
    // Ends between the 0.8 face and the 0.92 black disc, short of the silver rim.
    b.pointer(ctx, 0.3, 0.86, std::max(0.08 * b.r, 1.6), white(1));
}

void blackSilverInsert(gfx::Context& ctx, const KnobBody& b) {  // 106
    disc(ctx, b.c, b.r, 0x2E2F32, 0x060607, -90);
    ring(ctx, b.c, 0.97 * b.r, 1, white(0.14));
    radialShine(ctx, b.c, b.r, 0.18);
    disc(ctx, b.c, 0.62 * b.r, 0xEDEFF1, 0x8A8D92, -90);
    for (int k = 1; k <= 4; ++k) ring(ctx, b.c, k * 0.62 * b.r / 5, 0.5, black(0.08));
    // The two marks leave 0.6 to 0.66 free, so neither crosses the insert's edge at 0.62, where
    // the background changes from silver to black.
    b.pointer(ctx, 0.05, 0.6, std::max(0.08 * b.r, 1.6), rgb(0x111111, 1));   // the mark on the insert
    b.pointer(ctx, 0.66, 0.95, std::max(0.06 * b.r, 1.4), rgb(0xF2F2EE, 1));  // the mark on the black rim
}

void bakelitePro(gfx::Context& ctx, const KnobBody& b) {  // 107
    disc(ctx, b.c, b.r, 0x3A2A22, 0x0C0806, -90);
    b.lines(ctx, 18, 0.86, 0.99, 1.2, black(0.35));
    disc(ctx, b.c, 0.74 * b.r, 0x2A1E18, 0x0A0705, 90);
    radialShine(ctx, b.c, 0.8 * b.r, 0.3);  // wider than the cap
    b.pointer(ctx, 0.15, 0.95, std::max(0.08 * b.r, 1.6), rgb(0xF2EAD8, 1));
}

}  // namespace

// For bodies 100-102 C must be a real colour, as it is mixed with white and black; knobRoute
// supplies a default for each of them. The other bodies ignore C, which may then be -1.
void drawVectorBody(gfx::Context& ctx, int body, const KnobBody& b, int C) {
    switch (body) {
        case 100:
            britishConsole(ctx, b, C);
            break;
        case 101:
            classicDesk(ctx, b, C);
            break;
        case 102:
            americanConsole(ctx, b, C);
            break;
        case 103:
            vintageBlack(ctx, b);
            break;
        case 104:
            proSilver(ctx, b);
            break;
        case 105:
            studioBlack(ctx, b);
            break;
        case 106:
            blackSilverInsert(ctx, b);
            break;
        default:
            bakelitePro(ctx, b);
            break;
    }
}

}  // namespace zul::ui::hw::detail

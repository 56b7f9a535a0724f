/*
 * Draws screw heads from plain paths and gradients. The three family screws go through
 * familyScrew, which reads a FamilyScrew record and paints shadow, head and recess in that order.
 * slottedScrew has its own layers and shares just strokeButt with them. Clips and shadows sit in
 * inner scopes, so they end before the next layer is drawn.
 */
#include "core/draw/faceplates/photo_screws.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/draw/controls/photo.h"

namespace {

using namespace zul::gfx;

enum class Recess { Cross, Slot, Hex };

struct FamilyScrew {
    // Measures given in k grow with the screw: an M76B head of size 15 has r = 7.5 and k = 1, so
    // its cross is 1.6 wide; at size 30 it is 3.2.
    double unit;  // k = r / unit
    double drop;  // shadow offset, in k
    double shadowAlpha;
    int head[3];  // head gradient stops at 0, 0.5, 1
    Recess recess;
    double recessWidth;  // stroke width of cross or slot, in k
    int recessColour;
};

constexpr FamilyScrew kM76B{7.5, 1.2, 0.85, {0x9CA3AF, 0x4B5563, 0x1F2937}, Recess::Cross, 1.6, 0x090B0E};
constexpr FamilyScrew kBrit73{6, 1, 0.82, {0xCBD5E1, 0x64748B, 0x1E293B}, Recess::Slot, 1.5, 0x0F172A};
constexpr FamilyScrew kG4000{5.8, 1, 0.8, {0x94A3B8, 0x334155, 0x0F172A}, Recess::Hex, 0, 0x07090D};

// Butt caps end the stroke exactly at the path's ends, so the recess lengths do not grow with the
// stroke width.
void strokeButt(Context& ctx, const Path& path, double width, Color colour) {
    SaveState s(ctx);
    ctx.setStrokeColor(colour);
    ctx.setLineWidth(width);
    ctx.setLineCap(LineCap::Butt);
    ctx.stroke(path);
}

void familyScrew(const FamilyScrew& f, Context& ctx, Point c, double size, double angle) {
    const double r = size / 2, k = r / f.unit;
    SaveState saved(ctx);
    ctx.setFillColor(rgb(0x000000, f.shadowAlpha));
    // The shadow is a hard disc slightly larger than the head, so a thin rim of it shows round the
    // edge.
    ctx.fill(Path::circle({c.x, c.y + f.drop * k}, 1.08 * r));
    {
        SaveState head(ctx);
        ctx.clip(Path::circle(c, r));
        ctx.drawLinearGradient(zul::ui::photo::makeGrad({{0, rgb(f.head[0])}, {0.5, rgb(f.head[1])}, {1, rgb(f.head[2])}}),
                               {c.x - 0.5 * r, c.y - r}, {c.x + 0.5 * r, c.y + r}, Extend::Both);
    }
    const Color ink = rgb(f.recessColour);
    const Point dir{std::cos(angle), std::sin(angle)};
    switch (f.recess) {
        case Recess::Cross: {
            SaveState turned(ctx);
            // Moving the origin to the centre before rotating makes the cross turn about the screw
            // itself; the arms are then given in local coordinates.
            ctx.translate(c.x, c.y);
            ctx.rotate(angle);
            Path cross;
            cross.addLine({-0.58 * r, 0}, {0.58 * r, 0}).addLine({0, -0.58 * r}, {0, 0.58 * r});
            strokeButt(ctx, cross, f.recessWidth * k, ink);
            break;
        }
        case Recess::Slot:
            strokeButt(ctx, Path::line(c - dir * (0.65 * r), c + dir * (0.65 * r)), f.recessWidth * k, ink);
            break;
        case Recess::Hex: {
            Path hex;
            for (int i = 0; i < 6; ++i) {
                // Corners lie 60 degrees apart, starting at angle.
                const double a = angle + i * std::numbers::pi / 3;
                hex.lineTo({c.x + 0.48 * r * std::cos(a), c.y + 0.48 * r * std::sin(a)});
            }
            hex.close();
            ctx.setFillColor(ink);
            ctx.fill(hex);
            break;
        }
    }
}

}  // namespace

void zul::ui::photo::m76b::screw(Context& ctx, Point c, double size, double angle) {
    familyScrew(kM76B, ctx, c, size, angle);
}
void zul::ui::photo::brit73::screw(Context& ctx, Point c, double size, double angle) {
    familyScrew(kBrit73, ctx, c, size, angle);
}
void zul::ui::photo::g4000::screw(Context& ctx, Point c, double size, double angle) {
    familyScrew(kG4000, ctx, c, size, angle);
}

void zul::ui::photo::slottedScrew(Context& ctx, Point c, double size, double angle) {
    const double r = size / 2;
    {
        SaveState s(ctx);
        // Size 14 gives an offset of 2 and a blur of 3. The scope ends the shadow here; otherwise
        // later strokes would cast one too.
        ctx.setShadow(0, -size / 7, 3 * size / 14, rgb(0x000000, 0.92));
        ctx.setFillColor(rgb(0x232730));
        ctx.fill(Path::circle(c, r));
    }
    {
        SaveState s(ctx);
        ctx.clip(Path::circle(c, r));
        const Point focus{c.x - 0.3 * r, c.y - 0.3 * r};
        // The far rim lies about 1.42 r from the off-centre focus, beyond the gradient's 1.3 r, so
        // Extend::After has to fill the remainder with the last colour.
        ctx.drawRadialGradient(makeGrad({{0, rgb(0x8A92A0)}, {0.76, rgb(0x232730)}, {1.0, rgb(0x232730)}}), focus, 0,
                               focus, 1.3 * r, Extend::After);
    }
    SaveState s(ctx);
    ctx.setStrokeColor(rgb(0x0A0C0F, 0.9));
    ctx.setLineWidth(1);
    // Centred half a point outside the head, the 1-point ring covers r to r + 1 and leaves the
    // dome uncovered.
    ctx.stroke(Path::circle(c, r + 0.5));
    ctx.setStrokeColor(rgb(0xFFFFFF, 0.3));
    ctx.setLineWidth(0.6);
    ctx.stroke(Path::circle({c.x, c.y - 0.5}, r - 0.6));
    const Point half{0.72 * r * std::cos(angle), 0.72 * r * std::sin(angle)};
    const Point down{0, 0.8};
    // The pale line lies 0.8 lower and is drawn first; the dark slot then covers most of it and
    // leaves a lit lower lip. The minimum widths keep both visible on small heads.
    strokeButt(ctx, Path::line(c - half + down, c + half + down), std::max(0.14 * size, 1.0), rgb(0xFFFFFF, 0.15));
    strokeButt(ctx, Path::line(c - half, c + half), std::max(0.15 * size, 1.2), rgb(0x0B0D10));
}

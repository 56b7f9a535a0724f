// The FET limiter's static art: faceplate, legends, scales, tray, housing, wells.
#include <cmath>

#include "core/draw/faceplates/device_parts.h"
#include "core/draw/faceplates/fet_limiter_art.h"
#include "core/draw/faceplates/random.h"

namespace zul::ui::device {

using zul::gfx::Context;
using zul::gfx::LineCap;
using zul::gfx::SaveState;

namespace {

constexpr std::uint32_t kInk = 0xE6E7EB;
constexpr std::uint32_t kDimInk = 0x9AA0AA;

// Common style of the legends: opaque, with the dark shadow, in the default font, centred on (x,
// y).
void silk(Context& ctx, std::string_view text, double x, double y, double size, std::uint32_t color, double kern) {
    textC(ctx, text, silkAttrs(size, color, 1, kern, true), x, y);
}

// x0 and x1 are the left and right edges, while top and height are fixed. A badge from 343 to 460
// centres its text at (401.5, 25).
void badge(Context& ctx, std::string_view text, double x0, double x1) {
    const Rect r{x0, 16, x1 - x0, 18};
    const Rect rim = r.inset(0.5, 0.5);
    stroke(ctx, Path::roundedRect(rim, cornerFor(rim, 2)), 0xFFFFFF, 0.1716, 1);
    textC(ctx, text,
          silkAttrs(10, 0xB7BCC6, 0.78, 2.2, false, zul::gfx::fontNamed("HelveticaNeue-CondensedBlack", 10.5)),
          r.midX(), r.midY());
}

// A rack ear over (x0, 0, 44, H) with its seam line at x = seam.
void rackEar(Context& ctx, double x0, double seam, double H) {
    const Rect ear{x0, 0, 44, H};
    linear(ctx, ear, nullptr, {{0, 0x111214, 1}, {0.5, 0x1B1D21, 1}, {1, 0x101113, 1}}, {x0, 0}, {x0 + 44, 0});
    const double mid = x0 + 22;
    lineSeg(ctx, {seam, 0}, {seam, H}, 0x090A0B, 1, 1, LineCap::Butt);
    // The three slots and two screws mirror about H / 2. For H = 428 the slots sit at 30, 214 and
    // 398 and the screws at about 122 and 306, midway between them.
    rackSlot(ctx, {mid, 30});
    rackSlot(ctx, {mid, H / 2});
    rackSlot(ctx, {mid, H - 30});
    screw(ctx, {mid, 0.285 * H}, 8, -0.56);
    screw(ctx, {mid, 0.715 * H}, 8, -0.56);
}

// Draws group g, numbered as in fetGroupKey, at its base position. The caller has already
// translated the context, so adding the offset here would move the group twice. An unknown number
// draws nothing.
void drawGroup(Context& ctx, const FetGeo& geo, int g) {
    static constexpr std::string_view inLabels[] = {"-10", "0", "10", "20", "30", "40"};
    static constexpr std::string_view outLabels[] = {"-20", "-10", "0", "+10", "+20"};
    static constexpr std::string_view speedLabels[] = {"1", "2", "3", "4", "5", "6", "7"};
    static constexpr const char* kSpeed = "1  \xE2\x97\x80  FAST  \xE2\x96\xB6  7";
    switch (g) {
        case 0:
            badge(ctx, "MODEL SPF-76", 343, 460);
            badge(ctx, "SOLID STATE", 565, 667);
            break;
        case 1:
            silk(ctx, "INPUT", geo.inKnob.x, 26, 13, kInk, 2.2);
            // Six labels give 21 ticks with 54 degrees between labels; the five output labels
            // below give 17 ticks and 67.5 degrees.
            knobScale(ctx, geo.inKnob, 47, 57, inLabels, 10.5, 66);
            break;
        case 2:
            silk(ctx, "OUTPUT", geo.outKnob.x, 189, 13, kInk, 2.2);
            knobScale(ctx, geo.outKnob, 47, 57, outLabels, 10.5, 66);
            break;
        case 3:
            silk(ctx, "POWER", geo.powerSwitch.x, 399, 10, kDimInk, 1.6);
            break;
        case 4: {
            silk(ctx, "RATIO", 506, 82, 13, kInk, 2.2);
            // The arms are fixed points, 34 to 78 units either side of the legend's x of 506. They
            // do not follow geo.ratioTray, so moving the tray there means changing them too.
            const Point bracket[4][2] = {
                {{472, 83}, {428, 83}}, {{428, 83}, {428, 90}}, {{540, 83}, {584, 83}}, {{584, 83}, {584, 90}}};
            for (const auto& seg : bracket) lineSeg(ctx, seg[0], seg[1], kInk, 0.45, 1, LineCap::Butt);
            static constexpr const char* numerals[4] = {"4", "8", "12", "20"};
            // The numerals take their x from the button rects, which puts them at 434, 482, 530
            // and 578 with the default geometry.
            for (int i = 0; i < 4; ++i) silk(ctx, numerals[i], geo.ratioButton(i).midX(), 106, 13, kInk, 0.5);
            // Just the tray is static; the buttons in it change with the ratio and are drawn live
            // by pushButton.
            pushTray(ctx, geo.ratioTray);
            break;
        }
        case 5:
            silk(ctx, "ATTACK", geo.attackKnob.x, 264, 12, kInk, 2.2);
            silk(ctx, "RELEASE", geo.releaseKnob.x, 264, 12, kInk, 2.2);
            // Seven labels make 25 ticks, with 45 degrees from one label to the next.
            knobScale(ctx, geo.attackKnob, 36, 43, speedLabels, 9.5, 50);
            knobScale(ctx, geo.releaseKnob, 36, 43, speedLabels, 9.5, 50);
            silk(ctx, kSpeed, geo.attackKnob.x, 398, 10, kDimInk, 1.6);
            silk(ctx, kSpeed, geo.releaseKnob.x, 398, 10, kDimInk, 1.6);
            break;
        case 6:
            vuHousing(ctx, geo.vuRect);
            break;
        case 7: {
            silk(ctx, "METER", geo.meterX, 100, 11, kInk, 2.2);
            silk(ctx, "GR", geo.meterX, 121, 11, kInk, 1.0);
            silk(ctx, "+8", geo.meterX, 180, 11, kInk, 1.0);
            silk(ctx, "+4", geo.meterX, 239, 11, kInk, 1.0);
            silk(ctx, "OFF", geo.meterX, 336, 11, kInk, 1.0);
            for (int k = 0; k < 4; ++k) {
                // The well is 3 larger than the button on each side, 48 × 42 round 42 × 36, which
                // leaves a dark gap around it.
                const Rect well = geo.meterButton(k).inset(-3, -3);
                const Path p = Path::roundedRect(well, cornerFor(well, 4));
                fill(ctx, p, 0x090A0C, 1);
                innerShadow(ctx, p, 2, 5, 0.9);
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace

void fetStatic(Context& c, const FetGeo& geo, const FetOffsets& offsets) {
    // Must come first, since its opaque gradient would cover any group already drawn.
    faceplate(c, kFetWidth, kFetHeight);
    // Where moved groups overlap, later ones paint over earlier ones; the badges come after the
    // knobs and power legend but under the remaining groups.
    for (int g : {1, 2, 3, 0, 4, 5, 6, 7}) {
        // Restored at the end of each pass, so one group's offset does not add to the next.
        SaveState s(c);
        c.translate(offsets[g].x, offsets[g].y);
        drawGroup(c, geo, g);
    }
}

void faceplate(Context& c, double W, double H) {
    linear(c, {0, 0, W, H}, nullptr, {{0, 0x1D1F23, 1}, {0.5, 0x131417, 1}, {1, 0x0F1012, 1}}, {0, 0}, {0, H});
    // Rows go in pairs, a dark one and then a faint light one, so a height of 428 takes 214
    // passes.
    for (double y = 0; y < H; y += 2) {
        c.setFillColor(col(0x000000, 0.18));
        c.fillRect({0, y, W, 1});
        c.setFillColor(col(0xFFFFFF, 0.012));
        c.fillRect({0, y + 1, W, 1});
    }
    c.setFillColor(col(0xFFFFFF, 0.014));
    for (double x = 0; x < W; x += 3) c.fillRect({x, 0, 1, H});

    // The hairlines are placed modulo the whole width and height.
    const double wf = std::trunc(W), hf = std::trunc(H);
    // Sizes under 1 would make the modulo divide by zero, and sizes of 2^32 or more do not fit the
    // cast. NaN fails these tests as well, and the grain is then left out.
    if (wf >= 1 && hf >= 1 && wf < 4294967296.0 && hf < 4294967296.0) {
        const auto w = static_cast<std::uint32_t>(wf), h = static_cast<std::uint32_t>(hf);
        // A fixed seed gives the same grain on each repaint of a given size.
        std::uint32_t s = 132479505u;
        for (int i = 0; i < 260; ++i) {
            const hw::GrainStep g = hw::grainStep(s);
            c.setFillColor((g.a & 1u) ? col(0xFFFFFF, 0.018) : col(0x000000, 0.1));
            // Position comes from the bits above the lowest eight of a and b, and the length, 40
            // to 299, from the top twelve bits of a.
            c.fillRect({double((g.a >> 8) % w), double((g.b >> 8) % h), double((g.a >> 20) % 260 + 40), 0.6});
            s = g.a;
        }
    }
    // Guards the division by W in the scale below.
    if (W > 0) {
        SaveState s(c);
        // Set before the transform, while coordinates are still the faceplate's. It cuts off the
        // upper half of the sheen, which is centred on the top edge.
        c.clipToRect({0, 0, W, H});
        c.translate(W / 2, 0);
        // Squashes the circle into an ellipse that fades out 0.42 W to each side and 0.588 H down,
        // about 445 and 252 units at 1060 × 428.
        c.scale(1, 1.4 * H / W);
        radial(c, nullptr, {{0, 0xFFFFFF, 0.06}, {0.7, 0xFFFFFF, 0}}, {0, 0}, 0.6 * W);
    }
    lineSeg(c, {0, 0.5}, {W, 0.5}, 0xFFFFFF, 0.12, 1, LineCap::Butt);
    lineSeg(c, {0, H - 0.5}, {W, H - 0.5}, 0x08090A, 1, 1, LineCap::Butt);
    // The ears follow the edge lines and cover their ends. Each seam runs half a unit inside the
    // ear's inner edge, at 43.5 and W - 43.5.
    rackEar(c, 0, 43.5, H);
    rackEar(c, W - 44, W - 43.5, H);
}

void knobScale(Context& ctx, Point c, double r1, double r2, std::span<const std::string_view> labels, double labelSize,
               double labelRadius) {
    // Ticks and labels are spread by the label count less one.
    if (labels.size() < 2) return;
    const int n = static_cast<int>(labels.size());
    const int T = 4 * (n - 1);
    for (int i = 0; i <= T; ++i) {
        const double t = i * 270.0 / T - 135;
        if (i % 4 == 0) {
            lineSeg(ctx, polarDeg(c, r1, t), polarDeg(c, r2, t), kInk, 0.95, 2.0, LineCap::Butt);
        } else {
            // Minor ticks are trimmed at both ends: between radii 47 and 57 they run from 50.5 to
            // 55.5.
            lineSeg(ctx, polarDeg(c, r1 + 0.35 * (r2 - r1), t), polarDeg(c, r2 - 0.15 * (r2 - r1), t), kInk, 0.6, 1.1,
                    LineCap::Butt);
        }
    }
    const zul::gfx::TextStyle style = silkAttrs(labelSize, kInk, 0.95, 0.2, false);
    for (int j = 0; j < n; ++j) {
        // The angle equals that of tick 4 j, so each label stands beyond a major tick.
        const Point p = polarDeg(c, labelRadius, j * 270.0 / (n - 1) - 135);
        textC(ctx, labels[j], style, p.x, p.y);
    }
}

Rect pushTray(Context& ctx, const Rect& r) {
    const double q = cornerFor(r, 4);
    // Stroked 1 lower and before the tray, so the fill hides most of it and leaves a light lip
    // along the bottom edge.
    stroke(ctx, Path::roundedRect(r.offset(0, 1), q), 0xFFFFFF, 0.08, 1);
    const Path tray = Path::roundedRect(r, q);
    fill(ctx, tray, 0x090A0C, 1);
    const Rect rim = r.inset(0.5, 0.5);
    stroke(ctx, Path::roundedRect(rim, cornerFor(rim, 4)), 0x2B2E36, 1, 1);
    // Comes after the rim so that the shadow darkens the rim too.
    innerShadow(ctx, tray, 3, 8, 0.95);
    return r;
}

void vuHousing(Context& ctx, const Rect& r) {
    const Path body = Path::roundedRect(r, cornerFor(r, 6));
    shadowFill(ctx, body, 0x15171B, 0, 10, 24, 0.85);
    linear(ctx, r, &body, {{0, 0x1B1D22, 1}, {1, 0x0E0F12, 1}}, {0, r.minY()}, {0, r.maxY()});
    const Rect rim = r.inset(0.5, 0.5);
    stroke(ctx, Path::roundedRect(rim, cornerFor(rim, 6)), 0x2E323B, 1, 1);
    lineSeg(ctx, {r.minX() + 6, r.minY() + 1}, {r.maxX() - 6, r.minY() + 1}, 0xFFFFFF, 0.14, 1, LineCap::Butt);
    // The well has a fixed height of 196 and does not grow with r. In the default geometry it
    // leaves 5 units round the 185 × 186 window and ends at 302, above the screw at 327.
    const Rect wellRect{r.minX() + 10, r.minY() + 10, r.w - 20, 196};
    const Path well = Path::roundedRect(wellRect, cornerFor(wellRect, 4));
    fill(ctx, well, 0x090A0C, 1);
    innerShadow(ctx, well, 3, 8, 0.95);
    screw(ctx, {r.midX(), r.maxY() - 17}, 7, 0.44);
}

}  // namespace zul::ui::device

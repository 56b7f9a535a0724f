/*
 * Draws a level or a gain reduction as lit cells, a glowing bar or a text readout, chosen by the
 * style name. drawDigitalMeter turns the value into a fraction from 0 to 1 and passes it to one
 * drawing routine, which compares it with the position of each cell or scales a bar by it.
 * digitalLitCells repeats the same choice of style and the same cell counts without drawing, so a
 * change to one has to be made in the other. Nothing is stored between calls.
 */
#include "core/draw/meters/digital_meter.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/document/numeric.h"
#include "core/draw/controls/primitives.h"
#include "core/draw/meters/led_ladder.h"
#include "platform/gfx/context.h"
#include "platform/gfx/path.h"

namespace zul::ui {

using gfx::Rect;

namespace {

// A readout style: frame colours, text and the bar beside the text.
struct Readout {
    const char* style;
    int background;
    int ink;
    bool outlined;  // the frame is also stroked in black at alpha 0.25
    const char* font;
    double size, kern;
    double trackHeight;  // LCD and OLED: height of the bar track; 0 for the NIXIE cells
    double unlitBar;     // alpha of the unlit track or cells beside the text
    double unlitColumn;  // alpha of an unlit cell of the upright column
    double textWidth;
};

constexpr Readout kReadouts[] = {
    {"LCD", 0x8E9C7A, 0x1C2416, true, "Menlo-Bold", 8.5, 0.2, 5, 0.12, 0.1, 34},
    {"OLED", 0x020203, 0xF4F6F8, false, "Menlo-Regular", 8.5, 0.2, 3, 0.15, 0.08, 34},
    {"NIXIE", 0x020203, 0xFF8A2A, false, "AvenirNext-Medium", 10, 0.6, 0, 0.12, 0.08, 40},
};

// The result points into the constant table and stays valid; null means the name is no readout,
// which the callers use to fall through to another style.
const Readout* readoutFor(std::string_view style) {
    for (const Readout& r : kReadouts) {
        if (style == r.style) return &r;
    }
    return nullptr;
}

double lengthOf(const Rect& r, bool vertical) {
    return vertical ? r.h : r.w;
}

// Cell i of n over the meter, counted from the bottom (upright) or the left; inset by gap on both ends.
Rect cellRect(const Rect& r, int i, int n, bool vertical, double gap) {
    const double p = lengthOf(r, vertical) / n;
    // Cell 0 sits at the bottom, so y is counted back from the lower edge. With a height of 70, n
    // = 10 and gap = 1.5 the pitch is 7, and cell 0 starts 63.75 below the top and is 5.5 high.
    if (vertical) return {r.x, r.y + r.h - (i + 1) * p + gap / 2, r.w, p - gap};
    return {r.x + i * p + gap / 2, r.y, p - gap, r.h};
}

void well(gfx::Context& ctx, const Rect& rect, std::string_view style) {
    // Callers pass a family name, such as "LED" for every bar colouring, and a family without a
    // backplate draws nothing here.
    const auto plate = backplateFor(style, rect.h);
    if (plate) drawBackplate(ctx, rect, plate->color, plate->radius);
}

// HSB (each 0..1) to 0xRRGGBB, components scaled by 255 and truncated.
int hsb(double h, double s, double v) {
    const double sector = (h - std::floor(h)) * 6;
    // The remainder matters when h is a tiny negative number: h − floor(h) can round to exactly 1,
    // which makes the sector 6 and must wrap to 0. For h = 0.72, s = 0.85, v = 1 the sector is
    // 4.32, case 4 applies and the result is 0x6B26FF.
    const int i = static_cast<int>(sector) % 6;
    const double f = sector - std::floor(sector);
    const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    double r = v, g = t, b = p;
    switch (i) {
        case 1:
            r = q, g = v, b = p;
            break;
        case 2:
            r = p, g = v, b = t;
            break;
        case 3:
            r = p, g = q, b = v;
            break;
        case 4:
            r = t, g = p, b = v;
            break;
        case 5:
            r = v, g = p, b = q;
            break;
        default:
            break;
    }
    const auto byte = [](double c) { return truncSat<int>(c * 255, 0, 255); };
    return byte(r) << 16 | byte(g) << 8 | byte(b);
}

void ledBars(gfx::Context& ctx, const Rect& rect, std::string_view style, float f, bool gr, bool vertical) {
    well(ctx, rect, "LED");
    const int n = ledSegmentCount(lengthOf(rect, vertical));
    for (int i = 0; i < n; ++i) {
        const double t = cellPosition(i, n, gr);
        // The same t decides both the colour and the lighting, so a reduction, whose t falls as i
        // grows, lights from the far end with the colours mirrored too. A NaN fraction fails the
        // comparison and leaves each cell dim.
        fillSegment(ctx, cellRect(rect, i, n, vertical, 1.5), ledSegmentColor(style, t, gr), f > t ? 1 : 0.12);
    }
}

void dots(gfx::Context& ctx, const Rect& rect, float f, bool gr, bool vertical, int color) {
    well(ctx, rect, "LED DOTS");
    const int n = ledDotCount(lengthOf(rect, vertical));
    for (int i = 0; i < n; ++i) {
        const double t = cellPosition(i, n, gr);
        // No gap is asked for because the diameter below already gives up 1.5: a cell of 9 by 12
        // holds a dot of 7.5.
        const Rect cell = cellRect(rect, i, n, vertical, 0);
        const double d = std::min(cell.w, cell.h) - 1.5;
        // The accent colour covers positions up to 0.75 only; the warning colours above it are
        // fixed.
        const int c = t > 0.9 ? 0xFF3B30 : t > 0.75 ? 0xFFC23C : color;
        kit::fillPath(ctx, gfx::Path::ellipse(Rect::centeredOn(cell.center(), d, d)),
                          kit::rgb(c, f > t ? 1 : 0.15));
    }
}

void plasma(gfx::Context& ctx, const Rect& rect, float f, bool gr, bool vertical, int color) {
    well(ctx, rect, "PLASMA");
    const double lit = lengthOf(rect, vertical) * f;
    if (!(lit > 0)) return;  // nothing lit (and a fraction that is not a number lights nothing)
    Rect b;
    // A level grows from the bottom or the left, a reduction from the top or the right.
    if (vertical) {
        b = gr ? Rect{rect.x, rect.y, rect.w, lit} : Rect{rect.x, rect.maxY() - lit, rect.w, lit};
    } else {
        b = gr ? Rect{rect.maxX() - lit, rect.y, lit, rect.h} : Rect{rect.x, rect.y, lit, rect.h};
    }
    // The gradient is fitted to the lit part and not to the whole well, so all three stops show
    // even on a short bar.
    const gfx::Gradient column{{0, gfx::rgb(color, 0.35)}, {0.5, gfx::rgb(color)}, {1, gfx::rgb(0xFFFFFF, 0.9)}};
    ctx.fillLinearGradient(column, gfx::Path::rect(b), vertical ? 90 : 0);
    // Taking 0.35 off both sides leaves the middle 30 percent: a tube 10 wide gets a core 3 wide.
    const Rect core = vertical ? b.inset(0.35 * b.w, 0) : b.inset(0, 0.35 * b.h);
    fillSegment(ctx, core, 0xFFFFFF, 0.25);
}

void readout(gfx::Context& ctx, const Rect& rect, const Readout& style, float value, float f, bool gr, bool vertical) {
    Rect r = rect.inset(-2.5, -2.5);
    // A flat meter is raised to 15 around its middle so the text fits: a rect 8 high grows to 13
    // with the margin, then to 15.
    if (!vertical && r.h < 15) r = {r.x, r.midY() - 7.5, r.w, 15};
    const gfx::Path frame = gfx::Path::roundedRect(r, 2.5);
    kit::fillPath(ctx, frame, kit::rgb(style.background, 1));
    if (style.outlined) kit::strokePath(ctx, frame, 1, kit::rgb(0x000000, 0.25));

    if (vertical) {
        // The cells use rect and not the enlarged frame, which keeps the 2.5 margin and matches
        // the count in digitalLitCells. The upright form shows no text.
        const int n = readoutCellCount(rect.h);
        for (int i = 0; i < n; ++i) {
            fillSegment(ctx, cellRect(rect, i, n, true, 1.2), style.ink,
                        f > cellPosition(i, n, gr) ? 0.95 : style.unlitColumn);
        }
        return;
    }
    const double x0 = r.x + 3, m = r.midY();
    // The 8 is the 3 before the bar plus room around the text. A frame 100 wide with a 34 wide
    // text box leaves a bar of 58.
    const double B = std::max(r.w - style.textWidth - 8, 0.0);  // no bar when the text box takes the whole width
    if (style.trackHeight > 0) {
        const double h = style.trackHeight;
        fillSegment(ctx, {x0, m - h / 2, B, h}, style.ink, style.unlitBar);
        const double lit = B * f;
        // A reduction keeps its right end at x0 + B and grows leftward; an empty or NaN length
        // draws nothing.
        if (lit > 0) fillSegment(ctx, {gr ? x0 + B - lit : x0, m - h / 2, lit, h}, style.ink, 0.95);
    } else {
        for (int i = 0; i < 10; ++i) {
            fillSegment(ctx, {x0 + i * B / 10 + 1, m - 3, B / 10 - 2, 6}, style.ink,
                        f > cellPosition(i, 10, gr) ? 0.9 : style.unlitBar);
        }
    }
    kit::textFont(ctx, readoutText(value, gr), style.font, {r.maxX() - style.textWidth / 2 - 2, m}, style.size,
                      kit::rgb(style.ink, 1), style.kern);
}

std::string fixed1(double v, bool plusSign) {
    char buf[64];
    // to_chars writes no terminator, so the string is built from the returned end. The callers
    // pass float values, whose longest fixed form is 42 characters, well within the buffer.
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 1);
    std::string s(buf, res.ptr);
    // The sign bit is tested instead of v < 0 because −0.04 prints as "-0.0" and already carries
    // its sign, while 0 becomes "+0.0".
    if (plusSign && !std::signbit(v)) s.insert(s.begin(), '+');
    return s;
}

}  // namespace

float digitalFraction(float value, bool gr) {
    // A level of −21 gives 27/54 = 0.5, and so does a reduction of −9. The two limits are plain
    // comparisons, which are false for NaN and let it through.
    float f = gr ? value / -18.0f : (value + 48.0f) / 54.0f;
    if (f > 1) f = 1;
    if (f < 0) f = 0;
    return f;
}

double cellPosition(int i, int n, bool gr) {
    // Using the middle of the cell means it lights once the fraction has passed its half. With n =
    // 8, cell 0 sits at 0.0625 for a level and at 0.9375 for a reduction.
    const double t = (i + 0.5) / n;
    return gr ? 1 - t : t;
}

int ledSegmentCount(double length) {
    // A length of 100 gives 14 segments; a length of 40 would give 5 and is raised to 8.
    return std::max(8, truncSat<int>(length / 7));
}

int ledDotCount(double length) {
    return std::max(6, truncSat<int>(length / 9));
}

int readoutCellCount(double length) {
    return std::max(6, truncSat<int>(length / 5));
}

int ledSegmentColor(std::string_view style, double t, bool gr) {
    if (style == "LED BLUE") return t > 0.9 ? 0xFFFFFF : 0x3DA8FF;
    if (style == "LED AMBER") return t > 0.9 ? 0xFF4A2E : 0xFFB030;
    if (style == "LED RED") return 0xFF2A22;
    // The hue runs from 0.72 (violet) at the empty end down to 0 (red) at the full end.
    if (style == "LED RAINBOW") return hsb(0.72 - 0.72 * t, 0.85, 1);
    // The named colourings above ignore gr; LED GREEN and unknown names reach this point, where a
    // reduction gets its own three steps.
    if (gr) return t > 0.66 ? 0xFF4A3A : t > 0.33 ? 0xFFB040 : 0xFFD866;
    return t > 0.92 ? 0xFF3B30 : t > 0.8 ? 0xFFC23C : 0x52E07A;
}

std::string readoutText(float value, bool gr) {
    if (gr) return fixed1(std::isnan(value) ? 0.0f : std::min(value, 0.0f), false);
    if (value <= -59.5f) return "-\u221E";
    return fixed1(value, true);
}

std::optional<int> digitalLitCells(const Rect& rect, std::string_view style, float value, bool gr, bool vertical) {
    if (style == "LED LADDER") {
        if (vertical) return digitalLitCells(rect, "LED DOTS", value, gr, vertical);
        return hw::ledLadderLitCount(value, gr);
    }
    int n = 0;
    // LED DOTS shares the prefix but has its own cell count, so it has to be excluded here.
    if (style.starts_with("LED") && style != "LED DOTS") {
        n = ledSegmentCount(lengthOf(rect, vertical));
    } else if (style == "LED DOTS") {
        n = ledDotCount(lengthOf(rect, vertical));
    } else if (readoutFor(style) && vertical) {
        n = readoutCellCount(rect.h);
    } else if (style == "PLASMA" || readoutFor(style)) {
        return std::nullopt;
    } else {
        // The recursion goes one level deep, since "LED GREEN" is caught by the LED prefix above.
        return digitalLitCells(rect, "LED GREEN", value, gr, vertical);
    }
    const float f = digitalFraction(value, gr);
    int lit = 0;
    // A bar 70 long has 10 cells at 0.05, 0.15 and so on; a level of −21 gives 0.5 and lights the
    // 5 cells up to 0.45.
    for (int i = 0; i < n; ++i) lit += f > cellPosition(i, n, gr) ? 1 : 0;
    return lit;
}

void drawDigitalMeter(gfx::Context& ctx, const Rect& rect, std::string_view style, float value, bool gr, bool vertical,
                      int color) {
    // The ladder is tested first because its name also starts with "LED" and would otherwise be
    // drawn as plain bars.
    if (style == "LED LADDER") {
        if (vertical) return drawDigitalMeter(ctx, rect, "LED DOTS", value, gr, vertical, color);
        return hw::drawLedLadder(ctx, rect, value, gr);
    }
    const float f = digitalFraction(value, gr);
    if (style.starts_with("LED") && style != "LED DOTS") return ledBars(ctx, rect, style, f, gr, vertical);
    if (style == "LED DOTS") return dots(ctx, rect, f, gr, vertical, color);
    if (style == "PLASMA") return plasma(ctx, rect, f, gr, vertical, color);
    if (const Readout* r = readoutFor(style)) return readout(ctx, rect, *r, value, f, gr, vertical);
    drawDigitalMeter(ctx, rect, "LED GREEN", value, gr, vertical, color);
}

}  // namespace zul::ui

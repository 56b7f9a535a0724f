/*
 * Turns a dB reading into a fraction of the ladder, lights the dots whose centres fall within it,
 * and draws them as two matching rows over a numbered scale. The drawing and the lit count both
 * ask ledLadderLit, so they agree on which dots are on. The rest supplies plates and segment inks
 * for other meter styles, chosen by style name, with an empty result where a style has none.
 */
#include "core/draw/meters/led_ladder.h"

#include <algorithm>
#include <cstdio>

#include "core/draw/controls/primitives.h"
#include "platform/gfx/context.h"
#include "platform/gfx/path.h"

namespace zul::ui::hw {

using namespace zul::gfx;

namespace {

constexpr int kScaleDb[] = {-24, -18, -12, -9, -6, -3, -1, 0};

// Dot centres lie strictly between 0 and 1, so with the strict test in ledLadderLit level 0 lights
// no dot and level 1 lights them all.
double position(int i) {
    return (i + 0.5) / kLedLadderCount;
}

// Colour depends on where the dot is, not on the reading. On the −30 to +3 dB scale amber starts
// near −9.5 dB and red near −2 dB.
int ledColor(double t) {
    return t > 0.85 ? 0xFF3A2A : t > 0.62 ? 0xFFD040 : 0x52E07A;
}

}  // namespace

double ledLadderLevel(float db, bool gainReduction) {
    // Reduction is passed as negative dB: −12 gives 0.5 and −24 gives 1. A level of −13.5 dB also
    // gives 0.5, halfway from −30 to +3.
    const double level = gainReduction ? db / -24.0 : (db + 30.0) / 33.0;
    // Written as level > 0 so that NaN gives 0.
    return level > 0 ? std::min(level, 1.0) : 0.0;
}

bool ledLadderLit(int i, float db, bool gainReduction) {
    const double t = position(i);
    // Reduction mirrors the position, so its dots fill from the right end.
    return (gainReduction ? 1 - t : t) < ledLadderLevel(db, gainReduction);
}

int ledLadderLitCount(float db, bool gainReduction) {
    int n = 0;
    for (int i = 0; i < kLedLadderCount; ++i) n += ledLadderLit(i, db, gainReduction) ? 1 : 0;
    return n;
}

void drawLedLadder(gfx::Context& ctx, const Rect& rect, float db, bool gainReduction) {
    SaveState s(ctx);
    const double x = rect.x, y = rect.y, W = rect.w, cell = W / kLedLadderCount;
    const double C = std::min(0.62 * cell, 5.5);
    // The panel is always 30 units tall, from y − 9 to y + 21; rect.h is not used.
    kit::fillPath(ctx, Path::roundedRect({x - 4, y - 9, W + 8, 30}, 3), rgb(0x050505));
    for (double rowY : {y - 3, y + 5}) {
        for (int i = 0; i < kLedLadderCount; ++i) {
            const Point c{x + (i + 0.5) * cell, rowY};
            const bool lit = ledLadderLit(i, db, gainReduction);
            kit::fillCircle(ctx, c, C / 2, rgb(ledColor(position(i)), lit ? 1 : 0.16));
            if (lit) kit::fillCircle(ctx, {c.x - 0.12 * C, c.y - 0.12 * C}, 0.16 * C, rgb(0xFFFFFF, 0.5));
        }
    }
    for (int dbMark : kScaleDb) {
        char label[8];
        std::snprintf(label, sizeof label, "%d", dbMark);
        // A mark is placed by the level scale: 0 dB lands at 30/33 of the width.
        kit::textFont(ctx, label, "AvenirNextCondensed-Medium", {x + W * (dbMark + 30) / 33.0, y + 14}, 6.5,
                          rgb(0xD8D8D4, 0.8), 0);
    }
}

}  // namespace zul::ui::hw

namespace zul::ui {

using namespace zul::gfx;

void drawBackplate(gfx::Context& ctx, const Rect& rect, int color, double radius) {
    kit::fillPath(ctx, Path::roundedRect(rect.inset(-2.5, -2.5), radius), rgb(color));
}

void fillSegment(gfx::Context& ctx, const Rect& rect, int color, double alpha) {
    kit::fillPath(ctx, Path::rect(rect), rgb(color, alpha));
}

std::optional<Backplate> backplateFor(std::string_view style, double meterHeight) {
    // Must come before the "LED" prefix test, which would also match this name and give radius 2.
    if (style == "LED DOTS") return Backplate{0x0A0A0A, 6};
    if (style == "PLASMA") return Backplate{0x05060A, meterHeight / 2};
    if (style.starts_with("LED")) return Backplate{0x050505, 2};
    return std::nullopt;
}

std::optional<SegmentInk> segmentInkFor(std::string_view style) {
    if (style == "LCD") return SegmentInk{0x1C2416, 0.12, 0.95};
    if (style == "OLED") return SegmentInk{0xF4F6F8, 0.15, 0.95};
    if (style == "NIXIE") return SegmentInk{0xFF8A2A, 0.15, 0.95};
    return std::nullopt;
}

}  // namespace zul::ui

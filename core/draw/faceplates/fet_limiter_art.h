#pragma once
// Art of the FET limiter device: a brushed-black 1060 × 428 faceplate with
// rack ears, legends, knob scales, the ratio push-button tray, the VU housing
// and the meter-select wells (fetStatic, painted once into the panel's cached
// static layer), and the three live parts the device repaints: knob,
// pushButton and vuFace. Canvas units, y down, origin at the faceplate's
// top-left corner; drawn into the given context.
//
// The faceplate has eight movable groups (fetGroupKey); each group's static
// art is drawn translated by its offset, the faceplate itself never moves.
#include <array>
#include <span>
#include <string_view>

#include "core/draw/faceplates/device_primitives.h"

namespace zul::ui::device {

inline constexpr double kFetWidth = 1060;
inline constexpr double kFetHeight = 428;
inline constexpr int kFetGroups = 8;

// Keys of the FET device's groups: 0 "BADGES", 1 "INPUT", 2 "OUTPUT", 3 "POWER",
// 4 "RATIO", 5 "ATTACK/RELEASE", 6 "VU", 7 "METER".
inline constexpr std::array<const char*, kFetGroups> fetGroupKey{"BADGES", "INPUT",          "OUTPUT", "POWER",
                                                                 "RATIO",  "ATTACK/RELEASE", "VU",     "METER"};
using FetOffsets = std::array<Point, kFetGroups>;
// The groups' base rects, in the same order.
inline constexpr std::array<Rect, kFetGroups> fetGroupRect{
    Rect{338, 11, 334, 28},  Rect{117, 14, 160, 166},  Rect{117, 180, 160, 166}, Rect{137, 346, 124, 64},
    Rect{400, 70, 212, 133}, Rect{380, 254, 251, 152}, Rect{700, 96, 215, 248},  Rect{924, 90, 60, 256}};

// Geometry of the FET faceplate, canvas units.
struct FetGeo {
    Point inKnob{197, 110};
    Point outKnob{197, 272};
    Point attackKnob{444, 332};
    Point releaseKnob{567, 332};
    double bigKnobR = 43;    // INPUT and OUTPUT knobs
    double smallKnobR = 32;  // ATTACK and RELEASE knobs
    Point powerSwitch{199, 367};
    Rect ratioTray{407, 122, 198, 50};
    Rect ratioBar{410, 181, 191, 17};                  // the all-buttons bar under the tray
    Rect vuRect{700, 96, 215, 248};                    // VU housing
    Rect vuWindow{715, 111, 185, 186};                 // VU face window
    double meterX = 954;                               // x of the meter-select column
    std::array<double, 4> meterY{152, 209, 266, 309};  // GR, +8, +4, OFF

    // Ratio button i (0..3) in the tray.
    Rect ratioButton(int i) const { return {ratioTray.x + 5 + 48.0 * i, ratioTray.y + 5, 44, 40}; }
    // Meter-select button k (0 GR, 1 +8, 2 +4, 3 OFF).
    Rect meterButton(int k) const { return {meterX - 21, meterY[k] - 18, 42, 36}; }
};

// The whole static art: the bare faceplate, then each group at its offset.
void fetStatic(zul::gfx::Context& ctx, const FetGeo& geo, const FetOffsets& offsets);

// The bare faceplate over (0, 0, W, H): gradient, row and column texture, a
// fixed grain of 260 hairlines, top sheen, edge lines and both rack ears.
void faceplate(zul::gfx::Context& ctx, double W, double H);
// Knob scale round c over 270 degrees: 4 (n − 1) + 1 ticks between r1 and r2
// and n labels on labelRadius. Draws nothing with fewer than two labels.
void knobScale(zul::gfx::Context& ctx, Point c, double r1, double r2, std::span<const std::string_view> labels,
               double labelSize, double labelRadius);
// The sunken tray of the ratio buttons; returns r.
Rect pushTray(zul::gfx::Context& ctx, const Rect& r);
// The VU housing: body, rim, window well and a slotted screw.
void vuHousing(zul::gfx::Context& ctx, const Rect& r);

// A black knob with knurled skirt, aluminium ring, cap and white pointer at v
// (below 0 or NaN: −135 degrees; above 1: +135); an amber ring when active.
void knob(zul::gfx::Context& ctx, Point c, double r, double v, bool active);
// A square push button with a round lamp; lit means pressed in and glowing red.
void pushButton(zul::gfx::Context& ctx, const Rect& r, bool lit);
// The sideways VU face in the window: amber when lit, the needle at valueDb.
void vuFace(zul::gfx::Context& ctx, const Rect& window, bool lit, double valueDb);

// The VU face's scale law: the height (face frame, 185 × 186) of the needle's
// point at valueDb, −20 dB at 22, 0 dB at 121, +3 dB at 164, running on past the ends.
double fetVuY(double valueDb);
// The needle's angle in radians below the horizontal (negative above), clamped to asin 0.72.
double fetVuAngle(double valueDb);

}  // namespace zul::ui::device

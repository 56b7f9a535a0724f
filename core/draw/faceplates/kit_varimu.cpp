/*
 * Paints the limiter's faceplate in two passes: drawStatic lays down panel, ears, screws, VU
 * housings, lettering and scales, and drawDynamic adds the parts that follow the device state.
 * Both wrap group art in at() with the group's number, so a group's fixed and live parts stay
 * together only while they use the same number. Knob centres and sweeps are written twice, in
 * kScales and in drawDynamic. The VU boxes take their window from vuWindow in both passes, which
 * keeps the dial inside its well.
 */
#include "core/draw/faceplates/kit_varimu.h"

#include "core/draw/faceplates/device_parts.h"
#include "core/draw/faceplates/kit_art.h"

namespace zul::ui::device::varimu {

namespace {

constexpr std::uint32_t kInk = 0xD9D2BE;  // cream
constexpr std::uint32_t kRed = 0xE0261C;
constexpr std::uint32_t kAmber = 0xFF9A1F;
// Three pairs of slots, 38 apart within a pair and 165 from pair to pair, centred on the panel's
// half height: (104 + 472) / 2 = 288.
constexpr double kSlotY[] = {104, 142, 269, 307, 434, 472};

// The leading number is the group, matched against g in drawStatic's loop, which runs from 0 to 9.
constexpr Engraving kTexts[] = {
    {0, "VARIABLE-MU TUBE LIMITER     MODEL VM-2", 512, 46, 21, 2.2},
    {1, "POWER", 150, 88, 11, 1.2},
    {1, "METER", 150, 208, 11, 1.2},
    {1, "OUT", 118, 232, 9, 1},
    {1, "GR", 118, 264, 9, 1},
    {1, "LIMIT", 183, 322, 11, 1.2},
    {1, "AUTO GAIN", 160, 406, 11, 1.2},
    {2, "LEFT / LAT", 374.5, 250, 11, 1.6},
    {3, "RIGHT / VERT", 630.5, 250, 11, 1.6},
    {4, "INPUT GAIN", 370, 300, 19, 1.8},
    {5, "THRESHOLD", 634, 300, 19, 1.8},
    {6, "OUTPUT", 502, 442, 10, 1.2},
    {7, "TIME CONSTANT", 850, 102, 15, 1.6},
    {8, "AGC", 849, 288, 15, 1.6},
    {8, "LEFT/", 787, 323, 10, 1},
    {8, "RIGHT", 787, 337, 10, 1},
    {8, "LAT/", 909, 323, 10, 1},
    {8, "VERT", 909, 337, 10, 1},
    {9, "SIDECHAIN", 850, 398, 14, 1.6},
};

constexpr std::string_view kInputLabels[] = {"-10", "-5", "0", "+5", "+10", "+15", "+20"};
constexpr std::string_view kThresholdLabels[] = {"-40", "-30", "-20", "-10", "0"};
constexpr std::string_view kOutputLabels[] = {"", "", ""};  // dots only
constexpr std::string_view kTimeLabels[] = {"1", "2", "3", "4", "5", "6"};
constexpr std::string_view kFilterLabels[] = {"OFF", "90", "180", "MID"};
// Centre and sweep repeat those given to the knobs in drawDynamic: 270 for the two large knobs,
// 240 for OUTPUT, 250 and 210 for the chicken-heads. Change both places together, or the pointers
// no longer meet their marks.
constexpr ScaleRow kScales[] = {
    {4, {370, 421}, 84, 92, 104, 12, 3, false, 270, kInputLabels},
    {5, {634, 421}, 84, 92, 104, 12, 3, false, 270, kThresholdLabels},
    {6, {502, 476}, 22, 25, 30, 9, 2, true, 240, kOutputLabels},
    {7, {850, 196}, 40, 46, 60, 15, 0, true, 250, kTimeLabels},
    {9, {850, 470}, 36, 41, 56, 10, 0, true, 210, kFilterLabels},
};

void ear(zul::gfx::Context& ctx, double x0) {
    earStrip(ctx, {x0, 0, 45, 576}, 0x18191A);
    for (double y : kSlotY) rackSlot(ctx, {x0 + 22.5, y});
}

void bigKnob(zul::gfx::Context& ctx, Point c, double r, float v, double sweep) {
    ribKnob(ctx, c, r, v, 0x2A2C30, 0x141517, false, 0xF4F2EC, false, sweep);
}

void meter(zul::gfx::Context& ctx, const Rect& box, float needle, bool lit) {
    const Rect w = vuWindow(box);
    // The pivot sits 34 below the window, so only the needle's upper part shows.
    vuDial(ctx, w, Path::roundedRect(w, cornerFor(w, 4)), needle, lit, "VU", {w.midX(), w.maxY() + 34}, 112, 68);
    // Comes after the dial so that the dome covers the needle's lower end.
    pivotCap(ctx, w);
}

}  // namespace

void vuBox(zul::gfx::Context& ctx, const Rect& r) {
    const double k = cornerFor(r, 10);
    const Path body = Path::roundedRect(r, k);
    shadowFill(ctx, body, 0x151617, 0, 6, 14, 0.7);
    linear(ctx, r, &body, {{0, 0x232426, 1}, {1, 0x121314, 1}}, {r.x, r.y}, {r.x, r.maxY()});
    const Rect rim = r.inset(0.5, 0.5);
    stroke(ctx, Path::roundedRect(rim, cornerFor(rim, 10)), 0xFFFFFF, 0.08, 1);
    // A negative inset grows the window by 4 on each side. The window's height is fixed at 122, so
    // a box must be at least 18 + 122 + 4 = 144 tall to hold the well.
    const Rect wellRect = vuWindow(r).inset(-4, -4);
    const Path well = Path::roundedRect(wellRect, cornerFor(wellRect, 6));
    fill(ctx, well, 0x070708, 1);
    innerShadow(ctx, well, 3, 6, 0.9);
}

void pivotCap(zul::gfx::Context& c, const Rect& window) {
    zul::gfx::SaveState s(c);
    // Cuts the dome at the window's edge. Its centre lies 6 below that edge with radius 26, so the
    // top 20 units show.
    c.clip(Path::roundedRect(window, cornerFor(window, 4)));
    const Point centre{window.midX(), window.maxY() + 6};
    const Path dome = Path::circle(centre, 26);
    shadowFill(c, dome, 0x151618, 0, -2, 5, 0.5);
    radial(c, &dome, {{0, 0x3C3E43, 1}, {1, 0x111214, 1}}, {centre.x - 8, centre.y - 16}, 34);
}

void drawStatic(zul::gfx::Context& ctx, const Offsets& offsets) {
    panel(ctx, {0, 0, 1024, 576}, 0x2E2F31, 0x232425, 0.05, 23057);
    ear(ctx, 0);
    // 979 is the panel width 1024 less the ear width 45.
    ear(ctx, 979);
    for (Point p : {Point{102, 27}, Point{922, 27}, Point{102, 549}, Point{922, 549}}) screw(ctx, p, 11, -0.7);

    for (int g = 0; g <= 9; ++g) {
        at(ctx, offsets, g, [g, &ctx] {
            // The housing goes first, so its group's lettering and scales land on top of it.
            if (g == 2) vuBox(ctx, vuL);
            if (g == 3) vuBox(ctx, vuR);
            engraveGroup(ctx, kTexts, g, kInk, false);
            scaleGroup(ctx, kScales, g, kInk, false);
        });
    }
}

void drawDynamic(zul::gfx::Context& ctx, const Offsets& offsets, const DevState& state) {
    const float gr = state.raw("GAIN REDUCTION");
    const bool on = state.on;
    at(ctx, offsets, 1, [&] {
        batToggle(ctx, {150, 128}, on, false);
        jewel(ctx, {216, 128}, 11, kRed, on);
        const bool meterOn = state.raw("METER") >= 0.5f;  // follows its switch even with the power off
        batToggle(ctx, {150, 248}, meterOn, false);
        jewel(ctx, {216, 248}, 11, kAmber, meterOn);
        // Both tests are strict: with the power on, -3 lights the amber lamp alone, -8 lights both
        // and exactly -1 lights neither.
        jewel(ctx, {150, 352}, 11, kAmber, on && gr < -1);
        jewel(ctx, {216, 352}, 11, kRed, on && gr < -6);
        batToggle(ctx, {150, 446}, state.raw("AUTO GAIN") >= 0.5f, false);
    });
    // The dial is lit by the power state; the METER switch moves just its own lever and lamp here.
    at(ctx, offsets, 2, [&] { meter(ctx, vuL, state.needle[0], on); });
    at(ctx, offsets, 3, [&] { meter(ctx, vuR, state.needle[1], on); });
    at(ctx, offsets, 4, [&] { bigKnob(ctx, {370, 421}, 72, state.norm("INPUT GAIN"), 270); });
    at(ctx, offsets, 5, [&] { bigKnob(ctx, {634, 421}, 72, state.norm("THRESHOLD"), 270); });
    at(ctx, offsets, 6, [&] {
        // A locked OUTPUT changes the knob's look through dimIf, while the pointer still gets the
        // real value.
        dimIf(ctx, state.locked("OUTPUT"), [&] { bigKnob(ctx, {502, 476}, 18, state.norm("OUTPUT"), 240); });
    });
    at(ctx, offsets, 7, [&] { chickenHead(ctx, {850, 196}, 30, state.norm("TIME CONSTANT"), 250); });
    at(ctx, offsets, 8, [&] { toggle(ctx, {849, 330}, state.raw("AGC") >= 0.5f); });
    // State names are lookup keys and can differ from the lettering: this knob is engraved
    // SIDECHAIN.
    at(ctx, offsets, 9, [&] { chickenHead(ctx, {850, 470}, 26, state.norm("AGC FILTER"), 210); });
}

}  // namespace zul::ui::device::varimu

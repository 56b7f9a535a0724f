// The PUNCH BUS COMP's static and live layers.
#include "core/draw/faceplates/kit_punch_bus.h"

#include <span>

#include "core/draw/faceplates/black_vu.h"
#include "core/draw/faceplates/device_parts.h"
#include "core/draw/faceplates/kit_art.h"

namespace zul::ui::device::punch {

namespace {

using zul::gfx::LineCap;

// One knob's title and scale.
struct KnobScale {
    // Must equal the at index under which drawStatic calls knobScales, or the row is drawn with
    // another group or not at all.
    int group;
    std::string_view title;
    Point titleAt;
    Point centre;
    // The knob's radius, from which apiScale measures outward. drawDynamic writes the same number
    // again in its apiKnob call, so change both: THRESHOLD has 32 in each place.
    double r;
    std::span<const std::string_view> labels;
    bool dots;
};

constexpr std::string_view kThreshLabels[] = {"-40", "-30", "-20", "-10", "0"};
constexpr std::string_view kAttackLabels[] = {".03", ".1", ".3", "1", "3", "10", "30"};
// The last label is written as UTF-8 byte escapes, so its bytes do not depend on the encoding of
// the source file.
constexpr std::string_view kRatioLabels[] = {"1.5", "2", "3", "4", "6", "10", "\xE2\x88\x9E"};
constexpr std::string_view kReleaseLabels[] = {".05", ".1", ".2", ".5", "1.0", "2.0"};
constexpr std::string_view kMixLabels[] = {"DRY", "50", "WET"};
constexpr std::string_view kLinkLabels[] = {"IND", "50", "100"};
constexpr std::string_view kGainLabels[] = {"-24", "-12", "0", "+12", "+24"};
constexpr std::string_view kAnalogLabels[] = {"0", "50", "100"};

constexpr KnobScale kScales[] = {
    {1, "THRESHOLD", {132, 47}, kThresh, 32, kThreshLabels, false},
    {1, "ATTACK", {248, 49}, kAttack, 30, kAttackLabels, true},
    {1, "RATIO", {364, 49}, kRatio, 30, kRatioLabels, true},
    {1, "RELEASE", {186, 169}, kRelease, 30, kReleaseLabels, true},
    {1, "MIX", {312, 171}, kMix, 28, kMixLabels, false},
    {3, "L/R LINK", {716, 51}, kLink, 28, kLinkLabels, false},
    {3, "GAIN", {812, 49}, kGain, 30, kGainLabels, false},
    {3, "ANALOG", {716, 183}, kAnalog, 24, kAnalogLabels, false},
};

// A LED step selector: its parameter, anchor, options, title and LED colour.
struct Selector {
    // The key for state.raw; the visible heading is the separate title, so rewording one leaves
    // the other alone.
    const char* param;
    Point anchor;
    std::span<const std::string_view> options;
    std::string_view title;
    std::uint32_t led;
};
constexpr std::string_view kKneeOptions[] = {"HARD", "MED", "SOFT"};
constexpr std::string_view kThrustOptions[] = {"NORM", "MED", "LOUD"};
constexpr std::string_view kTypeOptions[] = {"NEW", "OLD"};
constexpr std::string_view kMeterOptions[] = {"GR", "+4", "+10"};
constexpr Selector kTone[] = {
    {"KNEE", {484, 174}, kKneeOptions, "KNEE", 0x38BDF8},
    {"THRUST", {546, 174}, kThrustOptions, "THRUST", 0xF59E0B},
    {"TYPE", {608, 174}, kTypeOptions, "TYPE", 0xEF4444},
};
// Kept apart from kTone because it belongs to group 4 and its index also picks the legend of the
// VU.
constexpr Selector kMeter{"METER", {944, 244}, kMeterOptions, "", 0xFBBF24};

void knobScales(zul::gfx::Context& ctx, int group) {
    for (const KnobScale& k : kScales) {
        if (k.group != group) continue;
        title(ctx, k.title, k.titleAt.x, k.titleAt.y, 9);
        apiScale(ctx, k.centre, k.r, k.labels, k.dots);
    }
}

void ear(zul::gfx::Context& ctx, double x0) {
    earStrip(ctx, {x0, 0, 46, 336}, 0x16191F);
}

void earSlot(zul::gfx::Context& ctx, Point topLeft) {
    // The corner radius 9.5 is half the height of 19, which rounds the ends fully. The point is
    // the top left corner, so x = 12 centres a slot 22 wide in an ear 46 wide: 12 + 11 = 23.
    const Path slot = Path::roundedRect({topLeft.x, topLeft.y, 22, 19}, 9.5);
    fill(ctx, slot, 0x030406, 1);
    stroke(ctx, slot, 0xFFFFFF, 0.28, 1);
}

// Anything but 0 and 1 gives the +10 legend, including the -1 that roundedIndex returns for NaN;
// selDynamic lights no LED for that -1.
std::string_view meterLegend(int m) {
    if (m == 0) return "GAIN REDUCTION";
    if (m == 1) return "OUTPUT  +4";
    return "OUTPUT  +10";
}

}  // namespace

void drawStatic(zul::gfx::Context& ctx, const Offsets& offsets) {
    panel(ctx, {0, 0, 1160, 336}, 0x1F232A, 0x171A20, 0.05, 9472);
    // A soft vertical band of light from 12 % to 62 % of the face's width.
    const Rect sheen{46, 12, 1068, 312};
    // The sheen spans the face between the ears, from 46 to 1114. Its gradient runs from x =
    // 174.16 to 708.16 and peaks halfway, at 441.16, with opacity 0.09. Both end stops are fully
    // transparent, so the band has no visible edge.
    linear(ctx, sheen, nullptr,
           {{0, 0xFFFFFF, 0}, {0.42, 0xFFFFFF, 0.05}, {0.5, 0xFFFFFF, 0.09}, {0.58, 0xFFFFFF, 0.05}, {1, 0xFFFFFF, 0}},
           {sheen.x + 0.12 * sheen.w, 0}, {sheen.x + 0.62 * sheen.w, 0});
    ear(ctx, 0);
    ear(ctx, 1114);
    for (Point p : {Point{12, 37.5}, Point{12, 277.5}, Point{1126, 37.5}, Point{1126, 277.5}}) earSlot(ctx, p);
    // The two dark lines mark the seams between ears and face, and come after the ears so that
    // these do not cover half of each line.
    lineSeg(ctx, {46, 0}, {46, 336}, 0x000000, 0.8, 1.2, LineCap::Butt);
    lineSeg(ctx, {1114, 0}, {1114, 336}, 0x000000, 0.8, 1.2, LineCap::Butt);
    for (Point p : {Point{64, 22}, Point{1096, 22}, Point{64, 314}, Point{1096, 314}}) screw(ctx, p, 6.2, -0.4);

    at(ctx, offsets, 0, [&ctx] {
        // The condensed face is asked for by name at 14, with the bold system font at 13 to fall
        // back on.
        const auto condensed =
            zul::gfx::fontNamed("HelveticaNeue-CondensedBlack", 14, zul::gfx::systemFont(13, zul::gfx::Weight::Bold));
        textC(ctx, "MODEL PB-2", silkAttrs(14, 0xF8FAFC, 1, 0.6, false, condensed), 128, 21);
        textC(ctx, "STEREO BUS COMPRESSOR", silkAttrs(10, 0x38BDF8, 1, 0.6, false), 252, 21);
    });
    at(ctx, offsets, 1, [&ctx] {
        section(ctx, secComp, "COMPRESSOR");
        knobScales(ctx, 1);
    });
    at(ctx, offsets, 2, [&ctx] {
        section(ctx, secTone, "TONE");
        // This draws just the headings and button wells. The option texts belong to the live
        // layer, since their font and colour change with the selection.
        for (const Selector& s : kTone) selStatic(ctx, s.anchor, s.options, s.title);
    });
    at(ctx, offsets, 3, [&ctx] {
        section(ctx, secOut, "OUTPUT");
        knobScales(ctx, 3);
        // Switch headings are placed relative to the switch's centre, so they follow when the
        // constant is changed.
        title(ctx, "AUTO GAIN", swAuto.x, swAuto.y - 20, 8.5);
    });
    at(ctx, offsets, 4, [&ctx] {
        section(ctx, secMeter, "METER");
        selStatic(ctx, kMeter.anchor, kMeter.options, kMeter.title);
        title(ctx, "POWER", swPower.x, swPower.y - 22, 8.5);
    });
}

// Group 0 is absent because the brand line has no live part. The other groups use the same indices
// as drawStatic, which keeps each control on its own scale, frame or well when a group is offset.
void drawDynamic(zul::gfx::Context& ctx, const Offsets& offsets, const DevState& state) {
    at(ctx, offsets, 1, [&] {
        apiKnob(ctx, kThresh, 32, state.norm("THRESHOLD"));
        apiKnob(ctx, kAttack, 30, state.norm("ATTACK"));
        apiKnob(ctx, kRatio, 30, state.norm("RATIO"));
        apiKnob(ctx, kRelease, 30, state.norm("RELEASE"));
        apiKnob(ctx, kMix, 28, state.norm("MIX"));
    });
    at(ctx, offsets, 2, [&] {
        // A raw value of 1.4 selects option 1 and 1.5 selects option 2; a value that rounds
        // outside the options leaves the selector's LEDs dark.
        for (const Selector& s : kTone) selDynamic(ctx, s.anchor, s.options, roundedIndex(state.raw(s.param)), s.led);
    });
    at(ctx, offsets, 3, [&] {
        apiKnob(ctx, kLink, 28, state.norm("L/R LINK"));
        // The knob headed GAIN shows the parameter named OUTPUT, and that parameter's lock decides
        // whether it is dimmed.
        dimIf(ctx, state.locked("OUTPUT"), [&] { apiKnob(ctx, kGain, 30, state.norm("OUTPUT")); });
        apiKnob(ctx, kAnalog, 24, state.norm("ANALOG"));
        pushSwitch(ctx, swAuto, state.raw("AUTO GAIN") >= 0.5f, 0x38BDF8);
    });
    at(ctx, offsets, 4, [&] {
        // Rounded once and used for both the legend and the LEDs, so the two follow the same
        // index.
        const int m = roundedIndex(state.raw(kMeter.param));
        blackVU(ctx, vuR, state.needle[0], state.on, meterLegend(m));
        selDynamic(ctx, kMeter.anchor, kMeter.options, m, kMeter.led);
        pushSwitch(ctx, swPower, state.on, 0xEF4444);
    });
}

}  // namespace zul::ui::device::punch

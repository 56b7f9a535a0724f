/*
 * Paints the equaliser in two layers: a static one with the panel, frames, texts and scales, and a
 * live one with the knobs, lamp, button and toggle on top. Both layers enter a group through the
 * same at index, so a knob moves together with its scale when the group is offset. They also share
 * the knob centres, the gain knob radius and the HIGH FREQ sweep, which keeps pointers and labels
 * in step. Drawing reads the state and keeps nothing between calls.
 */
#include "core/draw/faceplates/kit_brit_eq.h"

#include "core/draw/faceplates/device_parts.h"
#include "core/draw/faceplates/kit_art.h"

namespace zul::ui::device::breq {

namespace {

constexpr std::uint32_t kInk = 0xE8ECF0;

// A ribbed knob's rib, body and pointer colours.
struct Colouring {
    std::uint32_t rib, body, pointer;
};
constexpr Colouring kBlue{0x3368B0, 0x1C3F75, 0x2F6FC4};
constexpr Colouring kRed{0xC0302F, 0x86191A, 0xD8352E};

// The first number is the group, and it must equal the index that drawStatic passes to at. The
// "dB" over the gain knobs is missing here because gainScale places it from the knob's radius.
constexpr Engraving kTexts[] = {
    {0, "Hz", 141, 334, 14, 1.4},  {1, "HIGH", 321, 222, 14, 1.6},     {1, "kHz", 321, 466, 14, 1.4},
    {2, "MID", 503, 222, 14, 1.6}, {2, "kHz", 503, 466, 14, 1.4},      {3, "LOW", 686, 222, 14, 1.6},
    {3, "Hz", 686, 466, 14, 1.4},  {4, "OUTPUT", 880, 228, 15, 1.8},   {6, "VOICE", 880, 342, 11, 1.4},
    {7, "EQ", 880, 424, 15, 1.6},  {7, "IN / OUT", 880, 518, 12, 1.4},
};

constexpr std::string_view kHpfLabels[] = {"OFF", "50", "80", "160", "300"};
constexpr std::string_view kGainLabels[] = {"-16", "-8", "0", "+8", "+16"};
constexpr std::string_view kHighFreqLabels[] = {"8", "10", "12", "16"};
constexpr std::string_view kMidFreqLabels[] = {"1.5", "3", "5", "7", "10"};
constexpr std::string_view kLowFreqLabels[] = {"15", "35", "60", "110", "220"};
constexpr std::string_view kOutputLabels[] = {"-12", "-6", "0", "+6", "+12"};

// The HIGH FREQ knob and its scale turn through 240 degrees, every other knob through 270.
constexpr double kHighFreqSweep = 240;
// Used by both layers: with 34, gainScale puts its inner radius at 48, its outer at 52 and its
// labels at 68, and the live knob stays inside them.
constexpr double kGainKnobR = 34;

// These radii are absolute, so they do not follow a knob resized in drawDynamic: HPF has radius 30
// there and a scale from 46 to 50 here. A row's sweep must match the sweep its knob turns through,
// or the pointer misses the labels.
constexpr ScaleRow kScales[] = {
    {0, hpf, 46, 50, 66, 11, 0, true, 270, kHpfLabels},
    {1, hiF, 58, 62, 78, 11, 0, true, kHighFreqSweep, kHighFreqLabels},
    {2, midF, 58, 62, 78, 11, 0, true, 270, kMidFreqLabels},
    {3, lowF, 58, 62, 78, 11, 0, true, 270, kLowFreqLabels},
    {4, gainK, 50, 54, 70, 11, 3, true, 270, kOutputLabels},
};

// The dotted gain scale of a knob of radius k at c, and "dB" above it.
void gainScale(zul::gfx::Context& ctx, Point c, double k) {
    scale(ctx, c, k + 14, k + 18, kGainLabels, k + 34, 11, kInk, 3, true, 270, false);
    // With y down, subtracting moves up: for k = 34 the text sits 86 above the centre, 18 beyond
    // the label circle.
    engrave(ctx, "dB", c.x, c.y - k - 52, 10, kInk, 1, false, "HelveticaNeue-Bold");
}

void knob(zul::gfx::Context& ctx, Point c, double r, float v, const Colouring& k, double sweep = 270) {
    ribKnob(ctx, c, r, v, k.rib, k.body, true, k.pointer, true, sweep);
}

// A frequency knob sitting in the dark centre of a knurled ring.
void freqKnob(zul::gfx::Context& ctx, Point c, float v, const Colouring& k, double sweep = 270) {
    // The ring goes down first because the knob is painted over it.
    knurlRing(ctx, c, 30, 46);
    knob(ctx, c, 28, v, k, sweep);
}

void voiceButton(zul::gfx::Context& ctx, bool engaged) {
    const Rect wellRect = voiceRect.inset(-4, -4);
    const Path well = Path::roundedRect(wellRect, cornerFor(wellRect, 6));
    fill(ctx, well, 0x0C0E11, 1);
    innerShadow(ctx, well, 2, 4, 0.9);

    // The engaged cap sits 1 lower. Gradient and legend are both placed from cap, so they move
    // with it, while the well stays put.
    const Rect cap = engaged ? voiceRect.offset(0, 1) : voiceRect;
    const Path capPath = Path::roundedRect(cap, 4);
    // This fill is here for its shadow; the opaque gradient that follows covers its colour.
    shadowFill(ctx, capPath, 0xE9ECEF, 0, engaged ? 1 : 3, engaged ? 2 : 4, 0.6);
    if (engaged) {
        linear(ctx, cap, &capPath, {{0, 0xFFE7C2, 1}, {1, 0xF2B060, 1}}, {cap.x, cap.y}, {cap.x, cap.maxY()});
    } else {
        linear(ctx, cap, &capPath, {{0, 0xF4F6F8, 1}, {1, 0xC9CED4, 1}}, {cap.x, cap.y}, {cap.x, cap.maxY()});
    }
    textC(ctx, "PUNCH", silkAttrs(13, engaged ? 0x5A2A00 : 0x22262B, 1, 1.2, false), cap.midX(), cap.midY());
}

}  // namespace

// The outline is one open path, from the gap's left end round the frame to the gap's right end;
// closing it would draw a line through the title. A title 46 wide gives half = 30, leaving 7 free
// on either side. The frame must be wider than the title plus 14, or the gap's ends pass the
// corners.
void section(zul::gfx::Context& ctx, const Rect& r, std::string_view title) {
    const zul::gfx::TextStyle attrs = silkAttrs(15, kInk, 1, 1.6, false);
    const double t = zul::gfx::measureText(title, attrs).width;
    const double m = r.midX(), half = (t + 14) / 2;
    Path outline;
    outline.moveTo({m - half, r.y})
        .lineTo({r.x, r.y})
        .lineTo({r.x, r.maxY()})
        .lineTo({r.maxX(), r.maxY()})
        .lineTo({r.maxX(), r.y})
        .lineTo({m + half, r.y});
    stroke(ctx, outline, kInk, 0.85, 1.6);
    textC(ctx, title, attrs, m, r.y);
}

void drawStatic(zul::gfx::Context& ctx, const Offsets& offsets) {
    // The panel fills the whole canvas, so it has to be painted first. Ears, slots and screws are
    // drawn outside the at calls and therefore ignore the group offsets.
    panel(ctx, {0, 0, 1024, 576}, 0x43566A, 0x37485A, 0.035, 32259);
    for (double x0 : {0.0, 979.0}) {
        earStrip(ctx, {x0, 0, 45, 576}, 0x1B1F25);
        for (double y : {104.0, 288.0, 472.0}) rackSlot(ctx, {x0 + 22.5, y});
    }
    for (Point p : {Point{22, 24}, Point{22, 552}, Point{1002, 24}, Point{1002, 552}}) screwX(ctx, p, 9);

    // The four framed sections, then the groups without a frame (the lamp has no static art).
    struct Section {
        Rect frame;
        std::string_view title;
        const Point* gainKnob;
    };
    // The array index doubles as the group number, so the order here must stay 0 to 3 as in the
    // tables. A null gainKnob skips the gain scale.
    static constexpr Section sections[4] = {
        {sHPF, "HIGH PASS", nullptr}, {sHigh, "HIGH", &hiG}, {sMid, "MID", &midG}, {sLow, "LOW", &lowG}};
    for (int g = 0; g < 4; ++g) {
        const Section& s = sections[g];
        at(ctx, offsets, g, [&] {
            section(ctx, s.frame, s.title);
            if (s.gainKnob) gainScale(ctx, *s.gainKnob, kGainKnobR);
            engraveGroup(ctx, kTexts, g, kInk, false);
            scaleGroup(ctx, kScales, g, kInk, false);
        });
    }
    for (int g : {4, 6, 7}) {
        at(ctx, offsets, g, [g, &ctx] {
            engraveGroup(ctx, kTexts, g, kInk, false);
            // Groups 6 and 7 have no row in kScales, so this call adds something for OUTPUT alone.
            scaleGroup(ctx, kScales, g, kInk, false);
        });
    }
}

void drawDynamic(zul::gfx::Context& ctx, const Offsets& offsets, const DevState& state) {
    at(ctx, offsets, 0, [&] { knob(ctx, hpf, 30, state.norm("HPF"), kBlue); });
    at(ctx, offsets, 1, [&] {
        knob(ctx, hiG, kGainKnobR, state.norm("HIGH GAIN"), kRed);
        freqKnob(ctx, hiF, state.norm("HIGH FREQ"), kBlue, kHighFreqSweep);
    });
    // The strings are parameter names, not panel texts: the section titled MID reads the HIGH MID
    // parameters.
    at(ctx, offsets, 2, [&] {
        knob(ctx, midG, kGainKnobR, state.norm("HIGH MID GAIN"), kBlue);
        freqKnob(ctx, midF, state.norm("HIGH MID FREQ"), kRed);
    });
    at(ctx, offsets, 3, [&] {
        knob(ctx, lowG, kGainKnobR, state.norm("LOW GAIN"), kBlue);
        freqKnob(ctx, lowF, state.norm("LOW FREQ"), kBlue);
    });
    at(ctx, offsets, 4, [&] { knob(ctx, gainK, 40, state.norm("OUTPUT"), kRed); });
    at(ctx, offsets, 5, [&] { jewel(ctx, {880, 284}, 14, 0xFF6A1A, state.on); });
    // A raw value of exactly 0.5 already counts as pressed; NaN fails the comparison and shows the
    // button released.
    at(ctx, offsets, 6, [&] { voiceButton(ctx, state.raw("VOICE") >= 0.5f); });
    // The toggle and the lamp both take state.on, so they agree.
    at(ctx, offsets, 7, [&] { batToggle(ctx, eqIn, state.on, false); });
}

}  // namespace zul::ui::device::breq

#include "core/draw/faceplates/kit_opto.h"

#include "core/draw/faceplates/device_parts.h"
#include "core/draw/faceplates/kit_art.h"

namespace ZULDev::opto {

namespace {

constexpr std::uint32_t kInk = 0x2A2C30;

constexpr Point kGainKnob{292, 340};
constexpr Point kPeakKnob{732, 340};
constexpr double kKnobR = 76;
constexpr Point kModeSwitch{118, 466};
constexpr Point kPowerSwitch{906, 466};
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
constexpr ScaleRow kScales[] = {
    {1, kGainKnob, 84, 94, 108, 12, 1, false, 270, kGainLabels},
    {2, kPeakKnob, 84, 94, 108, 12, 1, false, 270, kPeakLabels},
};

void bezel() {
    const Path outer = Path::ellipse(kBezel);
    shadowFill(outer, 0x151618, 0, 6, 14, 0.55);
    radial(&outer, {{0, 0x3A3C40, 1}, {0.85, 0x18191B, 1}, {1, 0x0C0D0E, 1}}, {482, 100}, 170);
    stroke(Path::ellipse(kBezel.inset(1, 1)), 0xFFFFFF, 0.12, 1);
    const Path well = Path::ellipse({412, 50, 200, 200});
    fill(well, 0x060607, 1);
    innerShadow(well, 3, 8, 0.9);
}

void knob(Point c, float v) {
    ribKnob(c, kKnobR, v, 0x2E3034, 0x17181B, true, 0xFFFFFF, false, 270);
}

}  // namespace

void drawStatic(const Offsets& offsets) {
    panel({0, 0, 1024, 576}, 0xC3C7CB, 0xA7ABB0, 0.05, 2602);
    stroke(Path::roundedRect({44, 10, 936, 556}, 3), 0x5A5E64, 0.55, 1.2);
    stroke(Path::roundedRect({45, 11, 936, 556}, 3), 0xFFFFFF, 0.35, 1);
    for (Point p : {Point{24, 26}, Point{1000, 26}, Point{24, 550}, Point{1000, 550}}) screwX(p, 11);

    at(offsets, 0, bezel);
    for (int g : {1, 2}) {
        at(offsets, g, [g] {
            engraveGroup(kTexts, g, kInk, true);
            scaleGroup(kScales, g, kInk, true);
        });
    }
    at(offsets, 3, [] {
        plate({66, 388, 104, 28}, "LIMIT", 14);
        plate({58, 516, 120, 28}, "COMPRESS", 14);
    });
    at(offsets, 4, [] { plate({852, 388, 108, 28}, "POWER", 14); });
    at(offsets, 5, [] { engraveGroup(kTexts, 5, kInk, true); });
}

void drawDynamic(const Offsets& offsets, const DevState& state) {
    at(offsets, 0, [&] {
        const Path dial = Path::ellipse(kDial);
        vuDial(kDial, dial, state.needle[0], state.on, "GAIN REDUCTION", {512, 208}, 96, 84);
        {
            // The pivot cover: a dark dome rising from the dial's bottom over the needle's pivot.
            zul::gfx::Context& c = zul::gfx::current();
            zul::gfx::SaveState s(c);
            c.clip(dial);
            const Path cover = Path::ellipse({466, 196, 92, 92});
            shadowFill(cover, 0x151618, 0, -2, 6, 0.5);
            radial(&cover, {{0, 0x3C3E43, 1}, {1, 0x111214, 1}}, {500, 210}, 60);
        }
        screwX({512, 222}, 6);
    });
    at(offsets, 1, [&] { knob(kGainKnob, state.norm("GAIN")); });
    at(offsets, 2, [&] { knob(kPeakKnob, state.norm("PEAK REDUCTION")); });
    at(offsets, 3, [&] { batToggle(kModeSwitch, state.raw("COMPRESS / LIMIT") >= 0.5f, true); });
    at(offsets, 4, [&] { batToggle(kPowerSwitch, state.on, true); });
}

}  // namespace ZULDev::opto

// Renders the FET limiter device at two needle positions, and the kit hardware
// parts, into PNGs for a person to look at.
#include <gtest/gtest.h>

#include <string_view>

#include "core/draw/faceplates/device_parts.h"
#include "core/draw/faceplates/fet_limiter_art.h"
#include "platform/gfx/gfx.h"
#include "tests/core/draw/faceplates/device_panel_fixture.h"

namespace {

using zul::gfx::Point;
using zul::gfx::Rect;

// Paints device art into bitmaps and saves each one as a PNG. The checks cover only a valid
// bitmap, balanced saves and restores, and a successful write; the look itself is left to the eye.
// The fixture registers parameters and knobs once, then drawAt places the same device at a given
// height and paints its static and live layers, so the test changes host values between two calls
// to show two states. The parts sheet needs no fixture state and calls the drawing functions
// directly with literal positions.
constexpr double kMargin = 20;

class DeviceSheet : public zul::test::DevicePanelTest {
protected:
    void SetUp() override {
        // add returns an index that is valid in both the parameter table and host.values, so the
        // test can later change a reading through the same number.
        on = add("ON", 0, 0, 1, 1);
        ratio = add("RATIO", 0, 0, 4, 1);
        sel = add("METER", 0, 0, 2, 0);
        vu = add("VU", 0, -40, 6, 0);
        gr = add("GAIN REDUCTION", 0, -30, 0, -7);
        const char* names[4] = {"INPUT", "OUTPUT", "ATTACK", "RELEASE"};
        const zul::ui::device::FetGeo g;
        const Point centres[4] = {g.inKnob, g.outKnob, g.attackKnob, g.releaseKnob};
        // The names, centres, values, lows and highs are matched by position; reordering one array
        // means reordering all of them.
        const float values[4] = {-18, -4, 2, 5};
        const float lows[4] = {-60, -30, 1, 1}, highs[4] = {0, 0, 7, 7};
        layout.device = 1;
        layout.devRatio = ratio;
        layout.devMeterSel = sel;
        layout.devVU = vu;
        layout.devGR = gr;
        layout.devOn = on;
        for (int i = 0; i < 4; ++i) {
            zul::ui::Ctl k;
            k.pid = add(names[i], 0, lows[i], highs[i], values[i]);
            k.r = i < 2 ? g.bigKnobR : g.smallKnobR;
            // INPUT and OUTPUT get groups 1 and 2, while ATTACK and RELEASE share group 5 and so
            // move together.
            k.devGroup = i < 2 ? i + 1 : 5;
            k.c = centres[i];
            layout.devKnobs.push_back(k);
        }
    }
    // The static layer and one live repaint with the device at y.
    void drawAt(zul::gfx::Context& c, double y) {
        layout.devO = {kMargin, y};
        // Knob centres are stored in device coordinates and must hold panel coordinates while
        // drawing, so the origin is added here and taken off again below. Without the second step,
        // the next call would add its origin on top of this one.
        for (zul::ui::Ctl& k : layout.devKnobs) k.c = k.c + layout.devO;
        zul::ui::device::drawDeviceStatic(c, layout, drag);
        auto v = panel();
        zul::ui::device::drawDeviceFET(c, v);
        for (zul::ui::Ctl& k : layout.devKnobs) k.c = k.c - layout.devO;
    }

    int on = -1, ratio = -1, sel = -1, vu = -1, gr = -1;
};

TEST_F(DeviceSheet, FetLimiterAtTwoNeedlePositions) {
    const double h = zul::ui::device::kFetHeight;
    // Room for two devices with a margin above, between and below: the second starts at 40 + h and
    // ends at 40 + 2h, leaving 20 under it.
    zul::gfx::Bitmap bitmap(int(zul::ui::device::kFetWidth + 2 * kMargin), int(2 * h + 3 * kMargin), 1);
    ASSERT_TRUE(bitmap.valid());
    bitmap.clear(zul::gfx::rgb(0x2A2B2E));
    zul::gfx::Context& ctx = bitmap.context();

    // Gain reduction of 7 dB, ratio 8, powered.
    drawAt(ctx, kMargin);
    // The +4 position at +1 dB, all buttons in, the meter lit; a knob being dragged.
    host.values[sel] = 1;
    host.values[vu] = 1;
    host.values[ratio] = 4;
    // Knob 2 is ATTACK; a dragPid equal to its pid makes the live layer draw the drag ring around
    // it.
    dragPid = layout.devKnobs[2].pid;
    // NAN makes the next repaint jump straight to its target. Otherwise the needle would glide
    // from -7 towards 1 and be drawn at -7 + 8 * 0.28 = -4.76.
    live.needle = NAN;
    drawAt(ctx, 2 * kMargin + h);
    // Both passes share one context, so a save left open by the first would carry its state into
    // the second; depth 0 shows that they balance.
    EXPECT_EQ(bitmap.context().saveDepth(), 0);

    const auto file = zul::test::outputDir() / "device_fet_limiter.png";
    ASSERT_TRUE(bitmap.image().writePng(file)) << file;
}

TEST(DevicePartsSheet, KitHardware) {
    zul::gfx::Bitmap bitmap(1000, 640, 1);
    ASSERT_TRUE(bitmap.valid());
    zul::gfx::Context& ctx = bitmap.context();
    // Goes first because it covers the whole canvas and serves as the ground for the parts; this
    // bitmap is not cleared beforehand.
    zul::ui::device::panel(ctx, {0, 0, 1000, 640}, 0x4A4F57, 0x2C3036, 0.35, 0x1234567u);

    const Rect dial{30, 30, 260, 170};
    const zul::gfx::Path window = zul::gfx::Path::roundedRect(dial, 6);
    zul::ui::device::vuDial(ctx, dial, window, -3, true, "VU", {dial.midX(), dial.maxY() + 40}, 150, 90);
    const Rect dark{320, 30, 260, 170};
    zul::ui::device::vuDial(ctx, dark, zul::gfx::Path::roundedRect(dark, 6), 2, false, "", {dark.midX(), dark.maxY() + 40}, 150,
                   90);
    const std::string_view labels[] = {"0", "2", "4", "6", "8", "10"};
    zul::ui::device::scale(ctx, {720, 130}, 60, 70, labels, 86, 11, 0xE8E8E8, 4, false, 300, false);
    // Uses the same centre as the scale above, and the two must move together or the knob leaves
    // the middle of its marks.
    zul::ui::device::ribKnob(ctx, {720, 130}, 52, 0.35, 0x3A3D42, 0x1E2024, true, 0xF0F0F0, true, 300);

    zul::ui::device::ribKnob(ctx, {90, 300}, 40, 0.7, 0x33363B, 0x1A1C1F, false, 0xFFFFFF, false, 300);
    zul::ui::device::chickenHead(ctx, {210, 300}, 40, 0.2, 270);
    zul::ui::device::knurlRing(ctx, {330, 300}, 20, 44);
    zul::ui::device::alumDisc(ctx, {450, 300}, 38);
    zul::ui::device::batToggle(ctx, {560, 300}, true, false);
    zul::ui::device::batToggle(ctx, {640, 300}, false, true);
    zul::ui::device::toggle(ctx, {720, 300}, false);
    zul::ui::device::toggle(ctx, {800, 300}, true);
    zul::ui::device::jewel(ctx, {880, 300}, 12, 0xFF3020, true);
    zul::ui::device::jewel(ctx, {940, 300}, 12, 0x30FF60, false);

    zul::ui::device::screw(ctx, {60, 420}, 9, 0.5);
    zul::ui::device::screwX(ctx, {110, 420}, 9);
    zul::ui::device::rackSlot(ctx, {160, 420});
    zul::ui::device::plate(ctx, {220, 405, 220, 30}, "MODEL 1176-X", 12);
    zul::ui::device::knob(ctx, {540, 440}, 43, 0.3, false);
    zul::ui::device::knob(ctx, {660, 440}, 32, 0.9, true);
    zul::ui::device::pushButton(ctx, {740, 410, 44, 40}, false);
    zul::ui::device::pushButton(ctx, {800, 410, 44, 40}, true);
    // The lowest item on the sheet: it ends at 440 + 186 = 626, inside the height of 640.
    zul::ui::device::vuFace(ctx, {30, 440, 185, 186}, true, -20);
    zul::ui::device::vuFace(ctx, {240, 470, 185, 150}, false, 3);
    EXPECT_EQ(bitmap.context().saveDepth(), 0);

    const auto file = zul::test::outputDir() / "device_parts.png";
    ASSERT_TRUE(bitmap.image().writePng(file)) << file;
}

}  // namespace

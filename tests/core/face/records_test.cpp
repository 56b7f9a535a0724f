// Fresh face records: the defaults the layout pass starts from.
#include <gtest/gtest.h>

#include <cmath>

#include "core/face/brick.h"
#include "core/face/ctl.h"
#include "core/face/layout.h"

namespace zul::ui {
namespace {

TEST(PanelRecords, FreshLayout) {
    // A const object with no initializer compiles only while Layout has its own default
    // constructor or gives its fields initializers.
    const Layout L;
    EXPECT_EQ(L.W, 900);
    EXPECT_EQ(L.H, 400);
    EXPECT_EQ(L.strip, 36);
    EXPECT_EQ(L.headerH, 58);
    EXPECT_TRUE(L.bar);
    EXPECT_EQ(L.tallK, 1);
    EXPECT_EQ(L.stripPlate, 0x2A2B2E);
    EXPECT_EQ(L.stripEarStyle, "BRUSHED");
    EXPECT_EQ(L.stripPower, "LED");
    EXPECT_EQ(L.stripRows, 1);
    EXPECT_EQ(L.device, 0);
    EXPECT_EQ(L.kit, nullptr);
    // Both entries are checked because an array initializer of {-1} would set only the first and
    // leave the second at 0.
    EXPECT_EQ(L.kitMeter[0], -1);
    EXPECT_EQ(L.kitMeter[1], -1);
    // The loop copies the ids into pid, so a failure shows the value but not which member held it.
    for (int pid : {L.devRatio, L.devMeterSel, L.devVU, L.devGR, L.devOn}) EXPECT_EQ(pid, -1);
    for (const gfx::Point& p : L.devOff) EXPECT_EQ(p, gfx::Point{});
    EXPECT_EQ(Layout::KitSwitch{}.value, -1);
}

TEST(PanelRecords, FreshBrickAndControl) {
    const Brick b;
    EXPECT_EQ(b.color, 0x3A3D42);
    EXPECT_EQ(b.ink, 0xEDE3CF);
    EXPECT_EQ(b.accent, 0xF0B04A);
    EXPECT_EQ(b.knobStyle, 5);
    EXPECT_EQ(b.meterStyle, "NONE");
    EXPECT_EQ(b.powerStyle, "LED");
    EXPECT_EQ(b.earStyle, "BRUSHED");
    EXPECT_EQ(b.powerPid, -1);
    EXPECT_EQ(b.meterPid, -1);
    EXPECT_EQ(b.meterPid2, -1);
    // Colours here are 24-bit values such as 0x3A3D42, so -1 can't collide with one, while 0
    // could.
    for (int c : {b.typeCap, b.arcColor, b.labelColor, b.scaleColor, b.valueColor, b.titleColor, b.knobColor,
                  b.meterTint, b.lampColor})
        EXPECT_EQ(c, -1);
    const Ctl c;
    EXPECT_EQ(c.r, 21);
    EXPECT_EQ(c.pid, -1);
    // Differs from a fresh Brick, whose knobStyle starts at 5.
    EXPECT_EQ(c.knobStyle, -1);
    EXPECT_EQ(c.scale, -1);
    EXPECT_EQ(c.capColor, -1);
    EXPECT_EQ(c.devGroup, -1);
}

}  // namespace
}  // namespace zul::ui

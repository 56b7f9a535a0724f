// Device groups and face, the parameter taper, needle smoothing, a kit's live
// state and kit switch clicks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/draw/faceplates/device_kits.h"
#include "core/draw/faceplates/device_state.h"
#include "tests/core/draw/faceplates/device_panel_fixture.h"

namespace {

using zul::FlatParam;
using zul::Unit;
using zul::gfx::Point;
using zul::gfx::Rect;

TEST(DeviceGroups, FetGroupsOffsetsAndFace) {
    zul::ui::Layout l;
    l.device = 1;
    l.devO = {10, 20};
    l.devOff[4] = {5, 6};
    l.devOff[9] = {50, 50};  // past the FET's 8 groups: ignored
    const zul::ui::device::ArrangeDrag none;
    EXPECT_EQ(zul::ui::device::devGroupCount(l), 8);
    EXPECT_EQ(zul::ui::device::devGroupKey(l, 5), "ATTACK/RELEASE");
    EXPECT_EQ(zul::ui::device::devGroupKey(l, -1), "");
    EXPECT_EQ(zul::ui::device::devGroupKey(l, 8), "");
    EXPECT_EQ(zul::ui::device::devGroupRect0(l, 8), Rect{});
    EXPECT_EQ(zul::ui::device::devGroupRect0(l, 7), (Rect{924, 90, 60, 256}));
    EXPECT_EQ(zul::ui::device::devGroupRect(l, none, 4), (Rect{400 + 5 + 10, 70 + 6 + 20, 212, 133}));
    EXPECT_EQ(zul::ui::device::devOffset(l, none, 9), Point{});
    EXPECT_EQ(zul::ui::device::devFaceRect(l), (Rect{56, 22, 968, 424}));

    // A device-group drag adds its live delta, even to an index past the count.
    const zul::ui::device::ArrangeDrag dragging{zul::DragKind::DeviceGroupMove, 4, {1, 2}};
    EXPECT_EQ(zul::ui::device::devOffset(l, dragging, 4), (Point{6, 8}));
    EXPECT_EQ(zul::ui::device::devOffset(l, dragging, 3), Point{});
    const zul::ui::device::ArrangeDrag pastCount{zul::DragKind::DeviceGroupMove, 12, {3, 4}};
    EXPECT_EQ(zul::ui::device::devOffset(l, pastCount, 12), (Point{3, 4}));
    const zul::ui::device::ArrangeDrag otherKind{zul::DragKind::LampScale, 4, {1, 2}};
    EXPECT_EQ(zul::ui::device::devOffset(l, otherKind, 4), (Point{5, 6}));
    const zul::ui::device::Offsets all = zul::ui::device::devOffsets(l, pastCount);
    EXPECT_EQ(all[4], (Point{5, 6}));
    EXPECT_EQ(all[9], Point{});
    EXPECT_EQ(all[12], (Point{3, 4}));
}

TEST(DeviceGroups, KitAndNoDevice) {
    zul::ui::Layout l;
    l.device = 2;
    l.kit = &zul::ui::device::punch::device();
    l.devO = {100, 0};
    l.devOff[1] = {0, 10};
    EXPECT_EQ(zul::ui::device::devGroupCount(l), 5);
    EXPECT_EQ(zul::ui::device::devGroupKey(l, 1), "COMP");
    EXPECT_EQ(zul::ui::device::devGroupKey(l, 5), "");
    EXPECT_EQ(zul::ui::device::devGroupRect(l, {}, 1), (Rect{162, 36, 372, 286}));
    EXPECT_EQ(zul::ui::device::devFaceRect(l), (Rect{148, 4, 1064, 328}));

    zul::ui::Layout bricks;
    EXPECT_EQ(zul::ui::device::devGroupCount(bricks), 0);
    EXPECT_EQ(zul::ui::device::devGroupRect0(bricks, 0), Rect{});
    EXPECT_EQ(zul::ui::device::devGroupKey(bricks, 0), "");
}

TEST(DeviceNorm, TaperRule) {
    const auto param = [](float lo, float hi, Unit unit, bool labels = false) {
        FlatParam p;
        p.min = lo, p.max = hi, p.unit = unit;
        if (labels) p.labels = {"A", "B"};
        return p;
    };
    // The geometric middle of 20 Hz .. 20 kHz sits half way.
    EXPECT_NEAR(zul::ui::device::deviceNorm(param(20, 20000, Unit::Hertz), 632.456f), 0.5f, 1e-5f);
    // Milliseconds over a range ratio of 10 (not above 20) are linear.
    EXPECT_NEAR(zul::ui::device::deviceNorm(param(1, 10, Unit::Milliseconds), 5.5f), 0.5f, 1e-6f);
    EXPECT_NEAR(zul::ui::device::deviceNorm(param(1, 100, Unit::Milliseconds), 10), 0.5f, 1e-6f);
    // Value names, or a minimum of 0, make a hertz parameter linear.
    EXPECT_NEAR(zul::ui::device::deviceNorm(param(20, 20000, Unit::Hertz, true), 10010), 0.5f, 1e-6f);
    EXPECT_NEAR(zul::ui::device::deviceNorm(param(0, 20000, Unit::Hertz), 10000), 0.5f, 1e-6f);
    // The log taper is not clamped above; the linear one is.
    EXPECT_GT(zul::ui::device::deviceNorm(param(20, 20000, Unit::Hertz), 40000), 1.0f);
    EXPECT_EQ(zul::ui::device::deviceNorm(param(20, 20000, Unit::Hertz), 5), 0.0f);
    EXPECT_EQ(zul::ui::device::deviceNorm(param(0, 10, Unit::Generic), 12), 1.0f);
    // An empty or inverted range gives 0.
    EXPECT_EQ(zul::ui::device::deviceNorm(param(5, 5, Unit::Generic), 5), 0.0f);
    EXPECT_EQ(zul::ui::device::deviceNorm(param(10, 1, Unit::Hertz), 3), 0.0f);
}

TEST(DeviceNeedle, SmoothingAndSettling) {
    float needle = NAN;
    EXPECT_EQ(zul::ui::device::smoothNeedle(needle, -5), -5.0f);  // the first repaint jumps to the target
    EXPECT_NEAR(zul::ui::device::smoothNeedle(needle, 5), -5 + 10 * 0.28f, 1e-5f);
    needle = -21;
    int repaints = 0;
    while (zul::ui::device::needleSettling(0, zul::ui::device::smoothNeedle(needle, 0))) ++repaints;
    // 21 · 0.72^n falls to 0.02 after 22 repaints.
    EXPECT_EQ(repaints + 1, 22);
    EXPECT_FALSE(zul::ui::device::needleSettling(0, 0.02f));
    EXPECT_TRUE(zul::ui::device::needleSettling(0, 0.021f));
}

TEST(DeviceSwitch, ClickKinds) {
    struct Row {
        int kind;
        float current, lo, hi, value, expected;
    } const rows[] = {
        {1, 1, 0, 1, -1, 0},    {1, 0.5f, 0, 1, -1, 0}, {1, 0.49f, 0, 1, -1, 1}, {2, 0, 0, 1, -1, 1},
        {2, 1, 0, 1, -1, 0},    {3, 0, 0, 2, -1, 1},    {3, 1.4f, 0, 2, -1, 2},  {3, 2, 0, 2, -1, 0},
        {3, 1.6f, 0, 2, -1, 0}, {3, 2.5f, 0, 3, -1, 0}, {3, 1, 1, 3, -1, 2},     {4, 0, 0, 2, 1, 1},
        {4, 0, 0, 2, 5, 2},     {4, 2, 0, 2, -1, 0},    {3, NAN, 1, 3, -1, 1},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(zul::ui::device::kitSwitchValue(r.kind, r.current, r.lo, r.hi, r.value), r.expected)
            << "kind " << r.kind << " at " << r.current;
    }
}

// The PUNCH BUS COMP on slot 0, with a drawDynamic that records the state it gets.
class KitPanel : public zul::test::DevicePanelTest {
protected:
    static inline zul::ui::device::DevState seen;
    static inline int draws = 0;
    static inline float seenNorm = -1, seenRaw = -1;
    static inline bool seenLocked = false, seenMissingLocked = true;
    static void capture(zul::gfx::Context&, const zul::ui::device::Offsets&, const zul::ui::device::DevState& s) {
        seen.on = s.on;
        seen.needle = s.needle;
        seenNorm = s.norm("RATIO");
        seenRaw = s.raw("NOPE");
        seenLocked = s.locked("RATIO");
        seenMissingLocked = s.locked("NOPE");
        ++draws;
    }

    void SetUp() override {
        draws = 0;
        kit = zul::ui::device::punch::device();
        kit.drawDynamic = &capture;
        add("INPUT", -1, -24, 24, 0);
        on = add("ON", 0, 0, 1, 1);
        meter = add("METER", 0, 0, 2, 0);
        gr = add("GAIN REDUCTION", 0, -20, 0, -6);
        vu = add("VU", 0, -40, 6, -3);
        ratio = add("RATIO", 0, 1, 10, 10, Unit::Ratio);
        lock = add("RATIO LOCK", 0, 0, 1, 1);
        table[ratio].lockedBy = lock;
        knee = add("KNEE", 0, 0, 2, 2);
        layout.device = 2;
        layout.kit = &kit;
        layout.devOn = on;
        layout.kitMeter = {gr, vu};
        layout.devO = {20, 10};
        // The rebuild's kit switches: every control of kind 1..4, bound by name in the kit slot.
        for (const zul::ui::device::DevCtl& c : kit.controls) {
            if (c.kind == zul::ui::device::kKnob) continue;
            int pid = c.kind == zul::ui::device::kPower ? on : -1;
            for (std::size_t i = 0; c.param && i < table.size(); ++i) {
                if (table[i].slot == 0 && table[i].shortName == c.param) pid = int(i);
            }
            layout.kitSwitches.push_back({pid, c.kind, c.x, c.y, c.size, c.group, c.value});
        }
    }
    bool click(Point devicePoint) {
        auto p = panel();
        return zul::ui::device::deviceMouseDown(p, devicePoint + layout.devO);
    }
    void repaint() {
        auto p = panel();
        zul::ui::device::drawDeviceKit(ctx, p);
    }

    zul::ui::device::Device kit;
    int on = -1, meter = -1, gr = -1, vu = -1, ratio = -1, lock = -1, knee = -1;
};

TEST_F(KitPanel, MeterSelectChoosesNeedleZerosSource) {
    repaint();
    ASSERT_EQ(draws, 1);
    EXPECT_TRUE(seen.on);
    EXPECT_EQ(seen.needle[0], -6.0f);  // METER 0: gain reduction, at once on the first repaint
    EXPECT_EQ(seen.needle[1], -21.0f);
    EXPECT_FALSE(live.settling);
    host.values[meter] = 1;
    repaint();
    EXPECT_NEAR(seen.needle[0], -6 + 3 * 0.28f, 1e-5f);  // now following VU (-3)
    EXPECT_TRUE(live.settling);
    host.values[meter] = 2;
    for (int i = 0; i < 40; ++i) repaint();
    EXPECT_NEAR(seen.needle[0], -3.0f, 0.02f);
    EXPECT_FALSE(live.settling);
    EXPECT_EQ(seen.needle[1], -21.0f);  // a kit with a meter select never drives needle 1
    EXPECT_EQ(rec.saveDepth(), 0);
}

TEST_F(KitPanel, SwitchedOffNeedlesGlideToRest) {
    repaint();
    host.values[on] = 0;
    repaint();
    EXPECT_FALSE(seen.on);
    EXPECT_NEAR(seen.needle[0], -6 + (-21 + 6) * 0.28f, 1e-5f);
    EXPECT_TRUE(live.settling);
}

TEST_F(KitPanel, LookupsReadTheKitSlot) {
    repaint();
    EXPECT_NEAR(seenNorm, 1.0f, 1e-6f);  // RATIO at its maximum, log taper
    EXPECT_TRUE(std::isnan(seenRaw));
    EXPECT_TRUE(seenLocked);
    EXPECT_FALSE(seenMissingLocked);
    host.values[lock] = 0.2f;
    repaint();
    EXPECT_FALSE(seenLocked);
}

TEST_F(KitPanel, WithoutAnOnParameterOnlyGlobalsMatch) {
    layout.devOn = -1;
    host.values[on] = 0;
    repaint();
    EXPECT_TRUE(seen.on);
    EXPECT_EQ(seenNorm, 0.0f);  // RATIO lives in slot 0, not among the globals
}

TEST_F(KitPanel, VariMuDrivesBothNeedles) {
    kit = zul::ui::device::varimu::device();
    kit.drawDynamic = &capture;
    repaint();
    EXPECT_EQ(seen.needle[0], -6.0f);
    EXPECT_EQ(seen.needle[1], -3.0f);
}

TEST_F(KitPanel, StepSelectorWrapsAndButtonsSetTheirValue) {
    // KNEE selector at (484, 208), size 13: at its maximum it wraps to the minimum.
    ASSERT_TRUE(click({484, 208}));
    EXPECT_EQ(host.log, (std::vector<std::string>{"begin " + std::to_string(knee), "set " + std::to_string(knee) + " 0",
                                                  "end " + std::to_string(knee)}));
    EXPECT_TRUE(click({484 + 13, 208}));  // on the rim
    EXPECT_EQ(host.values[knee], 1.0f);
    EXPECT_FALSE(click({484 + 13.5, 208}));  // kinds 3 and 4 have no extra margin
    // The KNEE button at (482, 180) sets 2.
    ASSERT_TRUE(click({482, 180}));
    EXPECT_EQ(host.values[knee], 2.0f);
}

TEST_F(KitPanel, PowerToggleHasAMarginAndFollowsItsGroup) {
    // Power at (1034, 244), size 16, group 4: clickable within 24.
    ASSERT_TRUE(click({1034 + 24, 244}));
    EXPECT_EQ(host.values[on], 0.0f);
    ASSERT_TRUE(click({1034, 244 - 24}));
    EXPECT_EQ(host.values[on], 1.0f);
    EXPECT_FALSE(click({1034 + 24.5, 244}));
    layout.devOff[4] = {0, 100};
    EXPECT_FALSE(click({1034, 244}));
    EXPECT_TRUE(click({1034, 344}));
}

TEST_F(KitPanel, UnboundSwitchesAndMissingHostIgnoreClicks) {
    // THRUST and TYPE have no parameter here: their switches are skipped.
    host.log.clear();
    EXPECT_FALSE(click({546, 208}));
    EXPECT_TRUE(host.log.empty());
    auto p = panel();
    p.host = nullptr;
    EXPECT_FALSE(zul::ui::device::deviceMouseDown(p, Point{484, 208} + layout.devO));
    layout.kitSwitches.clear();
    EXPECT_FALSE(click({484, 208}));
}

}  // namespace

// The FET limiter device on the panel: ratio, all-buttons bar, meter select
// and meter-off setting, power, needle target and smoothing, knobs.
#include <gtest/gtest.h>

#include <cmath>

#include "core/draw/faceplates/fet_limiter_art.h"
#include "tests/core/draw/faceplates/device_panel_fixture.h"
#include "tests/core/draw/faceplates/faceplate_test.h"

namespace {

using zul::gfx::Point;
using zul::gfx::Rect;

class FetPanel : public zul::test::DevicePanelTest {
protected:
    void SetUp() override {
        add("INPUT", -1, -24, 24, 0);
        on = add("ON", 0, 0, 1, 1);
        ratio = add("RATIO", 0, 0, 4, 0);
        sel = add("METER", 0, 0, 2, 0);
        vu = add("VU", 0, -40, 6, -4);
        gr = add("GAIN REDUCTION", 0, -30, 0, -7);
        input = add("INPUT", 0, -60, 0, -30);
        layout.device = 1;
        layout.devO = {30, 40};
        layout.devRatio = ratio;
        layout.devMeterSel = sel;
        layout.devVU = vu;
        layout.devGR = gr;
        layout.devOn = on;
        zul::ui::Ctl k;
        k.pid = input;
        k.c = Point{197, 110} + layout.devO;
        k.r = 43;
        k.devGroup = 1;
        layout.devKnobs.push_back(k);
    }
    // A click at a point of the FET's device coordinates.
    bool click(Point p) {
        auto v = panel();
        return zul::ui::device::deviceMouseDown(v, p + layout.devO);
    }
    void repaint() {
        auto v = panel();
        zul::ui::device::drawDeviceFET(ctx, v);
    }
    // Centre of ratio button i and of meter-select button k.
    static Point ratioAt(int i) { return zul::ui::device::FetGeo{}.ratioButton(i).center(); }
    static Point meterAt(int k) { return zul::ui::device::FetGeo{}.meterButton(k).center(); }
    static constexpr Point kBar{505, 189};

    int on = -1, ratio = -1, sel = -1, vu = -1, gr = -1, input = -1;
};

TEST_F(FetPanel, RatioButtonsAndTheAllButtonsBar) {
    ASSERT_TRUE(click(ratioAt(2)));
    EXPECT_EQ(host.values[ratio], 2.0f);
    EXPECT_EQ(host.log, (std::vector<std::string>{"begin 2", "set 2 2", "end 2"}));
    ASSERT_TRUE(click(kBar));
    EXPECT_EQ(host.values[ratio], 4.0f);
    EXPECT_EQ(live.prevRatio, 2);
    ASSERT_TRUE(click(kBar));
    EXPECT_EQ(host.values[ratio], 2.0f);
    // Button 3 in the all-buttons mode selects 3 and remembers it.
    host.values[ratio] = 4;
    ASSERT_TRUE(click(ratioAt(3)));
    EXPECT_EQ(host.values[ratio], 3.0f);
    EXPECT_EQ(live.prevRatio, 3);
    // The bar's margin is 2 across and 3 up and down.
    EXPECT_TRUE(click({410 - 2, 181 - 3}));
    EXPECT_FALSE(click({410 - 2.5, 181 - 3}));
}

TEST_F(FetPanel, LeavingAllButtonsKeepsTheRememberedRatioInRange) {
    struct Row {
        int remembered;
        float expected;
    } const rows[] = {{7, 3}, {-2, 0}, {1, 1}};
    for (const Row& r : rows) {
        host.values[ratio] = 4;
        live.prevRatio = r.remembered;
        ASSERT_TRUE(click(kBar));
        EXPECT_EQ(host.values[ratio], r.expected) << r.remembered;
        EXPECT_EQ(live.prevRatio, r.remembered);
    }
    // Ratio above 3 when the mode is entered: it is remembered and comes back as 3.
    host.values[ratio] = 3.6f;  // rounds to 4: already all buttons
    live.prevRatio = 9;
    ASSERT_TRUE(click(kBar));
    EXPECT_EQ(host.values[ratio], 3.0f);
}

TEST_F(FetPanel, MissingRatioParameterStillTakesClicks) {
    layout.devRatio = -1;
    host.log.clear();
    ASSERT_TRUE(click(ratioAt(1)));
    EXPECT_EQ(live.prevRatio, 1);
    ASSERT_TRUE(click(kBar));
    EXPECT_EQ(live.prevRatio, 0);
    EXPECT_TRUE(host.log.empty());
}

TEST_F(FetPanel, MeterSelectAndOffPersistPerDesignName) {
    ASSERT_TRUE(click(meterAt(1)));  // +8
    EXPECT_EQ(host.values[sel], 2.0f);
    ASSERT_TRUE(click(meterAt(2)));  // +4
    EXPECT_EQ(host.values[sel], 1.0f);
    ASSERT_TRUE(click(meterAt(3)));  // OFF keeps the selection
    EXPECT_TRUE(live.meterOff);
    EXPECT_EQ(host.values[sel], 1.0f);
    EXPECT_EQ(choices.kept, (std::map<std::string, double, std::less<>>{{"KVD.meterOff.MY LIMITER", 1}}));

    // A new panel for the same design starts with the meter off; another name does not.
    zul::ui::device::DevLive relaunched;
    zul::ui::device::DevicePanel again{layout, table, &host, design, relaunched, &choices};
    zul::ui::device::drawDeviceFET(ctx, again);
    EXPECT_TRUE(relaunched.meterOffLoaded);
    EXPECT_TRUE(relaunched.meterOff);
    EXPECT_EQ(relaunched.needle, -21.0f);
    zul::ui::device::DevLive other;
    const zul::Json unnamed = zul::Json::object();
    zul::ui::device::DevicePanel fresh{layout, table, &host, unnamed, other, &choices};
    zul::ui::device::drawDeviceFET(ctx, fresh);
    EXPECT_FALSE(other.meterOff);

    ASSERT_TRUE(click(meterAt(0)));  // GR switches the meter back on
    EXPECT_FALSE(live.meterOff);
    EXPECT_EQ(host.values[sel], 0.0f);
    EXPECT_EQ(choices.number("KVD.meterOff.MY LIMITER"), 0.0);
}

TEST_F(FetPanel, PowerRectIsNotGrown) {
    ASSERT_TRUE(click({149, 360}));
    EXPECT_EQ(host.values[on], 0.0f);
    ASSERT_TRUE(click({248.5, 384.5}));
    EXPECT_EQ(host.values[on], 1.0f);
    EXPECT_FALSE(click({148, 360}));
    host.values[on] = NAN;
    ASSERT_TRUE(click({199, 367}));
    EXPECT_EQ(host.values[on], 1.0f);
    layout.devOn = -1;
    EXPECT_FALSE(click({199, 367}));
}

TEST_F(FetPanel, GroupOffsetsMoveHitAreasAndNoHostTakesNothing) {
    layout.devOff[7] = {0, 200};
    EXPECT_FALSE(click(meterAt(0)));
    EXPECT_TRUE(click(meterAt(0) + Point{0, 200}));
    auto v = panel();
    v.host = nullptr;
    EXPECT_FALSE(zul::ui::device::deviceMouseDown(v, ratioAt(0) + layout.devO));
    EXPECT_FALSE(click({700, 10}));  // nothing there
}

TEST_F(FetPanel, NeedleTargetsPerMeterPosition) {
    repaint();
    EXPECT_EQ(live.needle, -7.0f);  // GR, shown at once on the first repaint
    EXPECT_FALSE(live.settling);
    host.values[gr] = 3;  // a positive gain-reduction reading is held at 0
    repaint();
    EXPECT_NEAR(live.needle, -7 + 7 * 0.28f, 1e-5f);
    EXPECT_TRUE(live.settling);

    struct Row {
        float selValue;
        float target;
    } const rows[] = {{2, -4}, {1, -4}, {0, 0}};
    for (const Row& r : rows) {
        host.values[sel] = r.selValue;
        for (int i = 0; i < 40; ++i) repaint();
        EXPECT_NEAR(live.needle, r.target, 0.02f) << r.selValue;
        EXPECT_FALSE(live.settling);
    }
    // Powered off, the needle glides to rest whatever the selection.
    host.values[on] = 0;
    repaint();
    EXPECT_NEAR(live.needle, 0 - 21 * 0.28f, 1e-5f);
    // Missing sources: +8/+4 rest at -20, GR at 0.
    host.values[on] = 1;
    layout.devVU = -1;
    layout.devGR = -1;
    live.needle = NAN;
    host.values[sel] = 2;
    repaint();
    EXPECT_EQ(live.needle, -20.0f);
    layout.devMeterSel = -1;
    live.needle = NAN;
    repaint();
    EXPECT_EQ(live.needle, 0.0f);
}

TEST_F(FetPanel, LiveLayerLightsTheChosenButtons) {
    const auto litRims = [&] {
        std::vector<Rect> out;
        for (const auto* op : rec.find("stroke")) {
            if (op->arg("color") != zul::test::colour(0xFF3B2E, 0.4)) continue;
            const Rect r = zul::test::pathBounds(op->arg("path"));
            out.push_back(op->ctm.mapRect(r));
        }
        return out;
    };
    host.values[ratio] = 4;
    host.values[sel] = 1;  // "+4": the third well
    repaint();
    std::vector<Rect> lit = litRims();
    ASSERT_EQ(lit.size(), 5u);  // four ratio buttons and one meter well
    const Rect well = zul::ui::device::FetGeo{}.meterButton(2);
    EXPECT_NEAR(lit[4].midY(), well.midY() + 2 + layout.devO.y, 0.05);

    rec.clear();
    host.values[ratio] = 1;
    host.values[sel] = 2;  // "+8": the second well
    repaint();
    lit = litRims();
    ASSERT_EQ(lit.size(), 2u);
    EXPECT_NEAR(lit[0].midX(), ratioAt(1).x + layout.devO.x, 0.05);
    EXPECT_NEAR(lit[1].midY(), meterAt(1).y + 2 + layout.devO.y, 0.05);
    EXPECT_EQ(rec.saveDepth(), 0);
}

TEST_F(FetPanel, KnobsDimWhenLockedAndRingWhileDragged) {
    const int lock = add("LOCK", 0, 0, 1, 1);
    table[input].lockedBy = lock;
    dragPid = input;
    repaint();
    const auto rings = rec.find("stroke");
    int amber = 0;
    for (const auto* op : rings) {
        if (op->arg("color") == zul::test::colour(0xFFAE34, 0.35)) {
            ++amber;
            EXPECT_DOUBLE_EQ(op->alpha, 0.38);
        }
    }
    EXPECT_EQ(amber, 1);
}

}  // namespace

/*
 * Pins down the fixed sample data from which the meter preview tiles are drawn. A value is looked
 * up by item and name, with NaN standing for "no such value"; the input wraps that lookup together
 * with a level, a time and an active flag. The state supplies the past that scrolling views need,
 * and a rectangle places the view on the tile. One test passes these pieces to the meter drawing
 * itself and compares recorded drawing calls, so no pixels are rendered. The others compare
 * numbers, so changing a demo formula means changing the expectation here too.
 */
#include "designer/arrange/viz_preview.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/document/meter_types.h"
#include "core/draw/meters/viz_dispatch.h"
#include "platform/gfx/gfx.h"

namespace {

TEST(VizPreviewValue, TargetSpectrumAndDemoValues) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* item;
        const char* name;
        float expected;
    };
    // Formula rows are worked out in double and narrowed to float at the end. A nan row means the
    // item has no value of that name: "TARGET" gives 69 for TUNER but nothing for EQ CURVE.
    const Case cases[] = {
        {"TUNER", "TARGET", 69},
        {"LOUDNESS LCD", "TARGET", 1},
        {"EQ CURVE", "TARGET", nan},
        {"TUBE GLOW", "TARGET", nan},
        {"EQ CURVE", "SPEC 1", static_cast<float>(-0.9 - 38 + 6 * std::sin(0.7))},
        {"EQ CURVE", "SPEC 12", static_cast<float>(-0.9 * 12 - 38 + 6 * std::sin(0.7 * 12))},
        {"EQ CURVE", "SPEC x", -38},  // no number reads as band 0
        {"TUNER", "PITCH", 69.3f},
        {"LOUDNESS LCD", "INTEGRATED", -14.3f},
        {"EQ CURVE", "B1 FREQ", 60},
        {"EQ CURVE", "B8 GAIN", 3},
        {"EQ CURVE", "B1 Q", nan},
        {"EQ CURVE", "B8 Q", nan},
        {"ECHO VIEW", "CEILING", -0.1f},
        {"ECHO VIEW", "WOW", 35},
        {"ECHO VIEW", "SPEC", nan},  // no blank: not a band
        {"ECHO VIEW", "", nan},
    };
    for (const auto& c : cases) {
        // NaN compares unequal even to itself, so rows expecting it need isnan instead of the
        // float comparison.
        const float v = zul::designer::previewValue(c.item, c.name);
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(v)) << c.item << " / " << c.name << " = " << v;
        } else {
            EXPECT_FLOAT_EQ(v, c.expected) << c.item << " / " << c.name;
        }
    }
    // A literal beside the formula rows: 6 * sin(0.7) is about 3.865, and -0.9 - 38 + 3.865 gives
    // about -35.035, just inside the tolerance.
    EXPECT_NEAR(zul::designer::previewValue("EQ CURVE", "SPEC 1"), -35.03, 0.005);
}

TEST(VizPreviewValue, InputCarriesTheValuesOfItsItem) {
    const auto tuner = zul::designer::vizPreviewInput("TUNER");
    EXPECT_FLOAT_EQ(tuner.value("TARGET"), 69);
    EXPECT_FLOAT_EQ(tuner.level, -8);
    EXPECT_DOUBLE_EQ(tuner.time, 12.3);
    EXPECT_TRUE(tuner.active);
    EXPECT_FLOAT_EQ(zul::designer::vizPreviewInput("LOUDNESS LCD").value("TARGET"), 1);
    EXPECT_TRUE(std::isnan(zul::designer::vizPreviewInput("GONIOMETER").value("TARGET")));
    // A null name must be answered with NaN too, not turned into a string.
    EXPECT_TRUE(std::isnan(zul::designer::vizPreviewInput("GONIOMETER").value(nullptr)));
}

// The tuner's tile reads its target from the preview values: drawn with a
// target of NaN instead, it looks different.
TEST(VizPreviewValue, TunerTileDrawsWithItsTarget) {
    zul::gfx::Recorder preview, without;
    {
        zul::gfx::Context& ctx = preview;
        zul::designer::drawVizPreview(ctx, "TUNER");
    }
    {
        zul::gfx::Context& ctx = without;
        auto in = zul::designer::vizPreviewInput("TUNER");
        // Replaces just the target and forwards other names, so a difference between the two
        // recordings comes from the target alone.
        in.value = [](const char* name) {
            return std::string(name) == "TARGET" ? std::numeric_limits<float>::quiet_NaN()
                                                 : zul::designer::previewValue("TUNER", name);
        };
        auto state = zul::designer::vizPreviewState("TUNER");
        zul::ui::viz::draw(ctx, "TUNER", zul::designer::vizPreviewRect("TUNER"), in, state);
    }
    // Guards the comparison below, which a nearly empty preview could also pass.
    EXPECT_GT(preview.ops().size(), 10u);
    EXPECT_NE(preview.log(), without.log());
}

TEST(VizPreviewState, HistoriesAndRingsOfTheViewsThatShowAPast) {
    using zul::designer::vizPreviewState;
    const auto fresh = vizPreviewState("TUBE GLOW");
    EXPECT_TRUE(fresh.history.empty());
    EXPECT_TRUE(fresh.rings.empty());
    EXPECT_EQ(fresh.seed, 12345);
    EXPECT_EQ(fresh.lastTime, 0);

    const auto room = vizPreviewState("ROOM VIEW");
    ASSERT_EQ(room.rings.size(), 3u);
    EXPECT_FLOAT_EQ(room.rings[1].a, 0.6f);
    EXPECT_FLOAT_EQ(room.rings[2].b, 40);
    EXPECT_FLOAT_EQ(vizPreviewState("HALL VIEW").rings[2].b, 46);

    const auto deess = vizPreviewState("DEESS OLED");
    ASSERT_EQ(deess.history.size(), 80u);
    // A slice across a dip: rest, a drop to -7, recovery in steps of 2, then rest again.
    EXPECT_EQ(std::vector<float>(deess.history.begin() + 12, deess.history.begin() + 17),
              (std::vector<float>{0, -7, -5, -3, 0}));

    const auto limiter = vizPreviewState("LIMITER VIEW");
    ASSERT_EQ(limiter.history.size(), 90u);
    ASSERT_EQ(limiter.rings.size(), 90u);
    // Both series repeat every 15 samples. Index 16 is one step into the second cycle, hence the
    // phase 1/15; the ring value has decayed to about -0.14 at index 14 and jumps back to -6 at
    // 15.
    EXPECT_FLOAT_EQ(limiter.history[16], static_cast<float>(2 * std::sin(1.3 * 16) - 10 * (1 / 15.0) - 1));
    EXPECT_FLOAT_EQ(limiter.rings[14].a, static_cast<float>(-6 * std::exp(-4 * (14 / 15.0))));
    EXPECT_FLOAT_EQ(limiter.rings[15].a, -6);
    EXPECT_FLOAT_EQ(limiter.rings[15].b, 0);

    const auto gate = vizPreviewState("GATE VIEW");
    ASSERT_EQ(gate.history.size(), 90u);
    // The cycle here is 22 samples: index 23 has phase 1/22, giving about -14.73.
    EXPECT_FLOAT_EQ(gate.history[23], static_cast<float>(-60 / 22.0 - 12));
    EXPECT_FLOAT_EQ(gate.rings[10].a, 0);    // f = 10/22 < 0.5
    EXPECT_FLOAT_EQ(gate.rings[11].a, -60);  // f = 0.5

    // The last time lies 0.6 before the input's time of 12.3, so the first draw sees time elapsed.
    EXPECT_DOUBLE_EQ(vizPreviewState("ECHO VIEW").lastTime, 12.3 - 0.6);
    EXPECT_DOUBLE_EQ(vizPreviewState("PINGPONG VIEW").lastTime, 12.3 - 0.6);

    const auto pump = vizPreviewState("PUMP CURVE");
    ASSERT_EQ(pump.history.size(), 96u);
    // Index 24 starts a cycle at full depth; one sample later it has recovered to -30 *
    // exp(-0.25), about -23.4.
    EXPECT_FLOAT_EQ(pump.history[24], -30);
    EXPECT_FLOAT_EQ(pump.history[25], static_cast<float>(-30 * std::exp(-6 / 24.0)));

    const auto transient = vizPreviewState("TRANSIENT SCOPE");
    ASSERT_EQ(transient.history.size(), 57u);
    EXPECT_EQ(std::vector<float>(transient.history.begin() + 9, transient.history.begin() + 14),
              (std::vector<float>{14, -4, -4, -4, 0}));
}

// Each rectangle is centred on the 260 × 160 canvas: for TUBE GLOW, 95 + 70 + 95 = 260 and 10 +
// 140 + 10 = 160.
TEST(VizPreviewState, TileRectangles) {
    EXPECT_EQ(zul::designer::vizPreviewRect("TUBE GLOW"), (zul::gfx::Rect{95, 10, 70, 140}));
    EXPECT_EQ(zul::designer::vizPreviewRect("LOUDNESS LCD"), (zul::gfx::Rect{60, 8, 140, 144}));
    EXPECT_EQ(zul::designer::vizPreviewRect("TUNER"), (zul::gfx::Rect{30, 18, 200, 124}));
}

}  // namespace

// What the four kits share: which groups each layer draws and in what order,
// art outside the groups that never moves, controls drawn on their record
// positions inside their own groups, and balanced graphics state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/draw/faceplates/device_kits.h"
#include "tests/core/draw/faceplates/kit_test.h"

namespace {

using zul::gfx::Point;
using zul::test::KitValues;

struct LayerGroups {
    const char* kit;
    std::vector<int> staticGroups;
    std::vector<int> dynamicGroups;
};

class KitLayers : public zul::test::KitTest {};

TEST_F(KitLayers, EachLayerDrawsItsGroupsInIndexOrder) {
    const LayerGroups cases[] = {
        {"OPTO LEVELER", {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4}},
        {"VARI-MU LIMITER", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        // The lamp (group 5) has no static art.
        {"BRIT PREAMP EQ", {0, 1, 2, 3, 4, 6, 7}, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"PUNCH BUS COMP", {0, 1, 2, 3, 4}, {1, 2, 3, 4}},
    };
    for (const LayerGroups& c : cases) {
        SCOPED_TRACE(c.kit);
        const zul::ui::device::Device& kit = *zul::ui::device::kitDevice(c.kit);
        drawStatic(kit);
        EXPECT_EQ(groupsDrawn(), c.staticGroups);
        EXPECT_EQ(rec.saveDepth(), 0);
        drawDynamic(kit, KitValues{});
        EXPECT_EQ(groupsDrawn(), c.dynamicGroups);
        EXPECT_EQ(rec.saveDepth(), 0);
        // Everything live belongs to a group.
        EXPECT_TRUE(ungrouped().empty());
    }
}

TEST_F(KitLayers, ArtOutsideTheGroupsNeverMoves) {
    for (const char* name : {"OPTO LEVELER", "VARI-MU LIMITER", "BRIT PREAMP EQ", "PUNCH BUS COMP"}) {
        SCOPED_TRACE(name);
        const zul::ui::device::Device& kit = *zul::ui::device::kitDevice(name);
        drawStatic(kit);
        const auto fixed = ungrouped();
        // The panel's grain alone is 1.6 hairlines a unit of height.
        EXPECT_GT(fixed.size(), std::size_t(1.6 * kit.height));
        for (const auto* op : fixed) EXPECT_EQ(op->ctm, zul::gfx::Transform{}) << op->text();
    }
}

// The art of every knob, toggle and power switch is centred on its control's
// record position and drawn in the control's own group, so the panel's hit
// areas fall on it. (Chicken heads turn about the position instead; their
// test is with the vari-mu kit.)
TEST_F(KitLayers, ControlsAreDrawnOnTheirRecordPositionsInTheirGroups) {
    for (const char* name : {"OPTO LEVELER", "VARI-MU LIMITER", "BRIT PREAMP EQ", "PUNCH BUS COMP"}) {
        const zul::ui::device::Device& kit = *zul::ui::device::kitDevice(name);
        drawDynamic(kit, KitValues{});
        for (const zul::ui::device::DevCtl& c : kit.controls) {
            if (c.kind > zul::ui::device::kPower) continue;
            const std::string param = c.param ? c.param : "POWER";
            if (param == "TIME CONSTANT" || param == "AGC FILTER") continue;
            SCOPED_TRACE(std::string(name) + " " + param);
            bool centred = false;
            for (const auto* op : inGroup(c.group, "fill")) {
                const Point m = centreOf(*op);
                if (std::abs(m.x - c.x) < 0.011 && std::abs(m.y - c.y) < 0.011) centred = true;
            }
            EXPECT_TRUE(centred);
        }
    }
}

}  // namespace

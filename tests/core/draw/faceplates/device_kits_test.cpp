// The four device kit records and their lookup by name.
#include "core/draw/faceplates/device_kits.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/document/device_forced.h"

namespace {

using zul::ui::device::Device;
using zul::ui::device::kitDevice;

// Pins the device kit records to expected sizes, counts and chosen entries, so that an accidental
// edit to a record shows up as a failure. One test walks a table of these rows and fetches each
// kit by name, another checks which names the lookup accepts, and a third compares the kits with
// the document's forced values, joined by device name. The last one reads single entries by index,
// so reordering a kit's controls, groups or meters means updating it. The tests share no state and
// can run in any order.
struct KitCounts {
    const char* name;
    const char* moduleKey;
    double width, height;
    std::size_t groups, controls;
    int knobs;
};

TEST(DeviceKits, RecordsHoldTheirCanvasGroupsAndControls) {
    // Knobs are counted among the controls: PUNCH BUS COMP has 25 controls, of which 8 are knobs,
    // one is the power control and 16 are other switches.
    const KitCounts table[] = {
        {"OPTO LEVELER", "COMP_OPTO", 1024, 576, 6, 4, 2},
        {"VARI-MU LIMITER", "LIMIT_TUBE", 1024, 576, 10, 9, 5},
        {"BRIT PREAMP EQ", "EQ_CHANNEL", 1024, 576, 8, 10, 8},
        {"PUNCH BUS COMP", "COMP_PUNCH", 1160, 336, 5, 25, 8},
    };
    for (const KitCounts& row : table) {
        SCOPED_TRACE(row.name);
        const Device* kit = kitDevice(row.name);
        // ASSERT rather than EXPECT because the lines below dereference the pointer; a missing kit
        // ends the test, leaving later rows unchecked.
        ASSERT_NE(kit, nullptr);
        EXPECT_EQ(kit->name, row.name);
        EXPECT_EQ(kit->moduleKey, row.moduleKey);
        EXPECT_EQ(kit->width, row.width);
        EXPECT_EQ(kit->height, row.height);
        EXPECT_EQ(kit->groups.size(), row.groups);
        // The largest row has 10 groups, so kMaxGroups cannot drop below 10.
        EXPECT_LE(kit->groups.size(), std::size_t(zul::ui::device::kMaxGroups));
        EXPECT_EQ(kit->controls.size(), row.controls);
        int knobs = 0, powers = 0, nullParams = 0;
        for (const zul::ui::device::DevCtl& c : kit->controls) {
            knobs += c.kind == zul::ui::device::kKnob;
            powers += c.kind == zul::ui::device::kPower;
            nullParams += c.param == nullptr;
            EXPECT_GE(c.group, 0);
            // A control's group is an index into the kit's own groups, so 0 to size - 1 is valid.
            // The cast keeps the comparison signed.
            EXPECT_LT(c.group, int(kit->groups.size()));
            // Only fixed-value buttons carry a value.
            if (c.kind != zul::ui::device::kButton) {
                // -1 marks a control that has no fixed value.
                EXPECT_EQ(c.value, -1.0f);
            }
        }
        EXPECT_EQ(knobs, row.knobs);
        EXPECT_EQ(powers, 1);
        EXPECT_EQ(nullParams, 1);  // the power control alone has no parameter
    }
}

TEST(DeviceKits, LookupIsExactAndStable) {
    // Case and trailing spaces count, and an empty name is an ordinary miss.
    for (const char* miss : {"FET LIMITER", "", "punch bus comp", "PUNCH BUS COMP ", "NOTHING"}) {
        EXPECT_EQ(kitDevice(miss), nullptr) << '"' << miss << '"';
    }
    // A null name must also give a null result; the cast gives the literal the type of a C string.
    EXPECT_EQ(kitDevice(static_cast<const char*>(nullptr)), nullptr);
    // Compares addresses, not contents: the lookup must hand out the one record that device()
    // returns, never a copy.
    EXPECT_EQ(kitDevice(std::string("PUNCH BUS COMP")), &zul::ui::device::punch::device());
    EXPECT_EQ(kitDevice("OPTO LEVELER"), &zul::ui::device::opto::device());
    EXPECT_EQ(kitDevice("VARI-MU LIMITER"), kitDevice("VARI-MU LIMITER"));
}

// The document's table of forced values names the module each kit dresses:
// a kit and its row that disagreed would force values onto another module.
TEST(DeviceKits, TheForcedValuesTableDressesTheSameModules) {
    // The loop sees only rows that exist, so a kit without a row would go unnoticed; the final
    // count catches it.
    std::size_t kits = 0;
    for (const zul::DeviceForcing& row : zul::deviceForcings()) {
        SCOPED_TRACE(std::string(row.device));
        const Device* kit = kitDevice(row.device);
        if (row.device == "FET LIMITER") {
            EXPECT_EQ(kit, nullptr);  // drawn without a record
            continue;
        }
        ASSERT_NE(kit, nullptr);
        EXPECT_EQ(kit->moduleKey, row.moduleKey);
        ++kits;
    }
    EXPECT_EQ(kits, 4u);  // every kit has its row
}

TEST(DeviceKits, MetersForcedValuesAndSelectors) {
    const Device& opto = zul::ui::device::opto::device();
    EXPECT_STREQ(opto.meters[0], "GAIN REDUCTION");
    EXPECT_EQ(opto.meters[1], nullptr);
    const zul::DeviceForcing* optoForced = zul::deviceForcing(opto.name);
    ASSERT_NE(optoForced, nullptr);
    // Must hold before the entries at 1 and 2 are read.
    ASSERT_EQ(optoForced->values.size(), 3u);
    EXPECT_STREQ(optoForced->values[1].param, "HF EMPHASIS");
    EXPECT_EQ(optoForced->values[2].value, 100);
    // The toggle names the module's parameter; the group label is free text.
    EXPECT_STREQ(opto.controls[2].param, "COMPRESS / LIMIT");
    EXPECT_EQ(opto.groups[3].label, "LIMIT / COMPRESS");

    const Device& breq = zul::ui::device::breq::device();
    EXPECT_EQ(breq.meters[0], nullptr);
    EXPECT_EQ(breq.meters[1], nullptr);
    ASSERT_NE(zul::deviceForcing(breq.name), nullptr);
    EXPECT_EQ(zul::deviceForcing(breq.name)->values.size(), 6u);
    EXPECT_EQ(breq.controls[8].x, 880);
    EXPECT_EQ(breq.controls[8].y, 377);

    const Device& vm = zul::ui::device::varimu::device();
    EXPECT_STREQ(vm.meters[1], "METER RIGHT/VERT");
    // The frame is compared with the kit's own constant, so moving vuL moves both sides, unlike
    // the literal frames checked for PUNCH BUS COMP.
    EXPECT_EQ(vm.groups[2].frame, zul::ui::device::varimu::vuL);

    const Device& punch = zul::ui::device::punch::device();
    // The row must exist even though it forces nothing: an empty list is not the same as a null
    // lookup.
    ASSERT_NE(zul::deviceForcing(punch.name), nullptr);
    EXPECT_TRUE(zul::deviceForcing(punch.name)->values.empty());
    EXPECT_STREQ(punch.meterSelect, "METER");
    EXPECT_EQ(punch.groups[1].frame, (zul::gfx::Rect{62, 26, 372, 286}));
    EXPECT_EQ(punch.groups[4].frame, (zul::gfx::Rect{874, 26, 224, 286}));
    // Every kind-4 button names a parameter that also has a kind-3 selector.
    for (const zul::ui::device::DevCtl& b : punch.controls) {
        if (b.kind != zul::ui::device::kButton) continue;
        bool selector = false;
        for (const zul::ui::device::DevCtl& s : punch.controls) {
            // The kind is tested first, so the power control's null param never reaches strcmp.
            // The text is compared because equal names may sit at different addresses.
            selector |= s.kind == zul::ui::device::kStep && std::strcmp(s.param, b.param) == 0;
        }
        EXPECT_TRUE(selector) << b.param;
    }
}

}  // namespace

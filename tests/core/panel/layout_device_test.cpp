// Device panels: the FET limiter and the device kits.
#include <gtest/gtest.h>

#include "core/draw/faceplates/device_kits.h"
#include "tests/core/panel/panel_fixture.h"

namespace zul::test {
namespace {

using ui::Ctl;

// Checks panels laid out as one device instead of bricks: the FET limiter and the kits from
// kitDevice. Fet prepares the limiter's table: slot 0 is another module, slot 1 holds the controls
// the device should bind to, without a RELEASE, and slot 2 is a second FET that must be passed
// over. The stored ids let the tests tell slot 1's parameters from the others. The kit test
// instead builds its table from the kit's own description and compares the layout with that same
// data, so positions are not repeated here.
struct Fet {
    Table t;
    // -1 is also what the layout reports for a parameter it can't find, so these hold real ids
    // only once the constructor has run.
    int on0 = -1, on1 = -1, input = -1, ratio = -1, vu = -1, gr = -1;
    Fet() {
        t.on(0);
        t.param(0, "THRESHOLD");
        on0 = t.on(1);
        input = t.param(1, "INPUT");
        t.param(1, "OUTPUT");
        t.param(1, "ATTACK");
        // Five entries, so the values run over the indices 0 to 4.
        ratio = t.param(1, "RATIO", 0, 4, Unit::List, {"4", "8", "12", "20", "ALL"});
        vu = t.meter(1, "VU");
        gr = t.meter(1, "GAIN REDUCTION");
        on1 = t.on(2);
        t.param(2, "INPUT");
    }
};

TEST(LayoutDevice, FetBindsToTheFirstFetSlot) {
    Fet f;
    // No device is named, and DEVICE alone still picks the FET limiter because the design has a
    // COMP_FET. The wooden sides asked for here must have no effect, which the sideW of 0
    // confirms.
    const Json d = {{"layout", "DEVICE"}, {"freeSides", "WOOD"},
                    {"slots", {slot("EQ_TILT"), slot("COMP_FET", {"INPUT"}), slot("COMP_FET")}}};
    const ui::Layout L = lay(d, f.t).layout;
    EXPECT_EQ(L.device, 1);
    EXPECT_EQ(L.kit, nullptr);
    // The device starts below the 40 high header, which is also why H is 40 more than the device's
    // 428.
    EXPECT_EQ(L.devO, (gfx::Point{0, 40}));
    EXPECT_EQ(L.W, 1060);
    EXPECT_EQ(L.H, 40 + 428);
    EXPECT_TRUE(L.bricks.empty());
    EXPECT_FALSE(L.stripOn);
    EXPECT_EQ(L.sideW, 0);
    // on0 belongs to slot 1 and on1 to slot 2, so this proves that the first matching slot was
    // taken.
    EXPECT_EQ(L.devOn, f.on0);
    EXPECT_EQ(L.devRatio, f.ratio);
    EXPECT_EQ(L.devMeterSel, -1);  // the slot has no "METER"
    EXPECT_EQ(L.devVU, f.vu);
    EXPECT_EQ(L.devGR, f.gr);
    // Knobs whose parameters exist: INPUT, OUTPUT, ATTACK (no RELEASE).
    ASSERT_EQ(L.devKnobs.size(), 3u);
    const Ctl& in = L.devKnobs[0];
    EXPECT_EQ(in.pid, f.input);
    EXPECT_EQ(in.c, (gfx::Point{197, 150}));
    EXPECT_EQ(in.r, 43);
    // The hit box reaches 8 beyond the radius: 43 + 8 = 51, so it starts at 197 - 51 = 146 and is
    // 102 wide.
    EXPECT_EQ(in.hit, (gfx::Rect{146, 99, 102, 102}));
    EXPECT_EQ(in.base, in.c);
    EXPECT_EQ(in.akey, "INPUT");
    // The group number is the index into devOff, through which a whole group is moved.
    EXPECT_EQ(in.devGroup, 1);
    EXPECT_EQ(in.labelRect, gfx::Rect{});
    EXPECT_EQ(L.devKnobs[1].devGroup, 2);
    EXPECT_EQ(L.devKnobs[2].c, (gfx::Point{444, 372}));
    EXPECT_EQ(L.devKnobs[2].r, 32);
    EXPECT_EQ(L.devKnobs[2].devGroup, 5);
    // The header lies over the device's width.
    EXPECT_EQ(L.sizeBox.maxX(), 1060 - 12);
}

TEST(LayoutDevice, GroupOffsets) {
    Fet f;
    Json d = {{"layout", "DEVICE"},
              {"device", "FET LIMITER"},
              {"deviceArrange", {{"VU", {{"x", 20}}}, {"INPUT", {{"y", -10}}}, {"RATIO", "not a dictionary"}}},
              {"slots", {slot("EQ_TILT"), slot("COMP_FET")}}};
    // Each deviceArrange entry is keyed by group name, and a missing x or y counts as 0. The
    // string given for RATIO is ignored and leaves that group where it was.
    const ui::Layout L = lay(d, f.t).layout;
    EXPECT_EQ(L.devOff[6], (gfx::Point{20, 0}));
    EXPECT_EQ(L.devOff[1], (gfx::Point{0, -10}));
    EXPECT_EQ(L.devOff[4], (gfx::Point{}));
    // INPUT moves from y 150 to 140, and its hit box moves along from 99 to 89.
    EXPECT_EQ(L.devKnobs[0].c, (gfx::Point{197, 140}));
    EXPECT_EQ(L.devKnobs[0].hit, (gfx::Rect{146, 89, 102, 102}));
    EXPECT_EQ(L.devKnobs[1].c, (gfx::Point{197, 312}));  // OUTPUT stays
}

TEST(LayoutDevice, NoDeviceWithoutItsModule) {
    Fet f;
    // Four ways to miss: no FET in the design although the table still has its parameters, a kit
    // that a COMP_FET does not serve, an unknown device name, and a layout other than DEVICE. Each
    // has to fall back to ordinary bricks with device 0 and nothing bound.
    for (const Json& d : {Json{{"layout", "DEVICE"}, {"slots", {slot("EQ_TILT")}}},
                          Json{{"layout", "DEVICE"}, {"device", "OPTO LEVELER"}, {"slots", {slot("COMP_FET")}}},
                          Json{{"layout", "DEVICE"}, {"device", "NO SUCH KIT"}, {"slots", {slot("COMP_FET")}}},
                          Json{{"layout", "LUNCHBOX"}, {"slots", {slot("COMP_FET")}}}}) {
        const ui::Layout L = lay(d, f.t).layout;
        EXPECT_EQ(L.device, 0) << d.dump();
        EXPECT_FALSE(L.bricks.empty());
        EXPECT_EQ(L.devOn, -1);
    }
}

TEST(LayoutDevice, Kits) {
    const struct {
        const char* name;
        std::size_t groups;
    } kits[] = {{"OPTO LEVELER", 6}, {"VARI-MU LIMITER", 10}, {"BRIT PREAMP EQ", 8}, {"PUNCH BUS COMP", 5}};
    for (const auto& k : kits) {
        const ui::device::Device* kit = ui::device::kitDevice(k.name);
        ASSERT_NE(kit, nullptr) << k.name;
        // The loops below take their bounds from the group count, so a mismatch ends the test
        // here.
        ASSERT_EQ(kit->groups.size(), k.groups);
        // Slot 0 is another module; slot 1 holds the kit's module with every
        // parameter the kit names but its first switch's.
        Table t;
        t.on(0);
        const int on = t.on(1);
        // Points at the first control that is neither knob nor power. Its parameter is kept out of
        // the table to see how an unbound switch is laid out.
        const ui::device::DevCtl* missing = nullptr;
        for (const ui::device::DevCtl& c : kit->controls)
            if (c.kind != ui::device::kKnob && c.kind != ui::device::kPower && !missing) missing = &c;
        std::vector<std::string> names;
        for (const ui::device::DevCtl& c : kit->controls) {
            // The null test comes first because a string must not be built from a null pointer.
            if (!c.param || (missing && std::string(c.param) == missing->param)) continue;
            // Several controls may name the same parameter, each with its own value, but the table
            // should get it only once.
            if (std::find(names.begin(), names.end(), c.param) == names.end()) names.emplace_back(c.param);
        }
        for (const std::string& n : names) t.param(1, n);
        // A meter the kit does not name stays at -1, which is then the value expected in kitMeter.
        int meters[2] = {-1, -1};
        for (int m = 0; m < 2; ++m)
            if (kit->meters[static_cast<std::size_t>(m)]) meters[m] = t.meter(1, kit->meters[static_cast<std::size_t>(m)]);

        Json arrange = Json::object();
        // Every group gets a different offset, (1, -1) for group 0 and (3, -3) for group 2, so two
        // swapped groups would show.
        for (std::size_t g = 0; g < kit->groups.size(); ++g)
            arrange[kit->groups[g].id] = {{"x", double(g) + 1}, {"y", -double(g) - 1}};
        const Json d = {{"layout", "DEVICE"}, {"device", k.name}, {"deviceArrange", arrange},
                        {"slots", {slot("EQ_TILT"), slot(kit->moduleKey)}}};
        const ui::Layout L = lay(d, t).layout;
        // The kits share device number 2, and L.kit tells them apart; the FET limiter is 1 and has
        // no kit.
        ASSERT_EQ(L.device, 2) << k.name;
        EXPECT_EQ(L.kit, kit);
        EXPECT_EQ(L.W, kit->width);
        EXPECT_EQ(L.H, kit->height + 40);
        EXPECT_TRUE(L.bricks.empty());
        EXPECT_EQ(L.devOn, on);
        EXPECT_EQ(L.kitMeter[0], meters[0]);
        EXPECT_EQ(L.kitMeter[1], meters[1]);
        // Walks all 16 places of devOff. With the six groups of OPTO LEVELER, places 0 to 5 carry
        // offsets and 6 to 15 must stay zero.
        for (std::size_t g = 0; g < 16; ++g) {
            const gfx::Point expected = g < k.groups ? gfx::Point{double(g) + 1, -double(g) - 1} : gfx::Point{};
            EXPECT_EQ(L.devOff[g], expected) << k.name << " group " << g;
        }

        // The layout splits the kit's controls into two lists, each in the kit's order, so each
        // list needs its own running index.
        std::size_t knob = 0, sw = 0;
        for (const ui::device::DevCtl& c : kit->controls) {
            const gfx::Point off = L.devOff[static_cast<std::size_t>(c.group)];
            if (c.kind == ui::device::kKnob) {
                ASSERT_LT(knob, L.devKnobs.size());
                const Ctl& kn = L.devKnobs[knob++];
                EXPECT_EQ(kn.akey, c.param);
                // Knobs are stored in panel coordinates, with the header's 40 and the group's
                // offset already added. Anything that draws or hits them must not add these again.
                EXPECT_EQ(kn.c, (gfx::Point{c.x + off.x, c.y + 40 + off.y}));
                EXPECT_EQ(kn.r, c.size);
                // The margin is 6 here, not the FET limiter's 8: a knob of size 30 gets a box 72
                // wide.
                EXPECT_EQ(kn.hit, (gfx::Rect{kn.c.x - c.size - 6, kn.c.y - c.size - 6, 2 * c.size + 12, 2 * c.size + 12}));
                EXPECT_EQ(kn.devGroup, c.group);
                EXPECT_EQ(kn.kind, 0);
            } else {
                ASSERT_LT(sw, L.kitSwitches.size());
                const ui::Layout::KitSwitch& s = L.kitSwitches[sw++];
                EXPECT_EQ(s.kind, c.kind);
                EXPECT_EQ(s.x, c.x);  // device coordinates, not moved
                EXPECT_EQ(s.y, c.y);
                EXPECT_EQ(s.size, c.size);
                EXPECT_EQ(s.group, c.group);
                EXPECT_EQ(s.value, c.value);
                // Power is handled before c.param is made into a string, as that pointer may be
                // null. It binds to the slot's on switch instead of a named parameter.
                if (c.kind == ui::device::kPower)
                    EXPECT_EQ(s.pid, on);
                else if (missing && std::string(c.param) == missing->param)
                    EXPECT_EQ(s.pid, -1) << c.param;  // still listed
                else
                    EXPECT_GE(s.pid, 0) << c.param;
            }
        }
        // The loop only proves that no list is too short; these two comparisons catch surplus
        // entries.
        EXPECT_EQ(knob, L.devKnobs.size());
        EXPECT_EQ(sw, L.kitSwitches.size());
    }
}

}  // namespace
}  // namespace zul::test

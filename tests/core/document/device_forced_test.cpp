// The values a device layout forces onto the module it dresses.
#include "core/document/device_forced.h"

#include <gtest/gtest.h>

#include <string>

namespace zul {
namespace {

Json chain(const std::string& layout, const std::string& device) {
    Json d = {{"layout", layout},
              {"slots", Json::array({"junk",
                                     {{"key", "COMP_OPTO"}, {"title", "A"}, {"values", {{"MIX", 40}}}},
                                     {{"key", "COMP_OPTO"}, {"title", "B"}, {"forced", {{"MIX", 100}}}},
                                     {{"key", "COMP_FET"}, {"title", "C"}}})}};
    if (!device.empty()) d["device"] = device;
    return d;
}

TEST(DeviceForced, OnlyTheFirstSlotOfTheDressedModuleHoldsTheValues) {
    const struct {
        const char* layout;
        const char* device;
        int forcedSlot;  // position in "slots" holding "forced"; -1 none
    } cases[] = {
        {"DEVICE", "OPTO LEVELER", 1},
        {"DEVICE", "", 3},                // no device named: the FET limiter
        {"DEVICE", "PUNCH BUS COMP", -1},  // a device that forces nothing
        {"DEVICE", "NO SUCH DEVICE", -1},
        {"RACK", "OPTO LEVELER", -1},  // outside the device layout nothing is forced
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " " + c.device);
        Json d = chain(c.layout, c.device);
        EXPECT_TRUE(applyForcedValues(d));  // slot B's stale "forced" goes in every case
        EXPECT_FALSE(applyForcedValues(d));  // and once applied, nothing more changes
        const Json& slots = d["slots"];
        for (int i = 1; i < 4; ++i) EXPECT_EQ(slots[i].contains("forced"), i == c.forcedSlot) << i;
        // The dressed slot holds the device's values; a value once forced elsewhere stays as it is.
        EXPECT_EQ(slots[1]["values"]["MIX"], c.forcedSlot == 1 ? 100 : 40);
        if (c.forcedSlot == 3) {
            EXPECT_EQ(slots[3]["forced"], (Json{{"AUTO GAIN", 0}, {"MIX", 100}}));
        }
        EXPECT_EQ(slots[0], "junk");
    }
}

TEST(DeviceForced, DesignsWithoutSlotsAreLeftAlone) {
    for (Json d : {Json(), Json::object(), Json{{"layout", "DEVICE"}, {"slots", "none"}}}) {
        const Json before = d;
        EXPECT_FALSE(applyForcedValues(d));
        EXPECT_EQ(d, before);
    }
}

}  // namespace
}  // namespace zul

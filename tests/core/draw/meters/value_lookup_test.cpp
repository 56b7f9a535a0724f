// Value lookup by name and slot: meters and controls of one slot, through the panel host.
#include "core/draw/meters/value_lookup.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace {

using zul::FlatParam;
using zul::ui::SlotValues;
using zul::ui::ValueKind;

// A host whose value of entry i is 100 + i.
class FakeHost final : public ZULPanelHost {
public:
    explicit FakeHost(float offset = 100) : offset_(offset) {}
    float get(int index) const override { return offset_ + static_cast<float>(index); }
    void set(int, float) override {}
    int presetCount() const override { return 0; }
    std::string presetName(int) const override { return {}; }
    int currentPreset() const override { return -1; }
    std::string currentPresetName() const override { return {}; }
    void selectPreset(int) override {}

private:
    float offset_;
};

FlatParam entry(std::string title, std::string name, int slot, bool meter = false) {
    FlatParam p;
    p.name = slot < 0 ? name : title + zul::kFlatNameSeparator + name;
    p.shortName = std::move(name);
    p.slot = slot;
    p.isMeter = meter;
    return p;
}

class ValueLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* g : {"INPUT", "OUTPUT", "MIX", "AUTO GAIN"}) table.push_back(entry("", g, -1));
        for (const char* g : {"IN LEVEL", "OUT LEVEL", "AUTO GAIN DB"}) table.push_back(entry("", g, -1, true));
        // Slot 0, a drive pedal: a "LEVEL" knob and the "LEVEL" meter.
        for (const char* n : {"ON", "DRIVE", "TONE", "LEVEL", "BODY", "MIX", "OUTPUT"}) {
            table.push_back(entry("PEDAL", n, 0));
        }
        table.push_back(entry("PEDAL", "LEVEL", 0, true));  // 14
        // Slot 1, a compressor with a meter published twice by mistake and a meter before its namesake knob.
        table.push_back(entry("COMP", "ON", 1));                    // 15
        table.push_back(entry("COMP", "GAIN REDUCTION", 1, true));  // 16
        table.push_back(entry("COMP", "THRESHOLD", 1));             // 17
        table.push_back(entry("COMP", "GAIN REDUCTION", 1, true));  // 18
        table.push_back(entry("COMP", "SPEC 1", 1, true));          // 19
        table.push_back(entry("COMP", "SPEC 1", 1));                // 20
    }
    std::vector<FlatParam> table;
    std::shared_ptr<ZULPanelHost> host = std::make_shared<FakeHost>();
};

TEST_F(ValueLookupTest, FindsByKindNameAndSlot) {
    struct Case {
        int slot;
        const char* name;
        ValueKind kind;
        int index;
    };
    const Case cases[] = {
        {0, "LEVEL", ValueKind::Control, 10},
        {0, "LEVEL", ValueKind::Meter, 14},
        {0, "DRIVE", ValueKind::Control, 8},
        {0, "DRIVE", ValueKind::Meter, -1},
        {1, "GAIN REDUCTION", ValueKind::Meter, 16},  // the earlier of two wins
        {1, "GAIN REDUCTION", ValueKind::Control, -1},
        {0, "GAIN REDUCTION", ValueKind::Meter, -1},  // exists only in another slot
        {0, "INPUT", ValueKind::Control, -1},         // a global belongs to no slot
        {-1, "INPUT", ValueKind::Control, 0},
        {-1, "OUT LEVEL", ValueKind::Meter, 5},
        {0, "PEDAL \xC2\xB7 LEVEL", ValueKind::Control, -1},  // the full name never matches
        {1, "gain reduction", ValueKind::Meter, -1},          // case matters
        {1, "GAIN REDUCTION ", ValueKind::Meter, -1},         // nothing is trimmed
        {1, "GAIN", ValueKind::Meter, -1},                    // whole names only
        {2, "ON", ValueKind::Control, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zul::ui::findSlotParam(table, c.slot, c.name, c.kind), c.index) << c.slot << " " << c.name;
    }
}

TEST_F(ValueLookupTest, DisplaysReadTheMeterOfANameBeforeTheControl) {
    const SlotValues pedal(table, host, 0), comp(table, host, 1);
    EXPECT_EQ(pedal("LEVEL"), 114);  // the meter, not the knob at 10
    EXPECT_EQ(pedal.meter("LEVEL"), 114);
    EXPECT_EQ(pedal.control("LEVEL"), 110);
    EXPECT_EQ(pedal("DRIVE"), 108);  // only a control of that name
    EXPECT_TRUE(std::isnan(pedal.meter("DRIVE")));
    EXPECT_EQ(comp("GAIN REDUCTION"), 116);
    EXPECT_EQ(comp("SPEC 1"), 119);
    EXPECT_EQ(comp.control("SPEC 1"), 120);
}

TEST_F(ValueLookupTest, UnknownNamesAndMissingPiecesGiveNaN) {
    const SlotValues pedal(table, host, 0);
    for (const char* name : {"GAIN REDUCTION", "INPUT", "PEDAL \xC2\xB7 DRIVE", "drive", "", "SPEC 1"}) {
        EXPECT_TRUE(std::isnan(pedal(name))) << name;
    }
    EXPECT_TRUE(std::isnan(pedal(nullptr)));

    const std::vector<FlatParam> empty;
    EXPECT_TRUE(std::isnan(SlotValues(empty, host, 0)("LEVEL")));
    const std::shared_ptr<ZULPanelHost> none;
    EXPECT_TRUE(std::isnan(SlotValues(table, none, 0)("LEVEL")));
    EXPECT_TRUE(std::isnan(SlotValues(table, none, 0).control("LEVEL")));
}

TEST_F(ValueLookupTest, ReadsTheCurrentTableAndHostAtEveryCall) {
    const SlotValues pedal(table, host, 0);
    EXPECT_EQ(pedal("TONE"), 109);
    host = std::make_shared<FakeHost>(500);
    EXPECT_EQ(pedal("TONE"), 509);
    table.insert(table.begin() + 7, entry("PEDAL", "TONE", 0, false));
    EXPECT_EQ(pedal("TONE"), 507);
    table.clear();
    EXPECT_TRUE(std::isnan(pedal("TONE")));
}

}  // namespace

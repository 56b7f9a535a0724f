// Arrangement records on a design without a window: deltas with every edge
// case, size steps, typed fields and the panel's placement reports.
#include "designer/arrange/arrange_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using zul::Json;

// A design whose first "slots" entry is junk, so usable slot 0 is "slots"[1].
Json fixture() {
    // Usable slot 0 holds one record for each way of sizing: an own diameter "d", a scale "s", and
    // a width "w" with a height factor "hk". Slot 1 has a string for "arrange", and the first text
    // has neither position nor size, so defaults must step in.
    return {
        {"slots", Json::array({"junk",
                               {{"key", "COMP_FET"},
                                {"title", "FET"},
                                {"arrange",
                                 {{"INPUT", {{"d", 40}, {"s", 1.2}}},
                                  {"RATIO", {{"s", 1.1}}},
                                  {"meter", {{"w", 120}, {"hk", 1.3}, {"x", 4}, {"y", 5}}},
                                  {"lamp", {{"y", 7}}}}}},
                               {{"key", "GATE"}, {"title", "G"}, {"arrange", "not a record"}}})},
        {"texts", Json::array({{{"text", "HELLO"}}, {{"text", "SIZED"}, {"x", 10}, {"y", 20}, {"size", 14}}})},
        {"deviceArrange", {{"INPUT", {{"x", 1}}}}},
        {"headerArrange", {{"brand", {{"s", 1}}}}},
    };
}

Json control(int slot, const char* key) {
    return {{"type", "control"}, {"slot", slot}, {"key", key}};
}
// For picks without a key. Their arrangement record is stored under the type itself, as in
// "arrange"/"meter".
Json of(const char* type, int slot) {
    return {{"type", type}, {"slot", slot}};
}
Json header(const char* key) {
    return {{"type", "header"}, {"key", key}};
}
// The index is stored as a floating-point JSON number, so a reader that accepts only integers
// would miss the text.
Json text(double index) {
    return {{"type", "text"}, {"index", index}};
}

// A given x or y replaces the offset and the matching dx or dy is ignored; otherwise dx and dy add
// to the stored one, with 0 for a missing offset. Halves round away from zero, so -2.5 gives -3. A
// factor works on the size the record already has: "d" 40 times 1.5 is 60 with "s" untouched, and
// "s" 1.1 times 1.5 is 1.65. "setS" wins over "f".
TEST(ApplyDelta, EveryEdgeCase) {
    // NaN is still of number type inside a JSON value, so checking the type alone would let it
    // through as an offset.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* what;
        Json delta;
        const char* at;  // JSON pointer into the design after the delta
        Json want;
    } cases[] = {
        {"moves are whole points",
         {{"pick", control(0, "OUTPUT")}, {"dx", 3.4}, {"dy", -2.5}},
         "/slots/1/arrange/OUTPUT",
         {{"x", 3}, {"y", -3}}},
        {"a text moves unrounded from 40, 120",
         {{"pick", text(0)}, {"dx", 3.4}, {"dy", -2.5}},
         "/texts/0",
         {{"text", "HELLO"}, {"x", 43.4}, {"y", 117.5}}},
        {"f scales an own diameter",
         {{"pick", control(0, "INPUT")}, {"f", 1.5}},
         "/slots/1/arrange/INPUT",
         {{"d", 60}, {"s", 1.2}, {"x", 0}, {"y", 0}}},
        {"f scales the scale to two decimals",
         {{"pick", control(0, "RATIO")}, {"f", 1.5}},
         "/slots/1/arrange/RATIO",
         {{"s", 1.65}, {"x", 0}, {"y", 0}}},
        {"f scales an own width",
         {{"pick", of("meter", 0)}, {"f", 0.5}},
         "/slots/1/arrange/meter",
         {{"w", 60}, {"hk", 1.3}, {"x", 4}, {"y", 5}}},
        {"setS drops d, w and hk",
         {{"pick", of("meter", 0)}, {"setS", 0.75}, {"f", 3}},
         "/slots/1/arrange/meter",
         {{"s", 0.75}, {"x", 4}, {"y", 5}}},
        {"fh on a meter multiplies its height factor",
         {{"pick", of("meter", 0)}, {"fh", 1.25}, {"f", 2}},
         "/slots/1/arrange/meter",
         {{"w", 120}, {"hk", 1.625}, {"x", 4}, {"y", 5}}},
        {"fh on a meter without hk",
         {{"pick", of("meter", 1)}, {"fh", 1.25}},
         "/slots/2/arrange/meter",
         {{"hk", 1.25}, {"x", 0}, {"y", 0}}},
        {"fh on a knob scales by f",
         {{"pick", control(0, "OUTPUT")}, {"fh", 1.25}, {"f", 2}},
         "/slots/1/arrange/OUTPUT",
         {{"s", 2}, {"x", 0}, {"y", 0}}},
        {"whole offsets",
         {{"pick", of("lamp", 0)}, {"x", 30}, {"y", -4}, {"dx", 99}},
         "/slots/1/arrange/lamp",
         {{"x", 30}, {"y", -4}}},
        {"x without y keeps y", {{"pick", of("lamp", 0)}, {"x", 30}}, "/slots/1/arrange/lamp", {{"x", 30}, {"y", 7}}},
        {"an x that is no number is none",
         {{"pick", of("lamp", 0)}, {"x", nan}, {"dx", 2}},
         "/slots/1/arrange/lamp",
         {{"x", 2}, {"y", 7}}},
        {"the preset box moves but never scales",
         {{"pick", header("preset")}, {"dx", 5}, {"f", 2}},
         "/headerArrange/preset",
         {{"x", 5}, {"y", 0}}},
        {"the size box neither", {{"pick", header("size")}, {"f", 2}}, "/headerArrange/size", {{"x", 0}, {"y", 0}}},
        {"the brand scales",
         {{"pick", header("brand")}, {"f", 2}},
         "/headerArrange/brand",
         {{"s", 2}, {"x", 0}, {"y", 0}}},
        {"a device group rounds and keeps only x and y",
         {{"pick", {{"type", "devgroup"}, {"key", "INPUT"}}}, {"dx", 2.6}, {"dy", 1}, {"f", 2}, {"setS", 2}},
         "/deviceArrange/INPUT",
         {{"x", 4}, {"y", 1}}},
        {"a device group placed",
         {{"pick", {{"type", "devgroup"}, {"key", "NEW"}}}, {"x", 12}},
         "/deviceArrange/NEW",
         {{"x", 12}, {"y", 0}}},
        {"text size by f to one decimal", {{"pick", text(1)}, {"f", 1.25}}, "/texts/1/size", 17.5},
        {"text setS after f wins", {{"pick", text(1)}, {"f", 3}, {"setS", 1.4}}, "/texts/1/size", 20},
        {"text placed, y kept",
         {{"pick", text(1)}, {"x", 70}},
         "/texts/1",
         {{"text", "SIZED"}, {"x", 70}, {"y", 20}, {"size", 14}}},
        {"IN section", {{"pick", control(-1, "INPUT")}, {"dx", 1}}, "/ioArrange/IN/INPUT", {{"x", 1}, {"y", 0}}},
        {"OUT section", {{"pick", of("title", -2)}, {"dy", 1}}, "/ioArrange/OUT/title", {{"x", 0}, {"y", 1}}},
        {"a record that is no dictionary starts anew",
         {{"pick", of("lamp", 1)}, {"dx", 1}},
         "/slots/2/arrange",
         {{"lamp", {{"x", 1}, {"y", 0}}}}},
        {"scales are held to the panel's range",
         {{"pick", control(0, "RATIO")}, {"f", 100}},
         "/slots/1/arrange/RATIO/s",
         5},
        {"diameters too", {{"pick", control(0, "INPUT")}, {"f", 0.01}}, "/slots/1/arrange/INPUT/d", 12},
        {"and offsets", {{"pick", control(0, "OUTPUT")}, {"dx", 1e300}}, "/slots/1/arrange/OUTPUT/x", 10000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Json d = fixture();
        zul::designer::applyDelta(d, c.delta);
        const Json::json_pointer at(c.at);
        // Guards the lookups below, which would otherwise create the missing place as null.
        ASSERT_TRUE(d.contains(at));
        // Scaled numbers may miss the literal by a rounding error, so single numbers are compared
        // with a tolerance. Whole records are compared exactly, though an integer and a float of
        // the same value count as equal.
        if (d[at].is_number() && c.want.is_number())
            EXPECT_NEAR(d[at].get<double>(), c.want.get<double>(), 1e-12);
        else
            EXPECT_EQ(d[at], c.want);
    }
}

// The fixture has usable slots 0 and 1 and texts 0 and 1, so index 2 is the first one past the end
// of either.
TEST(ApplyDelta, SkipsWhatItCannotPlace) {
    const Json skipped[] = {
        {{"pick", control(2, "A")}, {"dx", 5}},  // past the usable slots
        {{"pick", of("module", 0)}, {"dx", 5}},
        {{"pick", {{"type", "panel"}}}, {"dx", 5}},
        {{"pick", text(2)}, {"dx", 5}},
        {{"pick", text(-1)}, {"dx", 5}},
        {{"dx", 5}},
        "not a delta",
    };
    for (const Json& delta : skipped) {
        SCOPED_TRACE(delta.dump());
        Json d = fixture();
        zul::designer::applyDelta(d, delta);
        // The whole design is compared, so a skipped delta may not leave an empty record behind
        // either.
        EXPECT_EQ(d, fixture());
    }
}

// The steps are 0, 1 and 2 for the scales 0.75, 1 and 1.4, and -1 for a size that is none of them.
// A record with its own "d", "w" or "hk" gives -1 even when the factor is 1, as the lamp's is.
// Without a record or a matching text the step is 1.
TEST(SizeSteps, OfEveryKindOfPick) {
    Json d = fixture();
    // Replaces the string that the fixture has here; without a dictionary there would be no scales
    // to read.
    d["slots"][2]["arrange"] = {
        {"A", {{"s", 1.39}}}, {"B", {{"s", 1.37}}}, {"C", {{"s", 0.76}}}, {"lamp", {{"hk", 1}}}};
    d["ioArrange"] = {{"IN", {{"OUTPUT", {{"s", 0.75}}}}}};
    d["headerArrange"] = {{"name", {{"s", 1.4}}}};
    // The two added texts get indices 2 and 3, after the fixture's own two.
    d["texts"].push_back({{"size", 20}});
    d["texts"].push_back({{"size", 11}});
    const struct {
        Json pick;
        int step;
    } cases[] = {
        {control(1, "A"), 2},
        {control(1, "B"), -1},
        {control(1, "C"), 0},
        {control(1, "NONE"), 1},     // no record
        {control(0, "INPUT"), -1},   // own diameter
        {of("meter", 0), -1},        // own width
        {of("lamp", 1), -1},         // own height factor
        {control(-1, "OUTPUT"), 0},  // IN section
        {header("name"), 2},
        {header("brand"), 1},
        {text(1), 1},  // 14 points
        {text(2), 2},  // L: 20 points
        {text(3), 0},  // S: 11 points
        {text(9), 1},  // out of range
        {{{"type", "masterlamp"}}, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(zul::designer::sizeStepOf(d, c.pick), c.step) << c.pick.dump();
    // The master lamp takes its scale from this top-level key and not from an arrangement record;
    // without the key it was at step 1 above.
    d["stripLampScale"] = 0.75;
    EXPECT_EQ(zul::designer::sizeStepOf(d, {{"type", "masterlamp"}}), 0);
    EXPECT_EQ(zul::designer::sizeStep(1.4), 2);
    // A scale may be off by just under 0.02 and still count: 1.0199 is step 1, 1.02 is none, and
    // in the table 1.39 is step 2 while 1.37 is none.
    EXPECT_EQ(zul::designer::sizeStep(1.0199), 1);
    EXPECT_EQ(zul::designer::sizeStep(1.02), -1);
}

// There are three outcomes: a value, nothing (a blank field, which is not refused), and a refusal.
// The number typed is divided by "mul", so "140" with 100 gives 1.4, and dividing by 0 is refused
// like any other result that is not finite. Text after the number is ignored, and text without a
// number reads as 0.
TEST(TypedFields, NumbersFromText) {
    const struct {
        const char* text;
        double mul;
        bool refused;
        std::optional<double> value;
    } cases[] = {
        {"140", 100, false, 1.4},
        {" \t36 \t", 1, false, 36},
        {"", 1, false, std::nullopt},
        {" \t ", 1, false, std::nullopt},
        {"12px", 1, false, 12},
        {"-7.5", 1, false, -7.5},
        {"abc", 1, false, 0},
        {"nan", 1, true, std::nullopt},
        {"inf", 1, true, std::nullopt},
        {"-infinity", 1, true, std::nullopt},
        {"1e999", 1, true, std::nullopt},
        {"-1e999", 100, true, std::nullopt},
        {"5", 0, true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const zul::designer::TypedField t = zul::designer::typedField(c.text, c.mul);
        EXPECT_EQ(t.refused, c.refused);
        EXPECT_EQ(t.value, c.value);
    }
}

TEST(TypedFields, SetOneFieldOfARecord) {
    Json d = fixture();
    zul::designer::setRecordField(d, 0, "RATIO", "s", zul::designer::typedField("140", 100).value);
    EXPECT_EQ(d["slots"][1]["arrange"]["RATIO"], (Json{{"s", 1.4}}));
    zul::designer::setRecordField(d, 0, "RATIO", "d", 36.0);  // an own diameter replaces the scale
    EXPECT_EQ(d["slots"][1]["arrange"]["RATIO"], (Json{{"d", 36}}));
    // No value erases the field. The scale that "d" replaced does not come back, and the record
    // stays as an empty dictionary.
    zul::designer::setRecordField(d, 0, "RATIO", "d", std::nullopt);
    EXPECT_EQ(d["slots"][1]["arrange"]["RATIO"], Json::object());
    // Held to the largest diameter, 240. The fixture's "s" 1.2 goes as well, since "d" and "s"
    // exclude each other here.
    zul::designer::setRecordField(d, 0, "INPUT", "d", 1000.0);
    EXPECT_EQ(d["slots"][1]["arrange"]["INPUT"], (Json{{"d", 240}}));
    // The fixture has no "ioArrange", so the section and the record are both created on the way.
    zul::designer::setRecordField(d, -2, "meter", "w", 80.0);
    EXPECT_EQ(d["ioArrange"]["OUT"]["meter"], (Json{{"w", 80}}));
    // A special slot number sends the field to "headerArrange" instead of a module's record.
    zul::designer::setRecordField(d, zul::kHeaderSlot, "name", "x", -3.0);
    EXPECT_EQ(d["headerArrange"]["name"], (Json{{"x", -3}}));
    const Json before = d;
    zul::designer::setRecordField(d, 5, "A", "x", 1.0);  // past the end
    EXPECT_EQ(d, before);
}

TEST(PlaceRecord, TheReportsOfThePanel) {
    Json d = fixture();
    // The missing y becomes 0 for a device group; for the module's meter below, a missing y keeps
    // its stored value.
    zul::designer::placeRecord(d, zul::kDeviceGroupSlot, "INPUT", {{"x", 12}});
    EXPECT_EQ(d["deviceArrange"]["INPUT"], (Json{{"x", 12}, {"y", 0}}));  // replaced, not merged
    // A header record is merged, so the brand's scale survives a report that has just a position.
    zul::designer::placeRecord(d, zul::kHeaderSlot, "brand", {{"x", 3}, {"y", 4}});
    EXPECT_EQ(d["headerArrange"]["brand"], (Json{{"s", 1}, {"x", 3}, {"y", 4}}));
    zul::designer::placeRecord(d, 0, "INPUT", {{"x", 1}, {"y", 2}, {"s", 1.5}});
    EXPECT_EQ(d["slots"][1]["arrange"]["INPUT"], (Json{{"s", 1.5}, {"x", 1}, {"y", 2}}));  // "s" drops "d"
    zul::designer::placeRecord(d, 0, "meter", {{"x", 9}});
    EXPECT_EQ(d["slots"][1]["arrange"]["meter"], (Json{{"w", 120}, {"hk", 1.3}, {"x", 9}, {"y", 5}}));
    // The scale that is no number is left out without spoiling the rest of the report, and y is
    // held to 10000.
    zul::designer::placeRecord(d, -1, "lamp", {{"x", 1}, {"s", "big"}, {"y", 1e300}});
    EXPECT_EQ(d["ioArrange"]["IN"]["lamp"], (Json{{"x", 1}, {"y", 10000}}));
    const Json before = d;
    // A slot past the end is ignored, and no record is created for it.
    zul::designer::placeRecord(d, 7, "A", {{"x", 1}});
    EXPECT_EQ(d, before);
}

}  // namespace

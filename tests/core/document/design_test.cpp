/*
 * Checks the low-level readers that the rest of the design code builds on. A table pairs each kind
 * of stored JSON value with what every accessor should make of it, and a value of the wrong kind
 * reads like a missing one, so it gives the caller's default. The other tests cover the
 * conversions beneath: doubles cut to integers without overflow, text scanned for numbers and
 * colours, ink chosen for contrast, and strings passed between Qt and UTF-8.
 */
#include "core/document/design.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "core/document/numeric.h"
#include "core/document/qt/strings.h"

namespace zul {
namespace {

// One stored value and what each accessor reads from it; nullopt means "the default".
struct AccessorCase {
    const char* key;
    // Set only for JSON text; numbers and booleans are not turned into strings.
    std::optional<std::string> str;
    std::optional<double> num;
    std::optional<bool> boolean;
    bool isDict;
    bool isArray;
    // Both text and numbers can give a colour, so this may be set where str or num is empty.
    std::optional<int> color;
};

// The number under "int" is 0xEDE3CF, the same colour that "text" spells out.
const Json kStored = Json::parse(R"({
    "text": "#EDE3CF", "digits": "42", "empty": "", "real": 2.9, "int": 15590351,
    "true": true, "false": false, "zero": 0, "minus": -1, "array": [1, 2],
    "dict": {"k": 1}, "null": null
})");

// "digits" shows the split between readers: it is no number for dnum, but as a colour it is read
// in hexadecimal and gives 0x42. Booleans count as 1 and 0, and any non-zero number, even -1, is
// true.
const AccessorCase kCases[] = {
    {"text", "#EDE3CF", {}, {}, false, false, 0xEDE3CF},
    {"digits", "42", {}, {}, false, false, 0x42},
    {"empty", "", {}, {}, false, false, {}},
    {"real", {}, 2.9, true, false, false, 2},
    {"int", {}, 15590351.0, true, false, false, 0xEDE3CF},
    {"true", {}, 1.0, true, false, false, 1},
    {"false", {}, 0.0, false, false, false, 0},
    {"zero", {}, 0.0, false, false, false, 0},
    {"minus", {}, -1.0, true, false, false, -1},
    {"array", {}, {}, {}, false, true, {}},
    {"dict", {}, {}, {}, true, false, {}},
    {"null", {}, {}, {}, false, false, {}},
    {"absent", {}, {}, {}, false, false, {}},
};

TEST(DesignAccessors, ReadEachKindOfValueByTheTypeRules) {
    for (const AccessorCase& c : kCases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(dstr(kStored, c.key, "DEF"), c.str.value_or("DEF"));
        EXPECT_EQ(dstrPtr(kStored, c.key) != nullptr, c.str.has_value());
        EXPECT_EQ(dnum(kStored, c.key, -7.5), c.num.value_or(-7.5));
        // Both defaults, so a default can't pass for a stored value.
        EXPECT_EQ(dbool(kStored, c.key, true), c.boolean.value_or(true));
        EXPECT_EQ(dbool(kStored, c.key, false), c.boolean.value_or(false));
        const Json& d = ddict(kStored, c.key);
        ASSERT_TRUE(d.is_object());
        // The stored dictionary and array are not empty, so emptiness alone tells a real one from
        // the fallback.
        EXPECT_EQ(d.empty(), !c.isDict);
        const Json& a = darr(kStored, c.key);
        ASSERT_TRUE(a.is_array());
        EXPECT_EQ(a.empty(), !c.isArray);
        EXPECT_EQ(dcolor(kStored, c.key, 0x123456), c.color.value_or(0x123456));
    }
}

TEST(DesignAccessors, MissingOrNonObjectDictionaryGivesDefaults) {
    for (const Json& notADict : {Json(), Json::array({1}), Json("x"), Json(3)}) {
        EXPECT_EQ(dstr(notADict, "k", "D"), "D");
        EXPECT_EQ(dstrPtr(notADict, "k"), nullptr);
        EXPECT_EQ(dnum(notADict, "k", 4.0), 4.0);
        EXPECT_TRUE(dbool(notADict, "k", true));
        EXPECT_TRUE(ddict(notADict, "k").empty());
        EXPECT_TRUE(darr(notADict, "k").empty());
    }
    // The shared empty containers are one object each.
    EXPECT_EQ(&ddict(Json(), "a"), &ddict(kStored, "array"));
    EXPECT_EQ(&darr(Json(), "a"), &darr(kStored, "dict"));
}

TEST(DesignAccessors, DintTruncatesTowardZeroThenClamps) {
    const Json d = Json::parse(R"({"a": 2.7, "b": -2.7, "c": 1e300, "d": -1e300, "e": "3", "f": true})");
    EXPECT_EQ(dint(d, "a", 9), 2);
    EXPECT_EQ(dint(d, "b", 9), -2);
    EXPECT_EQ(dint(d, "c", 9), std::numeric_limits<int>::max());
    EXPECT_EQ(dint(d, "d", 9), std::numeric_limits<int>::min());
    EXPECT_EQ(dint(d, "e", 9), 9);
    EXPECT_EQ(dint(d, "f", 9), 1);
    // 2.7 is cut to 2 first and then clamped to 1. The next line shows that the default is clamped
    // as well: 7 becomes 3.
    EXPECT_EQ(dint(d, "a", 0, 0, 1), 1);
    EXPECT_EQ(dint(d, "absent", 7, 0, 3), 3);
}

// Casting a double that doesn't fit the target integer is undefined in C++, so the range must be
// checked before the cast. Too large or too small gives the nearest limit, and NaN gives 0 or the
// fourth argument.
TEST(Numeric, TruncSatNeverReachesAnUndefinedCast) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double nan = std::nan("");
    EXPECT_EQ(truncSat<int>(2.9), 2);
    EXPECT_EQ(truncSat<int>(-2.9), -2);
    EXPECT_EQ(truncSat<int>(inf), std::numeric_limits<int>::max());
    EXPECT_EQ(truncSat<int>(-inf), std::numeric_limits<int>::min());
    EXPECT_EQ(truncSat<int>(nan), 0);
    EXPECT_EQ(truncSat<int>(nan, 0, 3, 2), 2);
    EXPECT_EQ(truncSat<int>(3e9), std::numeric_limits<int>::max());
    // 1e19 is above the signed 64-bit maximum of about 9.22e18.
    EXPECT_EQ(truncSat<std::int64_t>(1e19), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(truncSat<std::int64_t>(-1e19), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(truncSat<std::uint64_t>(1e20), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(truncSat<std::uint8_t>(-5.0), 0);
    EXPECT_EQ(truncSat<int>(5.5, 0, 3), 3);
}

// Leading blanks and a sign are accepted, and reading stops at the first character that is no
// digit. No digits gives 0, so the caller can't tell that from a real zero; too many digits
// saturate.
TEST(Numeric, LeadingIntReadsLikeAScanner) {
    EXPECT_EQ(leadingInt("4"), 4);
    EXPECT_EQ(leadingInt("  -12abc"), -12);
    EXPECT_EQ(leadingInt("+7"), 7);
    EXPECT_EQ(leadingInt(""), 0);
    EXPECT_EQ(leadingInt("x1"), 0);
    EXPECT_EQ(leadingInt("99999999999999999999"), std::numeric_limits<int>::max());
    EXPECT_EQ(leadingInt("-99999999999999999999"), std::numeric_limits<int>::min());
}

TEST(ParseColor, Cases) {
    struct Case {
        Json value;
        int expected;
    };
    const int def = 0x123456;
    // Text is stripped of leading "#" and blanks, then read as hexadecimal up to the first other
    // character. Numbers skip all that and are only truncated and saturated, so -1 survives as a
    // value.
    const Case cases[] = {
        {"#EDE3CF", 0xEDE3CF},
        {"EDE3CF", 0xEDE3CF},
        {"#ede3cf", 0xEDE3CF},
        {"##  #EDE3CF # #", 0xEDE3CF},
        {"0xEDE3CF", 0xEDE3CF},
        {"0XEDE3CF", 0xEDE3CF},
        {"\n\t EDE3CF", 0xEDE3CF},
        {"#FFEDE3CF", 0xEDE3CF},      // eight digits: the low 24 bits
        {"#FFFFFFFFFFFF", 0xFFFFFF},  // saturates at 32 bits, then masked
        {"ED E3CF", 0xED},            // a blank in the middle ends the number
        {"#12zz", 0x12},              // trailing text is ignored
        {"# # #", def},
        {"", def},
        {"zz12", def},
        {"0x", 0},  // the "0" is a digit
        {15590351, 0xEDE3CF},
        {-1, -1},
        {2.9, 2},
        {-2.9, -2},
        {0x1FFFFFF, 0x1FFFFFF},  // numbers are not masked
        {1e300, std::numeric_limits<int>::max()},
        {true, 1},
        {Json(), def},
        {Json::array({"#EDE3CF"}), def},
        {Json::object(), def},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.dump());
        EXPECT_EQ(parseColor(c.value, def), c.expected);
    }
    // NaN has no nearest integer and takes the default, unlike 1e300, which saturates.
    EXPECT_EQ(parseColor(Json(std::nan("")), def), def);
}

TEST(Colors, FormatAndContrast) {
    EXPECT_EQ(colorString(0xEDE3CF), "#EDE3CF");
    EXPECT_EQ(colorString(0x0000AB), "#0000AB");
    // Only the low 24 bits are written, so -1 comes out as white and would not read back as -1.
    EXPECT_EQ(colorString(-1), "#FFFFFF");
    EXPECT_EQ(parseColor(colorString(0x1A2B3C), -1), 0x1A2B3C);
    EXPECT_EQ(contrastInk(0xFFFFFF), 0x1E1E1E);
    EXPECT_EQ(contrastInk(0x000000), 0xEDE3CF);
    // A light plate gets the dark ink, a dark one the light ink; the two greys test the choice
    // away from the extremes.
    EXPECT_EQ(contrastInk(0xDCDAD3), 0x1E1E1E);
    EXPECT_EQ(contrastInk(0x3A3D42), 0xEDE3CF);
    // With red and blue at zero, the result is the weight of green alone.
    EXPECT_NEAR(luminance(0x00FF00), 0.7152, 1e-12);
}

TEST(Strings, ConvertBetweenPlatformAndStandardStrings) {
    EXPECT_EQ(str(QString()), "");
    EXPECT_EQ(str(QStringLiteral("R\u00C9VERB \u00B7 ON")), "R\xC3\x89VERB \xC2\xB7 ON");
    // The explicit length keeps the NUL inside the QString, so the cut after "AB" is made by str.
    // The same holds for ns below.
    EXPECT_EQ(str(QString::fromUtf16(u"AB\0CD", 5)), "AB");
    EXPECT_EQ(str(QString(QChar(0xD800))), "");  // a lone surrogate has no UTF-8 form

    EXPECT_EQ(ns("R\xC3\x89VERB"), QStringLiteral("R\u00C9VERB"));
    EXPECT_EQ(ns(std::string_view("AB\0CD", 5)), QStringLiteral("AB"));
    // Malformed or truncated UTF-8 gives an empty string as a whole, so even the "ok" before the
    // broken byte is dropped. The result must be empty but not null, which QString tells apart.
    for (std::string_view bad : {std::string_view("\xFF\xFE"), std::string_view("ok\xC3"), std::string_view()}) {
        const QString s = ns(bad);
        EXPECT_TRUE(s.isEmpty());
        EXPECT_FALSE(s.isNull());
    }
    // A character outside the basic plane takes two UTF-16 units, and the pair must join up again
    // on the way back.
    const std::string round = "\xF0\x9F\x8E\x9B SLOT";
    EXPECT_EQ(str(ns(round)), round);
}

}  // namespace
}  // namespace zul

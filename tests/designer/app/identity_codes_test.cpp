/*
 * Pins how a design gets its identity: the four-character manufacturer and subtype codes and the
 * version packed into one integer. codeFrom, brandCode and versionInt are checked as plain text
 * conversions, while ensureCodes edits a Json design in place and is checked on what it replaces,
 * fills in or leaves alone. Generated subtypes are random, so those tests check their form through
 * isFreshSubtype instead of comparing with a fixed value.
 */
#include "designer/app/identity_codes.h"

#include <gtest/gtest.h>

#include <set>

namespace zul::designer {
namespace {

using zul::Json;

bool isFreshSubtype(const std::string& s) {
    static const std::string A = "ABCDEFGHJKLMNPQRSTUVWXYZ";
    static const std::string B = "abcdefghjkmnpqrstuvwxyz23456789";
    return s.size() == 4 && A.find(s[0]) != std::string::npos && B.find(s[1]) != std::string::npos &&
           B.find(s[2]) != std::string::npos && B.find(s[3]) != std::string::npos;
}

TEST(IdentityCodes, CodeFromName) {
    const std::pair<const char*, const char*> cases[] = {
        {"Studio Nine", "Stud"}, {"ab", "Abxx"},      {"", "Xxxx"},          {"9 Lives", "9liv"}, {"ÆON Audio", "Onau"},
        {"-x-", "Xxxx"},         {"ABCDEFG", "Abcd"}, {"a.b/c:d e", "Abcd"}, {"日本語", "Xxxx"},  {"zz\ttop\n", "Zzto"},
    };
    // Only ASCII letters and digits survive; the first is capitalised, the others are lowered, and
    // x fills up to four. "9 Lives" gives "9liv", "ab" gives "Abxx". An empty name gives "Xxxx",
    // not the second argument.
    for (const auto& [name, code] : cases) EXPECT_EQ(codeFrom(name, "Fall"), code) << name;
}

TEST(IdentityCodes, BrandCode) {
    // KORVANDE as the whole brand, in any of these casings, has its own code; the general rule
    // would give "Korv", as it does for "KORVANDE AUDIO".
    EXPECT_EQ(brandCode("KORVANDE"), "Kvnd");
    EXPECT_EQ(brandCode("korvande"), "Kvnd");
    EXPECT_EQ(brandCode("Korvande"), "Kvnd");
    EXPECT_EQ(brandCode("KORVANDE AUDIO"), "Korv");
    EXPECT_EQ(brandCode("Acme Sound"), "Acme");
    EXPECT_EQ(brandCode("!!!"), "Xxxx");
}

TEST(IdentityCodes, RandomSubtypesUseTheirAlphabets) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string s = randomSubtype();
        EXPECT_TRUE(isFreshSubtype(s)) << s;
        seen.insert(s);
    }
    EXPECT_GT(seen.size(), 190u);  // 24 * 31^3 codes: repeats are rare
}

TEST(IdentityCodes, NewDesignGetsItsSubtypeOnceAndKeepsIt) {
    Json design = {{"brand", "KORVANDE"}, {"manufacturer", "Kvnd"}, {"subtype", ""}, {"version", "1.0.0"}};
    ensureCodes(design);
    EXPECT_EQ(design["manufacturer"], "Kvnd");
    EXPECT_TRUE(isFreshSubtype(design["subtype"].get<std::string>())) << design["subtype"];
    EXPECT_EQ(design["version"], "1.0.0");
    // The second call must change nothing; drawing the random subtype again would break this
    // equality.
    const Json once = design;
    ensureCodes(design);
    EXPECT_EQ(design, once);
}

TEST(IdentityCodes, ManufacturerFollowsTheBrandUnlessCustom) {
    // Without a manufacturerCustom entry the stored "Zzzz" is overwritten by the code made from
    // the brand.
    Json design = {{"brand", "Acme Sound"}, {"manufacturer", "Zzzz"}, {"subtype", "Qk7m"}};
    ensureCodes(design);
    EXPECT_EQ(design["manufacturer"], "Acme");

    struct Case {
        Json custom;
        const char* stored;
        const char* expected;
    };
    // True and non-zero numbers mark the code as custom; the text "YES", false, 0 and null do not.
    // Even a custom code must be four printable ASCII characters that do not begin with a hyphen.
    // The last row is four bytes long, so its length alone would not rule it out.
    const Case cases[] = {
        {true, "ZZtp", "ZZtp"},
        {1, "ZZtp", "ZZtp"},
        {2.5, "ZZtp", "ZZtp"},
        {true, "ABC", "Acme"},
        {true, "ABCDE", "Acme"},
        {"YES", "ZZtp", "Acme"},
        {false, "ZZtp", "Acme"},
        {0, "ZZtp", "Acme"},
        {nullptr, "ZZtp", "Acme"},
        {true, "-abc", "Acme"},
        {true, "ab\nc", "Acme"},
        {true,
         "\xc3\x86"
         "bc",
         "Acme"},
    };
    for (const Case& c : cases) {
        Json d = {{"brand", "Acme Sound"}, {"manufacturer", c.stored}, {"manufacturerCustom", c.custom}};
        ensureCodes(d);
        EXPECT_EQ(d["manufacturer"], c.expected) << c.custom << " " << c.stored;
    }
    // With no brand the code is "Kvnd", and a stored number is replaced without an error.
    Json noBrand = {{"manufacturer", 12}};
    ensureCodes(noBrand);
    EXPECT_EQ(noBrand["manufacturer"], "Kvnd");
}

TEST(IdentityCodes, InvalidSubtypesAreReplacedValidOnesStay) {
    // A stored subtype may use characters the generator never picks, such as spaces, a tilde or an
    // inner hyphen.
    for (const Json& kept : {Json("Qk7m"), Json("a b "), Json("ZZZZ"), Json("x-y~")}) {
        Json d = {{"subtype", kept}};
        ensureCodes(d);
        EXPECT_EQ(d["subtype"], kept);
    }
    for (const Json& replaced : {Json("abc"), Json("abcde"), Json("-abc"), Json("a\tbc"),
                                 Json("\xc3\xa9"
                                      "ab"),
                                 Json(1234), Json(nullptr), Json::array()}) {
        Json d = {{"subtype", replaced}};
        ensureCodes(d);
        EXPECT_TRUE(isFreshSubtype(d["subtype"].get<std::string>())) << replaced;
    }
}

TEST(IdentityCodes, VersionIsCompletedOnlyWhenMissing) {
    // Any non-empty text stays, even "beta"; only empty text and values that are not text become
    // "1.0.0".
    const std::pair<Json, Json> cases[] = {
        {Json("2.5.13"), Json("2.5.13")}, {Json("beta"), Json("beta")},   {Json(""), Json("1.0.0")},
        {Json(1.5), Json("1.0.0")},       {Json(nullptr), Json("1.0.0")},
    };
    for (const auto& [stored, expected] : cases) {
        Json d = {{"version", stored}};
        ensureCodes(d);
        EXPECT_EQ(d["version"], expected) << stored;
    }
    Json missing = Json::object();
    ensureCodes(missing);
    EXPECT_EQ(missing["version"], "1.0.0");
    EXPECT_EQ(missing["manufacturer"], "Kvnd");

    // Anything but a JSON object passes through unchanged.
    Json notADesign = Json::array();
    ensureCodes(notADesign);
    EXPECT_EQ(notADesign, Json::array());
}

TEST(IdentityCodes, VersionPacking) {
    // Packed as major * 65536 + minor * 256 + patch, each part limited to 0..255: "2.5.13" is
    // 131072 + 1280 + 13 = 132365, and in "1.300" the 300 counts as 255. A negative, empty or
    // non-numeric part counts as 0, and a fourth part is ignored.
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"1.0.0", 65536},
        {"2.5.13", 132365},
        {"1.300", 130816},
        {"3", 196608},
        {"-1.2.3", 515},
        {"beta.1", 256},
        {"", 0},
        {"300.300.300", 16777215},
        {"1.2.3.4", 66051},
        {" 1. 2.+3x", 66051},
        {"99999999999.1", 16711936},
        {"1..7", 65543},
    };
    for (const auto& [text, packed] : cases) EXPECT_EQ(versionInt(text), packed) << text;
}

}  // namespace
}  // namespace zul::designer

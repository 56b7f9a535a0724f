/*
 * Fixes which knobs, power lamps, switches, push buttons and meters of() assembles for a module
 * key, and in which order. A key maps to a family through familyOf(), the family supplies
 * candidates, and rules for single modules put their own choice first. Exact triples are checked
 * for chosen keys, then the whole catalogue is swept for gaps and repeats. Results are cached and
 * handed out by reference, so a reference must stay valid while further keys are added.
 */
#include "core/document/parts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/document/catalogue.h"

namespace zul::parts {
namespace {

// A triple as texts, "-" for a null entry.
std::vector<std::string> names(const Triple& t) {
    std::vector<std::string> out;
    for (const char* n : t) out.emplace_back(n ? n : "-");
    return out;
}

using Names = std::vector<std::string>;

TEST(Parts, UnknownKeyGetsTheModernFamilyInFull) {
    for (const char* key : {"", "NOT_A_MODULE"}) {
        SCOPED_TRACE(key);
        // An unknown key is no error: it gets a complete set, so callers need no special case. The
        // meters are the fallback triple of metersOf().
        const Parts& p = of(key);
        EXPECT_EQ(names(p.knob), (Names{"MACHINED", "BLACK KNURLED", "STUDIO BLACK"}));
        EXPECT_EQ(names(p.power), (Names{"LIGHT RING", "THRUST MODE STATUS LED", "LED"}));
        EXPECT_EQ(names(p.sw), (Names{"SLIDE SWITCH", "ROCKER", "CHROME TOGGLE"}));
        EXPECT_EQ(names(p.push), (Names{"METAL SLIT-LED BUTTON", "ILLUMINATED SQUARE PUSHBUTTON", "LIT IN BUTTON"}));
        EXPECT_EQ(names(p.meter), (Names{"LED GREEN", "LED BLUE", "OLED"}));
    }
}

TEST(Parts, FamilyRules) {
    EXPECT_EQ(familyOf("DRV_"), Family::Stompbox);
    EXPECT_EQ(familyOf("DRV_ANYTHING"), Family::Stompbox);
    // The prefix includes the underscore: "DRV_" alone matches, "DRV" does not, and lower case
    // does not either.
    EXPECT_EQ(familyOf("DRV"), Family::Modern);
    EXPECT_EQ(familyOf("drv_green"), Family::Modern);
    EXPECT_EQ(familyOf(""), Family::Modern);
    EXPECT_EQ(familyOf("COMP_OPTO"), Family::Vintage);
    EXPECT_EQ(familyOf("CR_PITCHCORRECT"), Family::Studio);
    EXPECT_EQ(familyOf("EQ_CHANNEL"), Family::Console);
    EXPECT_EQ(familyOf("MOD_PHASER"), Family::Stompbox);
    EXPECT_EQ(familyOf("GATE"), Family::Modern);

    // Indexed by the numeric value of Family, so reordering the enumerators moves the counts. They
    // add up to 92 module types; a new catalogue entry changes one of them.
    int perFamily[5] = {};
    for (const ModuleType& t : moduleTypes()) ++perFamily[static_cast<int>(familyOf(t.key))];
    EXPECT_EQ(perFamily[0], 18);
    EXPECT_EQ(perFamily[1], 25);
    EXPECT_EQ(perFamily[2], 3);
    EXPECT_EQ(perFamily[3], 16);  // six named, ten by the "DRV_" prefix
    EXPECT_EQ(perFamily[4], 30);
    // A family can list more than three knobs; this is the fourth candidate, one more than a
    // triple holds.
    EXPECT_STREQ(family(Family::Console).knobs[3], "DUAL CONCENTRIC SCALLOPED");
}

struct KnobCase {
    const char* key;
    Names knobs;
};

// The module's own knob comes first and the other places are filled with candidates that differ
// from it. GATE puts STUDIO BLACK + LIGHT ARC before MACHINED and BLACK KNURLED, while
// REV_AMBIENCE already starts with MACHINED, code 5, and must not list it twice.
TEST(Parts, KnobRules) {
    const KnobCase cases[] = {
        {"GATE", {"STUDIO BLACK + LIGHT ARC", "MACHINED", "BLACK KNURLED"}},  // code 9, family 4
        {"EQ_3BAND", {"CONSOLE CAP", "CHROME SILVER", "PRO SILVER"}},         // code 6, EQ in family 1
        {"EQ_MASTER", {"PRO SILVER", "CHROME SILVER", "CONSOLE CAP"}},        // code 104, EQ in family 1
        {"EQ_CHANNEL", {"BRITISH CONSOLE", "BRITISH CONSOLE CAP KNOB", "CONSOLE COLOR CAP KNOB"}},  // EQ, family 2
        {"DRV_GREEN", {"BAKELITE", "KNURLED BAKELITE", "PRO SILVER"}},                              // code 0, key rule
        {"MOD_FLANGER", {"BAKELITE", "KNURLED BAKELITE", "PRO SILVER"}},
        {"COMP_OPTO", {"VINTAGE BLACK", "VINTAGE BAKELITE BRASS KNOB", "PASSIVE PROGRAM BAKELITE KNOB"}},
        {"ST_DOUBLER", {"PRO SILVER", "BLACK KNURLED", "CHROME SILVER"}},  // first knob = a row's last candidate
        {"REV_GATED", {"STUDIO BLACK + LIGHT ARC", "MACHINED", "BLACK KNURLED"}},
        {"FILTER_AUTO", {"STUDIO BLACK + LIGHT ARC", "MACHINED", "BLACK KNURLED"}},
        {"REV_AMBIENCE", {"MACHINED", "BLACK KNURLED", "STUDIO BLACK"}},  // code 5 skips the equal candidate
    };
    for (const KnobCase& c : cases) EXPECT_EQ(names(of(c.key).knob), c.knobs) << c.key;
}

TEST(Parts, OwnPowerStylesComeFirst) {
    EXPECT_EQ(names(of("COMP_OPTO").power), (Names{"POWER STATUS LED", "PILOT LAMP", "RUBY JEWEL LAMP"}));
    EXPECT_EQ(names(of("COMP_VCA").power), (Names{"SQUARE LIT", "JEWEL LAMP", "POWER STATUS LED"}));
    EXPECT_EQ(names(of("SAT_WARM").power), (Names{"LED", "JEWEL RED", "ROUND PUSH"}));
    // This is the same triple an unknown key gets, whereas DLY_TAPE below has lamps of its own.
    EXPECT_EQ(names(of("DLY_PINGPONG").power), (Names{"LIGHT RING", "THRUST MODE STATUS LED", "LED"}));
    EXPECT_EQ(names(of("DLY_TAPE").power), (Names{"RUBY JEWEL LAMP", "PILOT LAMP", "WARM VACUUM TUBE LAMP"}));
    EXPECT_EQ(names(of("COMP_BUS").power), (Names{"CONSOLE ILLUMINATED PUSHBUTTON", "SMALL LED", "SQUARE LIT"}));
}

TEST(Parts, PingPongPushOrder) {
    // The same three buttons as DLY_MULTI, with LIT IN BUTTON moved from last to first.
    EXPECT_EQ(names(of("DLY_PINGPONG").push),
              (Names{"LIT IN BUTTON", "METAL SLIT-LED BUTTON", "ILLUMINATED SQUARE PUSHBUTTON"}));
    EXPECT_EQ(names(of("DLY_MULTI").push),
              (Names{"METAL SLIT-LED BUTTON", "ILLUMINATED SQUARE PUSHBUTTON", "LIT IN BUTTON"}));
}

TEST(Parts, EveryKnownTypeIsComplete) {
    for (const ModuleType& t : moduleTypes()) {
        const Parts& p = of(t.key);
        for (const Triple* triple : {&p.knob, &p.power, &p.sw, &p.push})
            for (const char* n : *triple) EXPECT_NE(n, nullptr) << t.key;
        // Only the first meter is required, because modules such as SAT_TAPE suggest a single one.
        EXPECT_NE(p.meter[0], nullptr) << t.key;
        // The std::string on the left makes this a comparison of text; two equal names could have
        // different addresses.
        EXPECT_NE(std::string(p.knob[0]), p.knob[1]) << t.key;
        EXPECT_NE(std::string(p.knob[1]), p.knob[2]) << t.key;
    }
}

TEST(Parts, CachedObjectIsStable) {
    // Held by reference across many insertions: a cache that moved its elements when growing would
    // leave it dangling.
    const Parts& first = of("COMP_FET");
    for (const ModuleType& t : moduleTypes()) of(t.key);  // grow the cache
    // The key is built at run time, so the lookup has to go by its text and not by the address of
    // a literal.
    EXPECT_EQ(&first, &of(std::string("COMP_") + "FET"));
}

TEST(Parts, HasMatchesNonNullEntriesOnly) {
    const Triple meters = {"TAPE REELS", nullptr, nullptr};
    EXPECT_TRUE(has(meters, "TAPE REELS"));
    EXPECT_FALSE(has(meters, "tape reels"));
    EXPECT_FALSE(has(meters, ""));
    // A default string_view has a null data pointer, yet it must not match the null entries of the
    // triple.
    EXPECT_FALSE(has(meters, std::string_view()));
    EXPECT_TRUE(has(of("SAT_TAPE").meter, "TAPE REELS"));
    EXPECT_FALSE(has(of("SAT_TAPE").meter, "LED GREEN"));
    EXPECT_TRUE(has(of("GATE").knob, "BLACK KNURLED"));
}

}  // namespace
}  // namespace zul::parts

/*
 * Checks a settings store that keeps keyed texts in a file, reads them as flags, integers or
 * numbers, and lets command-line pairs override them for one run. The persistence tests write
 * through one instance in an inner block and read through a second one on the same file, so the
 * values must have come from disk. Other tests pin down the text conversions, the pairing of
 * arguments and the scope that ignores the store. The last test uses the shared standard settings
 * instead of a temporary file.
 */
#include "platform/settings/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <vector>

#include "tests/support/test_support.h"

namespace zul {
namespace {

// Gives each test its own temporary folder, so that no stored value carries over from one test to
// another.
class SettingsTest : public ::testing::Test {
protected:
    std::filesystem::path file() const { return dir_.path() / "settings.conf"; }

    // Sets the run's overrides from a command line given without the program name.
    static void arguments(Settings& settings, std::vector<const char*> args) {
        // The first element stands for the program name, as in argv, so the pairs start at index
        // 1. The pointer array ends with this call, while the tests read the overrides later.
        args.insert(args.begin(), "designer");
        settings.setArguments(static_cast<int>(args.size()), args.data());
    }

    test::TempDir dir_;
};

TEST_F(SettingsTest, AbsentKeysReadAsTheirFallbacks) {
    Settings settings(file());
    EXPECT_FALSE(settings.has("gridShow"));
    // An absent key reads as an empty text, so only has() tells it from a key stored with an empty
    // text.
    EXPECT_EQ(settings.text("gridShow"), "");
    EXPECT_TRUE(settings.flag("gridShow", true));
    EXPECT_FALSE(settings.flag("gridShow"));
    EXPECT_EQ(settings.integer("zulRecipe", 7), 7);
    EXPECT_EQ(settings.number("gridSize", 8.0), 8.0);
}

TEST_F(SettingsTest, ValuesPersistAcrossInstances) {
    {
        Settings settings(file());
        settings.setFlag("gridSnap", false);
        settings.setFlag("zulRefLoaded", true);
        settings.setNumber("zoom", 1.35);
        settings.setText("zulClashAnswer", "rename:MY COMP");
    }
    Settings settings(file());
    EXPECT_TRUE(settings.has("gridSnap"));
    // The fallback is the opposite of the stored value, so a lost key would fail here.
    EXPECT_FALSE(settings.flag("gridSnap", true));
    EXPECT_TRUE(settings.flag("zulRefLoaded"));
    EXPECT_EQ(settings.number("zoom"), 1.35);
    EXPECT_EQ(settings.text("zulClashAnswer"), "rename:MY COMP");
}

TEST_F(SettingsTest, NumbersRoundTripExactly) {
    // Values such as 0.1 and 1/3 have no finite binary form; their text needs up to 17 significant
    // digits to give back the same double.
    const double values[] = {0.0, -0.0, 0.1, 1.0 / 3.0, 1e-300, 123456789.125, -2.5e17};
    {
        Settings settings(file());
        for (std::size_t i = 0; i < std::size(values); ++i) settings.setNumber("n" + std::to_string(i), values[i]);
    }
    Settings settings(file());
    for (std::size_t i = 0; i < std::size(values); ++i) EXPECT_EQ(settings.number("n" + std::to_string(i)), values[i]);
}

// Keys and texts are opaque: separators, INI syntax and non-ASCII survive.
TEST_F(SettingsTest, KeysAndTextsSurviveTheStoreUnchanged) {
    // All entries are written before any is read, so keys that run together show up. If A/B and
    // A//B shared a slot, the later write would win and A/B would read "2" instead of "1".
    const std::pair<std::string, std::string> entries[] = {
        {"KVD.meterOff.MY COMP", "true"},
        {"KVD.meterOff.A/B", "1"},
        {"KVD.meterOff.A//B", "2"},
        {"KVD.meterOff.back\\slash", "3"},
        {"KVD.meterOff.50%", "4"},
        {"KVD.meterOff.VÅRLJUS ÖVERSTYR", "5"},
        {"General", "group name"},
        {"list", "a, b;c = d"},
        {"spaces", "  padded  "},
        {"at", "@Variant(0)"},
        {"quote", "say \"hi\"\nnext line"},
        {"empty", ""},
    };
    {
        Settings settings(file());
        for (const auto& [key, text] : entries) settings.setText(key, text);
    }
    Settings settings(file());
    for (const auto& [key, text] : entries) {
        EXPECT_TRUE(settings.has(key)) << key;
        EXPECT_EQ(settings.text(key), text) << key;
    }
}

TEST_F(SettingsTest, TextsConvertLikeTypedValues) {
    // Integers take an optional sign and the leading digits: "  12px" gives 12 and "2.75" gives 2.
    // Too many digits stop at the limits of long long. Numbers also take a fraction and an
    // exponent, but "1e999" does not fit a double and gives 0. For numeric texts the flag follows
    // the integer: "-0.25e2" is -25 as a number, yet its digits stop at the point, so the integer
    // is 0 and the flag false.
    const struct {
        const char* text;
        bool flag;
        long long integer;
        double number;
    } cases[] = {
        {"YES", true, 0, 0.0},
        {"yes", true, 0, 0.0},
        {"true", true, 0, 0.0},
        {"T", true, 0, 0.0},
        {"NO", false, 0, 0.0},
        {"false", false, 0, 0.0},
        {"", false, 0, 0.0},
        {"abc", false, 0, 0.0},
        {"0", false, 0, 0.0},
        {"1", true, 1, 1.0},
        {"007", true, 7, 7.0},
        {"-2", true, -2, -2.0},
        {"+3", true, 3, 3.0},
        {"  12px", true, 12, 12.0},
        {"2.75", true, 2, 2.75},
        {"0.5", false, 0, 0.5},
        {"-0.25e2", false, 0, -25.0},
        {"99999999999999999999", true, std::numeric_limits<long long>::max(), 1e20},
        {"-99999999999999999999", true, std::numeric_limits<long long>::min(), -1e20},
        {"1e999", true, 1, 0.0},
        {"nan", false, 0, 0.0},
        {"inf", false, 0, 0.0},
    };
    Settings settings(file());
    for (const auto& c : cases) {
        settings.setText("value", c.text);
        // The fallbacks differ from the expected results: a text that is present but does not
        // parse must give false or 0, not the fallback.
        EXPECT_EQ(settings.flag("value", !c.flag), c.flag) << '"' << c.text << '"';
        EXPECT_EQ(settings.integer("value", 99), c.integer) << '"' << c.text << '"';
        EXPECT_EQ(settings.number("value", 99.0), c.number) << '"' << c.text << '"';
    }
}

TEST_F(SettingsTest, CommandLinePairsOverrideForThisRunOnly) {
    {
        Settings settings(file());
        settings.setNumber("gridSize", 16);
        settings.setFlag("zulHintsOff", false);
        arguments(settings, {"-gridSize", "4", "-zulSnapshot", "/tmp/shot.png", "-zulHintsOff", "YES"});
        EXPECT_EQ(settings.number("gridSize"), 4.0);
        EXPECT_EQ(settings.text("zulSnapshot"), "/tmp/shot.png");
        EXPECT_TRUE(settings.flag("zulHintsOff"));

        // A write goes to the store; the override still wins for this run.
        settings.setNumber("gridSize", 32);
        EXPECT_EQ(settings.number("gridSize"), 4.0);
        // Removing a key touches the store only, so the override from the command line is still
        // found.
        settings.remove("zulSnapshot");
        EXPECT_TRUE(settings.has("zulSnapshot"));
    }
    // This instance gets no arguments and shows what was really stored: 32 from the second write,
    // no snapshot key, and the flag still false although YES overrode it.
    Settings settings(file());
    EXPECT_EQ(settings.number("gridSize"), 32.0);
    EXPECT_FALSE(settings.has("zulSnapshot"));
    EXPECT_FALSE(settings.flag("zulHintsOff", true));
}

TEST_F(SettingsTest, ArgumentsArePairedKeyThenValue) {
    Settings settings(file());
    // "stray" has no dash and is passed over. "-zulInspY" takes the next argument whatever it
    // looks like, so "-20" is a value and not a key. The lone "-" creates neither an empty key nor
    // a key "x", and the last key has nothing left to pair with.
    arguments(settings, {"stray", "-zulInspY", "-20", "-zulModName", "-", "-zulPlay", "1", "-zulPlay", "0", "-", "x",
                         "-zulOpen"});
    EXPECT_EQ(settings.number("zulInspY"), -20.0);  // a value may start with '-'
    EXPECT_EQ(settings.text("zulModName"), "-");
    EXPECT_FALSE(settings.flag("zulPlay", true));  // the later pair wins
    EXPECT_FALSE(settings.has("stray"));
    EXPECT_FALSE(settings.has(""));
    EXPECT_FALSE(settings.has("zulOpen"));  // a key without a value
    EXPECT_FALSE(settings.has("x"));

    arguments(settings, {"-zulRecipe", "3"});  // replaces the earlier overrides
    EXPECT_EQ(settings.integer("zulRecipe"), 3);
    EXPECT_FALSE(settings.has("zulInspY"));
}

// Keys only one run may set are read from its command line alone: a value
// left in the store never acts at a later launch.
TEST_F(SettingsTest, CommandLineScopeIgnoresTheStore) {
    Settings settings(file());
    settings.setText("zulClashAnswer", "overwrite");
    settings.setNumber("zulRecipe", 4);
    settings.setFlag("zulExport", true);
    constexpr auto argsOnly = Settings::Scope::CommandLine;
    EXPECT_FALSE(settings.has("zulClashAnswer", argsOnly));
    EXPECT_EQ(settings.text("zulClashAnswer", argsOnly), "");
    // The fallback differs from the stored 4, so reading the store by mistake would show.
    EXPECT_EQ(settings.integer("zulRecipe", -1, argsOnly), -1);
    EXPECT_FALSE(settings.flag("zulExport", false, argsOnly));
    EXPECT_EQ(settings.number("zulRecipe", 0.5, argsOnly), 0.5);

    arguments(settings, {"-zulRecipe", "7", "-zulExport", "NO"});
    EXPECT_EQ(settings.integer("zulRecipe", -1, argsOnly), 7);
    // Stored value and fallback are both true here, so false can only come from the NO on the
    // command line.
    EXPECT_FALSE(settings.flag("zulExport", true, argsOnly));
    EXPECT_TRUE(settings.has("zulClashAnswer"));  // the ordinary scope still reads the store
}

TEST_F(SettingsTest, EmptyKeysAreNeverStored) {
    Settings settings(file());
    settings.setText("keep", "1");
    settings.setText("", "x");
    // An empty key must not stand for the whole store: "keep" has to survive this removal.
    settings.remove("");
    EXPECT_FALSE(settings.has(""));
    EXPECT_TRUE(settings.has("keep"));
}

// The standard settings live in the configuration folder, which the test
// environment points into the build tree.
TEST(StandardSettings, LiveInTheUserConfigurationFolder) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // Building a path from a null pointer is undefined, so the test stops here if the variable is
    // unset.
    ASSERT_NE(config, nullptr);
    const std::filesystem::path file = std::filesystem::path(config) / "KORVANDE" / "designer.conf";
    // Starting without the file makes its existence below proof that setText wrote it.
    std::filesystem::remove(file);
    Settings::standard().setText("probe", "here");
    EXPECT_TRUE(std::filesystem::exists(file));
    // The standard settings are still alive here, so a write must reach the file at once and not
    // wait for their destruction.
    EXPECT_EQ(Settings(file).text("probe"), "here");
    Settings::standard().remove("probe");
    EXPECT_FALSE(Settings(file).has("probe"));
}

}  // namespace
}  // namespace zul

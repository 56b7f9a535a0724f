/*
 * Exercises the way a design gets from disk into memory and is cleaned up on the way. The loading
 * tests write real files, pipes and links into a temporary directory and expect either a
 * dictionary or a refusal that leaves the path as it was. The later tests work on JSON in memory:
 * deepMutable must give an independent dictionary without non-finite numbers, and migrateBrand
 * must change exact old values in place. The last test covers the cleaning of a title into a
 * usable file name.
 */
#include "core/document/design_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "core/document/qt/file_name.h"
#include "tests/support/test_support.h"

namespace zul {
namespace {

namespace fs = std::filesystem;

// Returns the path so that a write can be nested inside the call under test. The stream is a
// temporary, so it is flushed and closed at the end of its statement, before anyone reads the
// file.
fs::path writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
}

// Binary mode keeps line ends and NUL bytes, so the result can be compared with the exact string
// that was written. A file that can't be opened gives an empty string.
std::string fileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(LoadDesign, ReadsTheTopLevelDictionary) {
    test::TempDir dir;
    const auto design = loadDesign(writeFile(dir.path() / "a.zul", R"({"name": "X", "slots": [{"key": "GATE"}]})"));
    ASSERT_TRUE(design);
    EXPECT_EQ((*design)["slots"][0]["key"], "GATE");
    const auto empty = loadDesign(writeFile(dir.path() / "e.zul", "{}"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->is_object());
    EXPECT_TRUE(empty->empty());
}

// Every refused file is left byte for byte and time for time as it was.
TEST(LoadDesign, RefusesWhatIsNoDesignAndTouchesNothing) {
    test::TempDir dir;
    // The brackets balance and the text is wrapped in a dictionary below, so the nesting depth is
    // what is left to refuse it for.
    const std::string deep = std::string(10000, '[') + std::string(10000, ']');
    // The binary entry passes its length of 10 because its bytes include NULs, where a plain
    // literal would be cut short.
    const std::pair<const char*, std::string> bad[] = {
        {"array", "[{\"name\": \"X\"}]"},
        {"number", "42"},
        {"string", "\"design\""},
        {"not json", "name = X"},
        {"cut short", "{\"slots\": [{\"key\": \"GATE\""},
        {"empty", ""},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0", 10)},
        {"deep", "{\"a\": " + deep + "}"},
        {"trailing garbage", "{} {}"},
    };
    for (const auto& [name, bytes] : bad) {
        const fs::path p = writeFile(dir.path() / (std::string(name) + ".zul"), bytes);
        // Taken after the write, so a later difference could come only from the load.
        const auto before = fs::last_write_time(p);
        EXPECT_FALSE(loadDesign(p)) << name;
        EXPECT_EQ(fileBytes(p), bytes) << name;
        EXPECT_EQ(fs::last_write_time(p), before) << name;
    }
    // Loading must not create the file it fails to find, and a directory is refused like a bad
    // file.
    EXPECT_FALSE(loadDesign(dir.path() / "missing.zul"));
    EXPECT_FALSE(fs::exists(dir.path() / "missing.zul"));
    EXPECT_FALSE(loadDesign(dir.path()));
}

TEST(LoadDesign, RefusesAbsurdlyLargeFilesUnread) {
    test::TempDir dir;
    const fs::path p = dir.path() / "huge.zul";
    writeFile(p, "{}");
    fs::resize_file(p, kMaxDesignFileBytes + 1);  // sparse: costs no disk and no time
    EXPECT_FALSE(loadDesign(p));
    EXPECT_EQ(fs::file_size(p), kMaxDesignFileBytes + 1);
}

// Nothing that is no regular file is read, nor waited on: a pipe without a
// writer, a device that never ends, and links to either.
TEST(LoadDesign, RefusesPipesAndDevicesWithoutWaiting) {
    test::TempDir dir;
    const fs::path pipe = dir.path() / "pipe.zul";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    fs::create_symlink(pipe, dir.path() / "to-pipe.zul");
    fs::create_symlink("/dev/zero", dir.path() / "to-zero.zul");
    fs::create_symlink(dir.path() / "missing.zul", dir.path() / "dangling.zul");
    const fs::path refused[] = {pipe, dir.path() / "to-pipe.zul", "/dev/zero", dir.path() / "to-zero.zul", "/dev/null",
                                dir.path() / "dangling.zul"};
    for (const fs::path& p : refused) {
        EXPECT_FALSE(loadDesign(p)) << p;
        EXPECT_FALSE(readDesignFile(p)) << p;
    }
    // The pipe must still be a pipe, not replaced by a regular file.
    EXPECT_TRUE(fs::is_fifo(pipe));
}

TEST(DeepMutable, IndependentCopyAsSavedAndReloaded) {
    Json src = {{"slots", {{{"key", "GATE"}, {"values", {{"RANGE", 1.5}}}}}}, {"n", 3}};
    Json copy = zul::deepMutable(src);
    EXPECT_EQ(copy, src);
    // One edit adds an element and one changes a nested value, so a copy that shared either level
    // with the source would show up in src.
    copy["slots"].push_back({{"key", "COMP_FET"}});
    copy["slots"][0]["values"]["RANGE"] = 2;
    EXPECT_EQ(src["slots"].size(), 1u);
    EXPECT_EQ(src["slots"][0]["values"]["RANGE"], 1.5);

    // JSON has no form for NaN or infinity. The members holding them must be gone from the copy,
    // not present as null, while their neighbours stay.
    src["bad"] = std::numeric_limits<double>::quiet_NaN();
    src["slots"][0]["values"]["INF"] = std::numeric_limits<double>::infinity();
    const Json clean = zul::deepMutable(src);
    EXPECT_FALSE(clean.contains("bad"));
    EXPECT_FALSE(clean["slots"][0]["values"].contains("INF"));
    EXPECT_EQ(clean["n"], 3);
}

TEST(DeepMutable, AnythingButADictionaryGivesAnEmptyOne) {
    for (const Json& v : {Json(), Json::array({1}), Json(3), Json("x")}) {
        const Json copy = zul::deepMutable(v);
        EXPECT_TRUE(copy.is_object());
        EXPECT_TRUE(copy.empty());
    }
}

// Brand and manufacturer are matched separately: in the second design "Mine" stays although "Zeri"
// beside it becomes "Kvnd".
TEST(MigrateBrand, ExactOldValuesOnly) {
    Json d = {{"brand", "ZU ZUVIDE"}, {"manufacturer", "Abcd"}, {"name", "X"}};
    migrateBrand(d);
    EXPECT_EQ(d, Json({{"brand", "KORVANDE"}, {"manufacturer", "Abcd"}, {"name", "X"}}));

    d = {{"brand", "Mine"}, {"manufacturer", "Zeri"}};
    migrateBrand(d);
    EXPECT_EQ(d, Json({{"brand", "Mine"}, {"manufacturer", "Kvnd"}}));

    // Near misses: other case, a trailing blank, an added digit, a value of the wrong kind, and no
    // keys at all.
    for (Json other : {Json{{"brand", "zu zuvide"}, {"manufacturer", "zeri"}},
                       Json{{"brand", "ZU ZUVIDE "}, {"manufacturer", "Zeri2"}}, Json{{"brand", 5}}, Json::object()}) {
        const Json before = other;
        migrateBrand(other);
        EXPECT_EQ(other, before);
    }
    Json notADesign = Json::array({"ZU ZUVIDE"});
    migrateBrand(notADesign);
    EXPECT_EQ(notADesign, Json::array({"ZU ZUVIDE"}));
}

TEST(SafeFileName, ReplacesRejectedCharactersAndTrims) {
    // Control characters become hyphens before the ends are trimmed, so a leading tab survives as
    // "-tab", while blanks, no-break and em spaces are cut off. A name with nothing left falls
    // back to "MyEffect".
    const std::pair<QString, QString> cases[] = {
        {"MY EFFECT", "MY EFFECT"},
        {"AC/DC: Live", "AC-DC- Live"},
        {"back\\slash", "back-slash"},
        {"two\nlines", "two-lines"},
        {QString("nul") + QChar(u'\0') + "x\x1f", "nul-x-"},
        {"  padded  ", "padded"},
        {QString::fromUtf8("\u00a0no-break\u2003"), "no-break"},
        {"\ttab", "-tab"},
        {"   ", "MyEffect"},
        {"", "MyEffect"},
        {QString(), "MyEffect"},
        {QString::fromUtf8("caf\u00e9 \U0001F3B8"), QString::fromUtf8("caf\u00e9 \U0001F3B8")},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(zul::safeFileName(in), out) << in.toStdString();
}

}  // namespace
}  // namespace zul

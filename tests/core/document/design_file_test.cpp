/*
 * Checks that designs survive a trip through disk and that bad data is stopped in both directions.
 * The tests write with writeDesignFile or designText, read back with readDesignFile or
 * parseDesign, and compare values, bytes and the folder's contents. Failed writes are provoked
 * with a file size limit, and hostile text is given straight to the parser. Numbers that parse but
 * are out of range are then read through dint and dnum, which must clamp them or use the default.
 */
#include "core/document/design_file.h"
#include "core/document/qt/design_write.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>

#include "tests/support/hostile_files.h"
#include "tests/support/test_support.h"

namespace zul {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as "".
std::string fileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(DesignFile, RoundTripKeepsKindsUnknownKeysAndSortsKeys) {
    const Json design = Json::parse(R"({
        "zeta": {"nested": [1, 2.5, true, "x", {"deep": null}]},
        "slots": [{"key": "COMP_FET", "on": true, "values": {"INPUT": -12, "RATIO": 4.0}}],
        "tallRack": true, "rows": 3, "scale": 1.25, "name": "MY EFFECT", "brand": "\u00c9"
    })");
    test::TempDir dir;
    const fs::path file = dir.path() / "design.zul";
    ASSERT_TRUE(writeDesignFile(file, design));
    const std::optional<Json> back = readDesignFile(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, design);
    // Kinds are checked one by one because equal values need not have equal kinds: 4.0 must come
    // back as a float, not as the integer 4.
    EXPECT_TRUE((*back)["tallRack"].is_boolean());
    EXPECT_TRUE((*back)["rows"].is_number_integer());
    EXPECT_TRUE((*back)["slots"][0]["values"]["RATIO"].is_number_float());
    EXPECT_TRUE((*back)["slots"][0]["on"].is_boolean());
    EXPECT_TRUE((*back)["zeta"]["nested"][4]["deep"].is_null());

    const std::string text = fileText(file);
    // The input lists "zeta" first and "brand" last, so this order can only come from sorting.
    EXPECT_LT(text.find("\"brand\""), text.find("\"name\""));
    EXPECT_LT(text.find("\"name\""), text.find("\"rows\""));
    EXPECT_LT(text.find("\"tallRack\""), text.find("\"zeta\""));
    EXPECT_NE(text.find("\n  \""), std::string::npos);  // pretty-printed
    // Writing the re-read design again would change no byte.
    EXPECT_EQ(text, designText(*back));                 // stable text
    // Only the file itself is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// A non-finite member disappears with its key, and in an array only the element goes, so three
// entries become [1, 2]. The stray byte FF turns into U+FFFD, whose UTF-8 form is EF BF BD.
TEST(DesignFile, NonFiniteNumbersAndBadUtf8AreNeverWritten) {
    Json design = Json::object();
    design["nan"] = std::nan("");
    design["inf"] = std::numeric_limits<double>::infinity();
    design["list"] = Json::array({1, -std::numeric_limits<double>::infinity(), 2});
    design["text"] = std::string("ok\xFF");
    design["kept"] = 0.5;
    const std::optional<Json> back = parseDesign(designText(design));
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->contains("nan"));
    EXPECT_FALSE(back->contains("inf"));
    EXPECT_EQ((*back)["list"], Json::array({1, 2}));
    EXPECT_EQ((*back)["text"], "ok\xEF\xBF\xBD");
    EXPECT_EQ((*back)["kept"], 0.5);
}

TEST(DesignFile, FailedWriteLeavesTheOldFileIntact) {
    test::TempDir dir;
    const fs::path file = dir.path() / "autosave.zul";
    const Json old = {{"name", "OLD"}};
    ASSERT_TRUE(writeDesignFile(file, old));
    const std::string before = fileText(file);

    // Every write beyond 4 KiB fails (EFBIG) as on a full disk, which holds
    // even for root. A design of a few KiB, the most common size, fits a write
    // buffer: its failure shows only when the buffer is flushed.
    for (const std::size_t pad : {std::size_t{6 * 1024}, std::size_t{64 * 1024}}) {
        SCOPED_TRACE(pad);
        const Json big = {{"name", "NEW"}, {"pad", std::string(pad, 'x')}};
        bool written = true;
        {
            // The inner block confines the limit to this one write, so the checks below run
            // without it.
            const test::FileSizeLimit full(4096);
            ASSERT_TRUE(full.active());
            written = writeDesignFile(file, big);
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(fileText(file), before);
        // A count of 1 shows that the failed write left no partial file beside the old one.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    }
    // The missing parent folder is not created; the write fails.
    EXPECT_FALSE(writeDesignFile(dir.path() / "missing-folder" / "x.zul", old));
    EXPECT_FALSE(readDesignFile(dir.path() / "missing.zul"));
    EXPECT_FALSE(readDesignFile(dir.path()));
    EXPECT_FALSE(writeDesignFile(dir.path(), old));  // a folder is never replaced
    EXPECT_TRUE(fs::is_directory(dir.path()));
}

TEST(DesignFile, HostileInputIsRefusedOrReadWithDefaults) {
    // Covers roots that are not objects, cut-off text, NaN and Infinity literals, trailing text, a
    // byte that is not UTF-8, and comments.
    for (const char* text : {"", "not json", "[1, 2]", "\"text\"", "42", "null", "{\"a\": 1", "{\"a\": NaN}",
                             "{\"a\": Infinity}", "{\"a\": 1} trailing", "{\"a\": \"\xFF\"}", "/* c */ {}"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parseDesign(text));
    }
    const std::string deep = std::string(10000, '[') + std::string(10000, ']');
    EXPECT_FALSE(parseDesign("{\"a\": " + deep + "}"));
    // Objects are nested as deeply as the arrays above, so a depth limit that counted arrays alone
    // would fail here.
    std::string deepObjects;
    for (int i = 0; i < 10000; ++i) deepObjects += "{\"k\": ";
    deepObjects += "1" + std::string(10000, '}');
    EXPECT_FALSE(parseDesign(deepObjects));

    // 1e999 overflows a double and the whole design is refused, while 1e308 below still fits and
    // is left for dint to clamp.
    EXPECT_FALSE(parseDesign(R"({"rackU": 1e999})"));
    EXPECT_FALSE(parseDesign(R"({"rackU": -1e999})"));
    const std::optional<Json> huge = parseDesign(
        R"({"rackU": 1e308, "rows": -1e308, "knobSize": 123456789012345678901234567890, "scale": "NaN", "ok": 1})");
    ASSERT_TRUE(huge);
    // The arguments after the key are default, lowest and highest: 1e308 gives the highest, 400,
    // not the default 120. Without bounds, "rows" stops at the smallest int.
    EXPECT_EQ(dint(*huge, "rackU", 120, 60, 400), 400);
    EXPECT_EQ(dint(*huge, "rows", 3), std::numeric_limits<int>::min());
    EXPECT_EQ(dint(*huge, "knobSize", 1, 0, 2), 2);
    // "NaN" in quotes is a string, not a number, so the default is returned.
    EXPECT_EQ(dnum(*huge, "scale", 1), 1);
    EXPECT_EQ(dint(*huge, "ok", 0), 1);

    // The outer object and kMaxDesignDepth - 1 arrays make exactly kMaxDesignDepth levels, the
    // deepest nesting tested that must still parse.
    const std::string nested =
        "{\"a\": " + std::string(kMaxDesignDepth - 1, '[') + std::string(kMaxDesignDepth - 1, ']') + "}";
    EXPECT_TRUE(parseDesign(nested));
}

}  // namespace
}  // namespace zul

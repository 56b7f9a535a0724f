#include "designer/app/install_migration.h"

#include <gtest/gtest.h>

#include "core/document/design_file.h"
#include "core/document/qt/design_write.h"
#include "designer/app/install_name_clash.h"
#include "platform/bundle/plist.h"
#include "tests/designer/app/file_helpers.h"
#include "tests/support/test_support.h"

namespace zul::designer {
namespace {

namespace fs = std::filesystem;
using zul::Json;
using zul::test::entries;
using zul::test::readFile;
using zul::test::writeFile;

// A home with the LV2 folder and the folder where earlier versions installed.
class Migration : public ::testing::Test {
protected:
    void SetUp() override {
        lv2 = dir.path() / ".lv2";
        earlier = dir.path() / "Library" / "Audio" / "Plug-Ins" / "Components";
        fs::create_directories(lv2);
        fs::create_directories(earlier);
    }

    // A bundle as an earlier version exported it: property list, design and
    // executable; `executable` replaces the library (a script, say).
    fs::path exported(const fs::path& folder, const std::string& name, const char* subtype,
                      const char* executable = nullptr) {
        const fs::path bundle = folder / name;
        fs::create_directories(bundle / "Contents" / "MacOS");
        fs::create_directories(bundle / "Contents" / "Resources");
        const QVariantMap entry{{"type", "aufx"}, {"manufacturer", "Kvnd"}, {"subtype", subtype}};
        EXPECT_TRUE(zul::plist::writeFile(bundle / "Contents" / "Info.plist",
                                          QVariantMap{{"AudioComponents", QVariantList{entry}}}));
        EXPECT_TRUE(zul::writeDesignFile(bundle / "Contents" / "Resources" / "design.json",
                                         Json{{"manufacturer", "Kvnd"}, {"subtype", subtype}, {"name", "X"}}));
        if (executable) {
            writeFile(bundle / "Contents" / "MacOS" / "ZUL", executable);
        } else {
            fs::copy_file(ZUL_FAKE_ZUL, bundle / "Contents" / "MacOS" / "ZUL");
        }
        writeFile(bundle / "manifest.ttl", std::string("# ") + subtype + "\n");
        return bundle;
    }

    // The link an earlier version made for a bundle's codes.
    fs::path linked(const fs::path& bundle, const char* subtype) {
        const fs::path link = lv2 / (std::string("zul-Kvnd-") + subtype + ".lv2");
        fs::create_directory_symlink(bundle, link);
        return link;
    }

    zul::test::TempDir dir;
    fs::path lv2, earlier;
};

// An old bundle and its link become one bundle in the LV2 folder, named after
// the plug-in; the folders earlier versions made are gone when nothing else is in them.
TEST_F(Migration, AnEarlierBundleAndItsLinkBecomeOneBundle) {
    const fs::path old = exported(earlier, "VOCAL CHAIN.component", "Qk7m");
    linked(old, "Qk7m");
    const std::string log = moveEarlierInstalls(lv2, earlier);
    EXPECT_EQ(entries(lv2), std::vector<std::string>{"VOCAL CHAIN.lv2"});
    EXPECT_FALSE(fs::is_symlink(lv2 / "VOCAL CHAIN.lv2"));
    EXPECT_EQ(readFile(lv2 / "VOCAL CHAIN.lv2" / "manifest.ttl"), "# Qk7m\n");
    EXPECT_FALSE(fs::exists(dir.path() / "Library"));
    EXPECT_EQ(log, "• Moved VOCAL CHAIN.component from " + earlier.string() + " to " + (lv2 / "VOCAL CHAIN.lv2").string() +
                       "\n• Removed the link zul-Kvnd-Qk7m.lv2 (" + lv2.string() + ")\n");
    EXPECT_EQ(moveEarlierInstalls(lv2, earlier), "");  // once only

    // The moved plug-in takes part in the clash checks as any installed one.
    const Json other = {{"name", "VOCAL CHAIN"}, {"manufacturer", "Kvnd"}, {"subtype", "Zz9z"},
                        {"slots", Json::array({{{"key", "GATE"}}})}};
    EXPECT_EQ(installNameClash(other, lv2), lv2 / "VOCAL CHAIN.lv2");
}

// Bundles found through their links wherever they lie, and unlinked ones of the
// earlier folder; a taken name gets a number; a plug-in that is installed in the
// LV2 folder already is not installed twice; a link whose bundle is gone goes.
TEST_F(Migration, NamesCodesAndGoneBundles) {
    const fs::path elsewhere = exported(dir.path() / "moved", "VOCAL CHAIN.component", "Aaaa");
    linked(elsewhere, "Aaaa");
    exported(earlier, "BUS.component", "Bbbb");  // never linked
    exported(lv2, "VOCAL CHAIN.lv2", "Cccc");    // another of ours, already here
    const fs::path twice = exported(earlier, "DRUMS.component", "Dddd");
    linked(twice, "Dddd");
    exported(lv2, "DRUMS NOW.lv2", "Dddd");      // this plug-in, exported since
    fs::create_directory_symlink(dir.path() / "gone.component", lv2 / "zul-Kvnd-Gone.lv2");

    moveEarlierInstalls(lv2, earlier);
    EXPECT_EQ(entries(lv2), (std::vector<std::string>{"BUS.lv2", "DRUMS NOW.lv2", "VOCAL CHAIN 2.lv2", "VOCAL CHAIN.lv2"}));
    EXPECT_EQ(readFile(lv2 / "VOCAL CHAIN 2.lv2" / "manifest.ttl"), "# Aaaa\n");
    EXPECT_EQ(readFile(lv2 / "VOCAL CHAIN.lv2" / "manifest.ttl"), "# Cccc\n");
    EXPECT_EQ(readFile(lv2 / "BUS.lv2" / "manifest.ttl"), "# Bbbb\n");
    EXPECT_FALSE(fs::exists(elsewhere));
    EXPECT_EQ(entries(earlier), std::vector<std::string>{"DRUMS.component"});  // left where it was, unlinked
}

// Nothing of another maker's is touched, and a name alone makes nothing ours:
// each of these stays exactly as it was.
TEST_F(Migration, NothingElseIsTouched) {
    const fs::path theirs = dir.path() / "theirs";
    // A folder of another maker under a name of the links' shape.
    writeFile(lv2 / "zul-Kvnd-Qk7m.lv2" / "manifest.ttl", "# theirs\n");
    // Links of that shape to folders that are not this designer's bundles.
    writeFile(theirs / "Plain.component" / "manifest.ttl", "# theirs\n");
    fs::create_directory_symlink(theirs / "Plain.component", lv2 / "zul-Kvnd-Plai.lv2");
    exported(theirs, "Script.component", "Scrp", "#!/bin/sh\necho ZULFactory\n");
    fs::create_directory_symlink(theirs / "Script.component", lv2 / "zul-Kvnd-Scrp.lv2");
    // A link to one of our bundles that is not of the earlier shape.
    fs::create_directory_symlink(exported(theirs, "Mine.lv2", "Mine"), lv2 / "zul-Kvnd-Mine.lv2");
    // Another maker's plug-in, and a folder in the earlier place that is not ours.
    writeFile(lv2 / "reverb.lv2" / "manifest.ttl", "# theirs\n");
    writeFile(earlier / "Other.component" / "Contents" / "Info.plist", "junk");

    const std::vector<std::string> before = entries(lv2);
    EXPECT_EQ(moveEarlierInstalls(lv2, earlier), "");
    EXPECT_EQ(entries(lv2), before);
    for (const char* link : {"zul-Kvnd-Plai.lv2", "zul-Kvnd-Scrp.lv2", "zul-Kvnd-Mine.lv2"})
        EXPECT_TRUE(fs::is_symlink(lv2 / link)) << link;
    EXPECT_EQ(readFile(lv2 / "zul-Kvnd-Qk7m.lv2" / "manifest.ttl"), "# theirs\n");
    EXPECT_EQ(entries(theirs), (std::vector<std::string>{"Mine.lv2", "Plain.component", "Script.component"}));
    EXPECT_EQ(readFile(earlier / "Other.component" / "Contents" / "Info.plist"), "junk");
}

}  // namespace
}  // namespace zul::designer

/*
 * Checks how components are found: four-character codes, the entries in a bundle's Info.plist, and
 * the registry file that maps a component to its bundle. The registry tests build bundles on disk,
 * rescan the folder into a registry file and then look components up in that file, so a lookup
 * shows only what the last rescan wrote. Valid bundles are mixed with ones to be passed over, and
 * a bad entry must not make the whole rescan fail.
 */
#include "platform/bundle/registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/bundle/plist.h"
#include "tests/support/hostile_files.h"
#include "tests/support/test_support.h"

namespace zul::bundle {
namespace {

namespace fs = std::filesystem;

QVariantMap entry(const char* type, const char* subtype, const char* manufacturer) {
    return {{"type", type}, {"subtype", subtype}, {"manufacturer", manufacturer}};
}

// Creates missing parent folders too, so the first bundle also brings the plug-in folder into
// being. It checks with EXPECT because ASSERT cannot be used in a function that returns a value.
fs::path makeBundle(const fs::path& folder, const std::string& name, const QVariantList& components) {
    const fs::path bundle = folder / name;
    fs::create_directories(bundle / "Contents");
    EXPECT_TRUE(plist::writeFile(bundle / "Contents" / "Info.plist", QVariantMap{{"AudioComponents", components}}));
    return bundle;
}

TEST(Component, FourCharCodes) {
    // A space is allowed, a dash is too if it is not first, and "~" (0x7e) is the last printable
    // ASCII character.
    for (const char* good : {"Kvnd", "aufx", "Ab2z", "a b ", "x-y~", "9liv", "A/bc"}) {
        EXPECT_TRUE(isFourCharCode(good)) << good;
    }
    // The 0x7f literal is split because a hex escape takes in all hex digits that follow, here
    // "abc". The last code looks four characters long but has five bytes in UTF-8.
    for (const char* bad : {"", "abc", "abcde", "-abc", "ab\tc", "ab\nc",
                            "\x7f"
                            "abc",
                            "caf\xc3\xa9"}) {
        EXPECT_FALSE(isFourCharCode(bad)) << bad;
    }
    // The length is passed because a C string would end at the zero byte and be refused merely for
    // being two characters long.
    EXPECT_FALSE(isFourCharCode(std::string_view("ab\0c", 4)));
}

TEST(Component, EntriesOfABundle) {
    test::TempDir dir;
    const auto bundle = makeBundle(dir.path(), "A.component", {entry("aufx", "Qk7m", "Kvnd"), QString("junk")});
    const auto info = bundleInfo(bundle);
    ASSERT_TRUE(info.has_value());
    const QVariantList entries = audioComponents(*info);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(componentId(entries[0]), (ComponentId{"aufx", "Qk7m", "Kvnd"}));
    // An entry that is no dictionary keeps its place in the list and yields an empty id, so
    // callers have to expect empty ids.
    EXPECT_EQ(componentId(entries[1]), ComponentId{});
    EXPECT_TRUE(audioComponents(QVariantMap{{"AudioComponents", QString("x")}}).isEmpty());

    fs::create_directories(dir.path() / "B.component" / "Contents");
    std::ofstream(dir.path() / "B.component" / "Contents" / "Info.plist") << "not xml";
    EXPECT_FALSE(bundleInfo(dir.path() / "B.component").has_value());
    EXPECT_FALSE(bundleInfo(dir.path() / "missing.component").has_value());
}

TEST(Registry, RescanFindsEveryValidComponentOfTheFolder) {
    test::TempDir dir;
    const fs::path folder = dir.path() / "Components";
    // The cache folder does not exist yet, so the rescan has to create it.
    const fs::path registry = dir.path() / "cache" / "components.plist";
    const auto a = makeBundle(folder, "A.component", {entry("aufx", "Aaaa", "Kvnd"), entry("aufx", "Bbbb", "Kvnd")});
    makeBundle(folder, ".Hidden.component", {entry("aufx", "Hhhh", "Kvnd")});
    makeBundle(folder, "Other.vst", {entry("aufx", "Vvvv", "Kvnd")});
    const auto lv2 = makeBundle(folder, "L.lv2", {entry("aufx", "Llll", "Kvnd")});
    makeBundle(folder, "Bad.component", {entry("aufx", "-bad", "Kvnd"), entry("aufx", "Cc", "Kvnd")});
    // A bundle without an Info.plist is passed over and does not fail the rescan.
    fs::create_directories(folder / "Empty.component");

    ASSERT_TRUE(rescanComponents(folder, registry));
    // Both components of one bundle lead to the same path, so the registry holds an entry for each
    // component, not for each bundle.
    EXPECT_EQ(findComponent({"aufx", "Aaaa", "Kvnd"}, registry), a);
    EXPECT_EQ(findComponent({"aufx", "Bbbb", "Kvnd"}, registry), a);
    EXPECT_EQ(findComponent({"aufx", "Llll", "Kvnd"}, registry), lv2);
    EXPECT_FALSE(findComponent({"aufx", "Hhhh", "Kvnd"}, registry));
    EXPECT_FALSE(findComponent({"aufx", "Vvvv", "Kvnd"}, registry));
    EXPECT_FALSE(findComponent({"aufx", "-bad", "Kvnd"}, registry));
    // One differing letter in the manufacturer, or another type on the next line, is enough to
    // miss: all three parts must match.
    EXPECT_FALSE(findComponent({"aufx", "Aaaa", "Kvne"}, registry));
    EXPECT_FALSE(findComponent({"aumu", "Aaaa", "Kvnd"}, registry));

    // A later rescan forgets a bundle that is gone.
    fs::remove_all(a);
    ASSERT_TRUE(rescanComponents(folder, registry));
    EXPECT_FALSE(findComponent({"aufx", "Aaaa", "Kvnd"}, registry));
    // A plug-in folder that does not exist is not an error.
    ASSERT_TRUE(rescanComponents(dir.path() / "missing-folder", registry));
    EXPECT_FALSE(findComponent({"aufx", "Bbbb", "Kvnd"}, registry));
}

// Foreign entries of the plug-in folder: a property list that is a pipe, one
// that leads to an endless device, bundles whose list lies outside them. The
// rescan passes over them without waiting or reading without end.
TEST(Registry, RescanPassesOverHostileEntries) {
    test::TempDir dir;
    const fs::path folder = dir.path() / "Components";
    const fs::path registry = dir.path() / "cache" / "components.plist";
    const auto good = makeBundle(folder, "Good.component", {entry("aufx", "Good", "Kvnd")});
    // Lies beside the scanned folder, so its component can get into the registry only if a link is
    // followed.
    const auto outside = makeBundle(dir.path(), "Outside.component", {entry("aufx", "Outs", "Kvnd")});
    // The pipe offers a valid list, so reading it would register "Pipe" and be noticed below.
    const QByteArray xml = plist::toXml(QVariantMap{{"AudioComponents", QVariantList{entry("aufx", "Pipe", "Kvnd")}}});

    fs::create_directories(folder / "Pipe.component" / "Contents");
    const test::FifoWriter pipe(folder / "Pipe.component" / "Contents" / "Info.plist", xml.toStdString());
    ASSERT_TRUE(pipe.made());
    fs::create_directories(folder / "Zero.component" / "Contents");
    fs::create_symlink("/dev/zero", folder / "Zero.component" / "Contents" / "Info.plist");
    fs::create_directories(folder / "Linked.component");
    // The next links cover each level at which a bundle can lead elsewhere: its Contents folder,
    // the bundle itself, and the property list file.
    fs::create_symlink(outside / "Contents", folder / "Linked.component" / "Contents");
    fs::create_symlink(outside, folder / "Alias.component");
    fs::create_directories(folder / "File.component" / "Contents");
    fs::create_symlink(outside / "Contents" / "Info.plist", folder / "File.component" / "Contents" / "Info.plist");

    ASSERT_TRUE(rescanComponents(folder, registry));
    EXPECT_EQ(findComponent({"aufx", "Good", "Kvnd"}, registry), good);
    EXPECT_FALSE(findComponent({"aufx", "Pipe", "Kvnd"}, registry));
    EXPECT_FALSE(findComponent({"aufx", "Outs", "Kvnd"}, registry));
    for (const char* name : {"Zero.component", "Linked.component", "Alias.component", "File.component"}) {
        EXPECT_FALSE(bundleInfo(folder / name).has_value()) << name;
    }
    // Read by its real path the same bundle is valid, so the links are what made the others fail.
    EXPECT_TRUE(bundleInfo(outside).has_value());

    // A registry that someone replaced with a link to an endless device.
    fs::remove(registry);
    // The registry had to be removed first, since a link cannot be created over an existing path.
    // The lookup must then end with nothing found, although "Good" was there a moment ago.
    fs::create_symlink("/dev/zero", registry);
    EXPECT_FALSE(findComponent({"aufx", "Good", "Kvnd"}, registry));
}

// A bundle's path is found again byte for byte, whatever its bytes: one that
// is not UTF-8, and one holding U+FFFE, which a property list's text cannot.
TEST(Registry, PathsComeBackByteForByte) {
    test::TempDir dir;
    const fs::path registry = dir.path() / "components.plist";
    // The byte E9 alone is not valid UTF-8, while EF BF BE is valid UTF-8 for U+FFFE, which XML
    // forbids. The literal is split so that "b" is not read as part of the hex escape.
    for (const char* name : {"caf\xE9", "a\xEF\xBF\xBE" "b", "plain"}) {
        SCOPED_TRACE(name);
        // The scanned folder itself has a name starting with a dot, which must not matter: hidden
        // names are passed over only among its entries.
        const fs::path folder = dir.path() / name / ".lv2";
        const auto bundle = makeBundle(folder, std::string(name) + ".lv2", {entry("aufx", "Qk7m", "Kvnd")});
        // Each round writes the same registry file with the same component id, so finding the new
        // path also shows that the old entry was replaced.
        ASSERT_TRUE(rescanComponents(folder, registry));
        const auto found = findComponent({"aufx", "Qk7m", "Kvnd"}, registry);
        ASSERT_TRUE(found.has_value());
        // Compares the stored bytes themselves, with no path normalisation in between.
        EXPECT_EQ(found->native(), bundle.native());
    }
}

TEST(Registry, LivesInTheUsersCacheFolder) {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    // The run has to provide this variable. The assertion stops here because a null pointer must
    // not reach the path constructor below.
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(componentRegistryFile(), fs::path(cache) / "KORVANDE" / "components.plist");
    // A registry file that does not exist simply gives no result.
    EXPECT_FALSE(findComponent({"aufx", "Aaaa", "Kvnd"}, fs::path("/no/such/registry")));
}

}  // namespace
}  // namespace zul::bundle

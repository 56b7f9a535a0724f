#include "platform/bundle/registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/bundle/plist.h"
#include "tests/support/test_support.h"

namespace zul::bundle {
namespace {

namespace fs = std::filesystem;

QVariantMap entry(const char* type, const char* subtype, const char* manufacturer) {
    return {{"type", type}, {"subtype", subtype}, {"manufacturer", manufacturer}};
}

fs::path makeBundle(const fs::path& folder, const std::string& name, const QVariantList& components) {
    const fs::path bundle = folder / name;
    fs::create_directories(bundle / "Contents");
    EXPECT_TRUE(plist::writeFile(bundle / "Contents" / "Info.plist", QVariantMap{{"AudioComponents", components}}));
    return bundle;
}

TEST(Component, FourCharCodes) {
    for (const char* good : {"Kvnd", "aufx", "Ab2z", "a b ", "x-y~", "9liv", "A/bc"}) {
        EXPECT_TRUE(isFourCharCode(good)) << good;
    }
    for (const char* bad : {"", "abc", "abcde", "-abc", "ab\tc", "ab\nc",
                            "\x7f"
                            "abc",
                            "caf\xc3\xa9"}) {
        EXPECT_FALSE(isFourCharCode(bad)) << bad;
    }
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
    const fs::path registry = dir.path() / "cache" / "components.plist";
    const auto a = makeBundle(folder, "A.component", {entry("aufx", "Aaaa", "Kvnd"), entry("aufx", "Bbbb", "Kvnd")});
    makeBundle(folder, ".Hidden.component", {entry("aufx", "Hhhh", "Kvnd")});
    makeBundle(folder, "Other.vst", {entry("aufx", "Vvvv", "Kvnd")});
    makeBundle(folder, "Bad.component", {entry("aufx", "-bad", "Kvnd"), entry("aufx", "Cc", "Kvnd")});
    fs::create_directories(folder / "Empty.component");

    ASSERT_TRUE(rescanComponents(folder, registry));
    EXPECT_EQ(findComponent({"aufx", "Aaaa", "Kvnd"}, registry), a);
    EXPECT_EQ(findComponent({"aufx", "Bbbb", "Kvnd"}, registry), a);
    EXPECT_FALSE(findComponent({"aufx", "Hhhh", "Kvnd"}, registry));
    EXPECT_FALSE(findComponent({"aufx", "Vvvv", "Kvnd"}, registry));
    EXPECT_FALSE(findComponent({"aufx", "-bad", "Kvnd"}, registry));
    EXPECT_FALSE(findComponent({"aufx", "Aaaa", "Kvne"}, registry));
    EXPECT_FALSE(findComponent({"aumu", "Aaaa", "Kvnd"}, registry));

    // A later rescan forgets a bundle that is gone.
    fs::remove_all(a);
    ASSERT_TRUE(rescanComponents(folder, registry));
    EXPECT_FALSE(findComponent({"aufx", "Aaaa", "Kvnd"}, registry));
    ASSERT_TRUE(rescanComponents(dir.path() / "missing-folder", registry));
    EXPECT_FALSE(findComponent({"aufx", "Bbbb", "Kvnd"}, registry));
}

TEST(Registry, LivesInTheUsersCacheFolder) {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(componentRegistryFile(), fs::path(cache) / "KORVANDE" / "components.plist");
    EXPECT_FALSE(findComponent({"aufx", "Aaaa", "Kvnd"}, fs::path("/no/such/registry")));
}

}  // namespace
}  // namespace zul::bundle

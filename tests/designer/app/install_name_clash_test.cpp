/*
 * Checks which installed bundle, if any, an export of a design would collide with. install() lays
 * out bundles in a temporary folder, design() supplies a design with fixed codes, and
 * installNameClash returns the path of the clashing bundle or nothing. Two things decide the
 * result: whether a bundle is the design's own earlier export, told by its codes and the design
 * file it carries, and whether its file name or component name matches.
 */
#include "designer/app/install_name_clash.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/document/design_file.h"
#include "core/document/qt/design_write.h"
#include "designer/app/export_bundle.h"
#include "platform/bundle/plist.h"
#include "tests/support/test_support.h"

namespace zul::designer {
namespace {

namespace fs = std::filesystem;
using zul::Json;

// A design that was exported before: its codes are fixed.
Json design(const std::string& name) {
    // Bundles installed with subtype "Qk7m" share both codes with this design; the other subtypes
    // used below make a bundle a different plug-in.
    return {{"name", name},       {"brand", "KORVANDE"}, {"manufacturer", "Kvnd"},
            {"subtype", "Qk7m"},  {"version", "1.0.0"},  {"slots", Json::array({{{"key", "COMP_FET"}}})}};
}

// An installed bundle; without a subtype it has no "AudioComponents" entry.
// With one it is a bundle this designer exported (it carries its design)
// unless `foreign`.
void install(const fs::path& folder, const std::string& fileName, const char* subtype = nullptr,
             const char* componentName = "SOMETHING: ELSE", bool foreign = false) {
    const fs::path contents = folder / fileName / "Contents";
    fs::create_directories(contents / "Resources");
    QVariantMap info{{"CFBundleName", "x"}};
    if (subtype) {
        info["AudioComponents"] = QVariantList{QVariantMap{
            {"type", "aufx"}, {"manufacturer", "Kvnd"}, {"subtype", subtype}, {"name", componentName}}};
        // The design file inside is what tells this designer's bundles from another maker's with
        // the same codes, so a foreign bundle goes without it.
        if (!foreign) {
            ASSERT_TRUE(zul::writeDesignFile(contents / "Resources" / "design.json",
                                             Json{{"manufacturer", "Kvnd"}, {"subtype", subtype}}));
        }
    }
    ASSERT_TRUE(zul::plist::writeFile(contents / "Info.plist", info));
}

TEST(InstallNameClash, FindsAnotherPluginOfTheSameName) {
    // Longer than the 255 bytes common file systems allow for one name, so the export has to
    // shorten it; the check below makes sure the shortened name with its extension still fits.
    const std::string longName(300, 'A');
    const std::string cut = fittingFileStem(longName) + ".lv2";  // what the export names it
    ASSERT_LT(cut.size(), 256u);
    struct Case {
        const char* what;
        std::string name;                                   // the design's name
        // A null subtype makes install() leave out the component entry, and the component name is
        // then not read, so it may be null too.
        std::vector<std::tuple<std::string, const char*, const char*>> bundles;  // file, subtype, component name
        std::optional<std::string> clash;                   // file name of the clashing bundle
    };
    // Two names are compared, both ignoring case. The file name is compared with the one the
    // export would write, which ends in .lv2, so a .component bundle can clash only through its
    // component name. That one is compared with brand, colon and name, here "KORVANDE: MY EFFECT".
    // For "A/B: C" the slash and the colon become hyphens in the file name, giving "A-B- C.lv2".
    const Case cases[] = {
        {"file name, ignoring case", "MY EFFECT", {{"my effect.lv2", "Zz9z", "X: Y"}}, "my effect.lv2"},
        {"component name under another file name",
         "MY EFFECT",
         {{"Other.lv2", "Zz9z", "korvande: my effect"}},
         "Other.lv2"},
        {"an earlier version's bundle by its component name", "MY EFFECT",
         {{"MY EFFECT.component", "Zz9z", "KORVANDE: MY EFFECT"}}, "MY EFFECT.component"},
        {"an earlier version's file name is another file", "MY EFFECT", {{"MY EFFECT.component", "Zz9z", "X: Y"}},
         std::nullopt},
        {"a bundle without a component entry clashes by file name", "MY EFFECT",
         {{"MY EFFECT.lv2", nullptr, nullptr}}, "MY EFFECT.lv2"},
        {"its own earlier export never clashes, under any name",
         "MY EFFECT",
         {{"MY EFFECT.lv2", "Qk7m", "KORVANDE: MY EFFECT"}, {"Old Name.component", "Qk7m", "KORVANDE: MY EFFECT"}},
         std::nullopt},
        {"hidden entries are skipped", "MY EFFECT",
         {{".MY EFFECT.lv2", "Zz9z", "KORVANDE: MY EFFECT"}}, std::nullopt},
        {"only the exact extension counts", "MY EFFECT",
         {{"MY EFFECT.LV2", "Zz9z", "KORVANDE: MY EFFECT"}, {"MY EFFECT.vst3", "Zz9z", "KORVANDE: MY EFFECT"}},
         std::nullopt},
        {"the first clash in name order", "MY EFFECT",
         {{"b.lv2", "Zz9z", "KORVANDE: MY EFFECT"}, {"a.lv2", "Yy9y", "KORVANDE: MY EFFECT"}},
         "a.lv2"},
        {"the name is the export's own file name", "A/B: C", {{"A-B- C.lv2", "Zz9z", "X"}},
         "A-B- C.lv2"},
        {"a long name is cut as the export cuts it", longName,
         {{cut, "Zz9z", "X"}}, cut},
        {"nothing installed", "MY EFFECT", {}, std::nullopt},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A new folder for each row, so bundles of one case cannot clash in the next.
        const zul::test::TempDir dir;
        // The folder's own name starts with a dot; only hidden entries inside it are skipped.
        const fs::path folder = dir.path() / ".lv2";
        fs::create_directories(folder);
        for (const auto& [file, subtype, component] : k.bundles) install(folder, file, subtype, component);
        const std::optional<fs::path> clash = installNameClash(design(k.name), folder);
        if (k.clash) {
            // Stops here when nothing was found, since the next line dereferences the result.
            ASSERT_TRUE(clash);
            EXPECT_EQ(*clash, folder / *k.clash);
        } else {
            // The message is evaluated only when the check fails, which is when there is a path to
            // print.
            EXPECT_FALSE(clash) << *clash;
        }
    }
}

// A bundle with the design's codes that another maker made is asked about
// like a name clash, under any name: it is never replaced unasked.
TEST(InstallNameClash, AnotherMakersBundleWithOurCodesClashes) {
    const zul::test::TempDir dir;
    // Neither the file name nor the component name matches the design, so the codes alone must
    // cause the clash.
    install(dir.path(), "Unrelated.lv2", "Qk7m", "OTHER: THING", true);
    EXPECT_EQ(installNameClash(design("MY EFFECT"), dir.path()), dir.path() / "Unrelated.lv2");
}

// In the LV2 folder another maker's plug-in is a plain LV2 bundle (no
// property list): it clashes under the export's file name only.
TEST(InstallNameClash, AnotherMakersLv2BundleClashesByItsFileName) {
    const zul::test::TempDir dir;
    // The second bundle shows that a missing property list is not a clash in itself; only the file
    // name counts.
    for (const char* name : {"MY EFFECT.lv2", "other.lv2"}) {
        fs::create_directories(dir.path() / name);
        std::ofstream(dir.path() / name / "manifest.ttl") << "# theirs\n";
    }
    EXPECT_EQ(installNameClash(design("MY EFFECT"), dir.path()), dir.path() / "MY EFFECT.lv2");
    EXPECT_FALSE(installNameClash(design("ANOTHER"), dir.path()));
}

TEST(InstallNameClash, AFolderThatCannotBeListedHasNoClash) {
    const zul::test::TempDir dir;
    // A missing folder and a plain file in its place both give an empty result instead of an
    // exception.
    EXPECT_FALSE(installNameClash(design("MY EFFECT"), dir.path() / "missing"));
    std::ofstream(dir.path() / "file") << "not a folder";
    EXPECT_FALSE(installNameClash(design("MY EFFECT"), dir.path() / "file"));
}

TEST(InstallNameClash, ADesignNeverExportedClashesWithEveryBundleOfItsName) {
    const zul::test::TempDir dir;
    install(dir.path(), "MY EFFECT.lv2", "Qk7m", "KORVANDE: MY EFFECT");
    // Without a stored subtype the design cannot claim the installed bundle as its own export, so
    // the same bundle that is no clash for design("MY EFFECT") is one here.
    Json fresh = {{"name", "MY EFFECT"}, {"slots", Json::array({{{"key", "COMP_FET"}}})}};
    EXPECT_EQ(installNameClash(fresh, dir.path()), dir.path() / "MY EFFECT.lv2");
    EXPECT_FALSE(fresh.contains("subtype"));  // the design itself is not completed
}

}  // namespace
}  // namespace zul::designer

/*
 * Signs a small bundle folder on disk and checks what is reported once something in it has
 * changed. The fixture signs a fresh bundle before each test, the test alters files, folders or
 * links, and signatureProblems then returns one line of text per difference, with an empty list
 * meaning that the bundle matches its manifest. bundleManifest opens the stored data directly
 * where a test needs the hashes or link targets themselves. Signing again takes the present
 * contents as the new reference.
 */
#include "platform/bundle/signature.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/test_support.h"

namespace zul::bundle {
namespace {

namespace fs = std::filesystem;
using Problems = std::vector<std::string>;

class SignatureTest : public ::testing::Test {
protected:
    // The temporary streams close at the end of their statements, so the contents are on disk
    // before signBundle reads them. The link also has to exist before signing, or it would later
    // count as added.
    void SetUp() override {
        bundle = dir.path() / "X.component";
        fs::create_directories(bundle / "Contents" / "MacOS");
        fs::create_directories(bundle / "Contents" / "Resources");
        std::ofstream(bundle / "Contents" / "Info.plist") << "info";
        std::ofstream(bundle / "Contents" / "MacOS" / "ZUL") << "binary";
        std::ofstream(bundle / "Contents" / "Resources" / "design.json") << "{}";
        // The target is relative to the folder that holds the link, so it reaches
        // Contents/MacOS/ZUL.
        fs::create_symlink("MacOS/ZUL", bundle / "Contents" / "Current");
        std::string error;
        ASSERT_TRUE(signBundle(bundle, &error)) << error;
    }

    test::TempDir dir;
    fs::path bundle;
};

TEST_F(SignatureTest, ManifestHoldsTheHashOfEveryFile) {
    const auto manifest = bundleManifest(bundle);
    ASSERT_TRUE(manifest.has_value());
    const QVariantMap files = manifest->value("files").toMap();
    // A QVariantMap keeps its keys sorted, so this list does not depend on the order in which the
    // folders are walked. Current is absent here because links are kept in a map of their own.
    EXPECT_EQ(files.keys(),
              (QStringList{"Contents/Info.plist", "Contents/MacOS/ZUL", "Contents/Resources/design.json"}));
    EXPECT_EQ(files["Contents/Info.plist"].toByteArray().toHex(),
              "06271baf49532c879aa3c58b48671884bcc858f09197412d682750496c33e1e1");  // SHA-256 of "info"
    EXPECT_EQ(manifest->value("symlinks").toMap().value("Contents/Current").toString(), "MacOS/ZUL");
    EXPECT_TRUE(fs::is_regular_file(signatureFile(bundle)));
    EXPECT_EQ(signatureProblems(bundle), Problems{});
}

TEST_F(SignatureTest, EveryChangeToTheBundleIsNamed) {
    std::ofstream(bundle / "Contents" / "MacOS" / "ZUL", std::ios::app) << "!";
    std::ofstream(bundle / "Contents" / "Resources" / "extra") << "x";
    fs::remove(bundle / "Contents" / "Resources" / "design.json");
    fs::remove(bundle / "Contents" / "Current");
    fs::create_symlink("Info.plist", bundle / "Contents" / "Current");
    const Problems problems = signatureProblems(bundle);
    // Whole vectors are compared, so the order counts: the files come first in path order, then
    // the link. A link with a new target gives one "modified" line, not a "missing" and an "added"
    // one.
    EXPECT_EQ(problems, (Problems{"modified: Contents/MacOS/ZUL", "missing: Contents/Resources/design.json",
                                  "added: Contents/Resources/extra", "modified: Contents/Current"}));
    ASSERT_TRUE(signBundle(bundle));  // signing again replaces the manifest
    EXPECT_EQ(signatureProblems(bundle), Problems{});
}

TEST_F(SignatureTest, TheSignatureFolderIsOutsideTheManifest) {
    std::ofstream(signatureFolder(bundle) / "other") << "x";
    EXPECT_EQ(signatureProblems(bundle), Problems{});
    EXPECT_FALSE(bundleManifest(bundle)->value("files").toMap().contains("Contents/_CodeSignature/CodeResources"));
}

TEST_F(SignatureTest, MissingOrForeignSignatureFails) {
    // Opening the stream truncates the manifest. Unreadable and absent signatures give the same
    // single line, and no files are listed.
    std::ofstream(signatureFile(bundle)) << "garbage";
    EXPECT_EQ(signatureProblems(bundle), Problems{"no readable signature"});
    fs::remove_all(signatureFolder(bundle));
    EXPECT_EQ(signatureProblems(bundle), Problems{"no readable signature"});
    std::string error;
    EXPECT_FALSE(signBundle(dir.path() / "missing.component", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(bundleManifest(bundle / "Contents" / "Info.plist").has_value());  // no folder
}

// A link is signed as its text, so whatever it reaches must be signed under its
// own name: inside the bundle, outside the signature folder, reached only
// through places inside.
TEST_F(SignatureTest, LinksThatLeadOutOfTheBundleAreRefused) {
    fs::create_directories(dir.path() / "outside");
    std::ofstream(dir.path() / "outside" / "ZUL") << "other code";
    fs::create_symlink("..", bundle / "Contents" / "Up");  // the bundle itself
    fs::create_symlink("Up/Contents/MacOS/ZUL", bundle / "Contents" / "Exe");
    fs::create_symlink("missing", bundle / "Contents" / "Dangling");
    std::string error;
    ASSERT_TRUE(signBundle(bundle, &error)) << error;
    EXPECT_EQ(signatureProblems(bundle), Problems{});

    // Links put into Contents; each case holds one that leads out.
    using Links = std::vector<std::pair<std::string, fs::path>>;
    // Targets are resolved from Contents. In "Up/../outside" the link Up is followed first to the
    // bundle, whose parent is the temporary folder; shortening the text alone would wrongly give
    // Contents/outside.
    const Links cases[] = {
        {{"Code", dir.path() / "outside"}},                   // absolute
        {{"Code", "../../outside"}},                          // relative
        {{"Code", "Up/../outside"}},                          // out through a link inside
        {{"Code", "Up/../X.component/Contents/MacOS"}},       // out and back: what it passes may change
        {{"Code", "_CodeSignature/CodeResources"}},           // the one folder that is not signed
        {{"Code", "Loop"}, {"Loop", "Code"}},                 // never ends
    };
    for (const Links& links : cases) {
        SCOPED_TRACE(links.front().second.string());
        for (const auto& [name, target] : links) fs::create_symlink(target, bundle / "Contents" / name);
        const Problems problems = signatureProblems(bundle);
        // The loop has two links but gives one problem, and either link may be the one named, so
        // the search below accepts both.
        ASSERT_EQ(problems.size(), 1u);
        bool named = false;
        for (const auto& link : links)
            named |= problems[0] == "Contents/" + link.first + ": a symbolic link that leads out of the bundle";
        EXPECT_TRUE(named) << problems[0];
        EXPECT_FALSE(signBundle(bundle, &error));
        EXPECT_NE(error.find(problems[0]), std::string::npos) << error;
        // This removes the link itself and not its target, so the next case starts from the signed
        // bundle. The final check also shows that the refused signings left the earlier signature
        // intact.
        for (const auto& link : links) fs::remove(bundle / "Contents" / link.first);
    }
    EXPECT_EQ(signatureProblems(bundle), Problems{});
}

}  // namespace
}  // namespace zul::bundle

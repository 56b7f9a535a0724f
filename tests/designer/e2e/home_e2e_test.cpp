// Homes whose names the designer must keep as bytes: one with a Latin-1 byte
// (not UTF-8, so Qt cannot name it) and one with U+FFFE (text to Qt, but no
// character a property list may hold). The designer's data, its installed
// plug-in and the validation all stay inside the home, and the export passes.
// An unattended export that fails ends the run with status 1.
#include "tests/designer/e2e/e2e_harness.h"

namespace zul::test::e2e {
namespace {

TEST(HomeE2E, AHomeNamedInAnyBytesKeepsEverythingInside) {
    const std::string leaves[] = {"caf\xE9 home", "a\xEF\xBF\xBE" "b home"};
    const Home homes[] = {Home(leaves[0]), Home(leaves[1])};
    const QStringList keys = args({"-zulRecipe", "0", "-zulExport", "YES", "-zulSnapshot", "s.png"});
    const std::vector<Outcome> runs = runTogether({{homes[0], keys}, {homes[1], keys}}, kExportLimit);
    for (std::size_t i = 0; i < 2; ++i) {
        const std::string& leaf = leaves[i];
        const Home& home = homes[i];
        const Outcome& r = runs[i];
        SCOPED_TRACE(leaf);
        ASSERT_TRUE(r.finished) << r.err;
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(hasLine(r.err, "\u2713 Installed and validated \u2014 open your DAW!")) << r.err;
        EXPECT_TRUE(fs::is_directory(home.plugins() / "VOCAL CHAIN.lv2"));
        EXPECT_TRUE(home.saved().is_object());  // the run's autosave, in the home's data folder
        EXPECT_TRUE(fs::is_regular_file(home.file("s.png")));
        // Nothing was written beside the home under a re-encoded name.
        EXPECT_EQ(zul::test::entries(home.root().parent_path()), std::vector<std::string>{leaf});
    }
}

TEST(HomeE2E, AFailedUnattendedExportEndsTheRunWithStatusOne) {
    const Home home;
    writeFile(home.plugins(), "a file where the plug-in folder should be");
    const Outcome r = home.run(args({"-zulRecipe", "0", "-zulExport", "YES", "-zulSnapshot", "s.png"}), kExportLimit);
    ASSERT_TRUE(r.finished) << r.err;
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_TRUE(hasLine(r.err, "\u2717 Export failed")) << r.err;
}

}  // namespace
}  // namespace zul::test::e2e

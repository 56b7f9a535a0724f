// Installing for LV2 hosts end to end: the designer's automation run exports
// and installs, and Debian's lilv tools find the plug-in through the link in
// the fresh home's ~/.lv2; a second export re-points the link, and a folder
// there that the designer did not make survives both.
#include <QProcess>

#include "designer/app/export_lv2.h"
#include "designer/template/lv2_uri.h"
#include "tests/designer/e2e/e2e_harness.h"

namespace {

using namespace e2e;

// lv2ls run with LV2_PATH set to the home's ~/.lv2 and the system's LV2
// folder (where the class descriptions lie); standard output and error.
std::string lv2ls(const Home& home) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", QString::fromStdString(home.root().string()));
    env.insert("LV2_PATH", QString::fromStdString((home.root() / ".lv2").string()) + ":/usr/lib/lv2");
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start("lv2ls", {});
    if (!process.waitForFinished(30000)) return "lv2ls did not finish";
    return process.readAll().toStdString();
}

TEST(Lv2E2E, InstallLinksIntoTheLv2FolderAndLilvFindsThePlugin) {
    Home home;
    const fs::path lv2 = home.root() / ".lv2";
    fs::create_directories(lv2 / "someone-elses.lv2");
    writeFile(lv2 / "someone-elses.lv2" / "manifest.ttl", "# not ours\n");

    const Outcome r = home.run(args({"-zulRecipe", "0", "-zulExport", "YES", "-zulSnapshot", "f.png"}), kExportLimit);
    ASSERT_TRUE(r.finished) << r.err;
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(hasLine(r.err, "\u2022 Validation (lv2_validate): PASS \u2713")) << r.err;
    EXPECT_TRUE(hasLine(r.err, "\u2022 Validation (lilv load and run): PASS \u2713")) << r.err;

    const Json saved = home.saved();
    const std::string manufacturer = zul::dstr(saved, "manufacturer");
    const std::string subtype = zul::dstr(saved, "subtype");
    const fs::path link = lv2 / app::lv2LinkName(manufacturer, subtype);
    const fs::path bundle = home.components() / "VOCAL CHAIN.component";
    ASSERT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), bundle);

    const std::string uri = zul::plugin::pluginUri(manufacturer, subtype);
    std::string listed = lv2ls(home);
    EXPECT_NE(listed.find(uri), std::string::npos) << listed;
    EXPECT_EQ(listed.find("uplicate"), std::string::npos) << listed;

    // A link left pointing elsewhere is pointed at the bundle again.
    fs::remove(link);
    fs::create_directory_symlink(home.root() / "moved away.component", link);
    const Outcome again = home.run(args({"-zulExport", "YES", "-zulSnapshot", "g.png"}), kExportLimit);
    ASSERT_TRUE(again.finished) << again.err;
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_TRUE(hasLine(again.err, "\u2713 Installed and validated \u2014 open your DAW!")) << again.err;
    EXPECT_EQ(fs::read_symlink(link), bundle);
    listed = lv2ls(home);
    EXPECT_NE(listed.find(uri), std::string::npos) << listed;
    EXPECT_EQ(listed.find("uplicate"), std::string::npos) << listed;

    EXPECT_EQ(readFile(lv2 / "someone-elses.lv2" / "manifest.ttl"), "# not ours\n");
}

}  // namespace

// Installing for LV2 hosts end to end: the designer's automation run exports
// and installs one bundle into the fresh home's ~/.lv2, where Debian's lilv
// tools find the plug-in once. A plug-in an earlier version installed (its
// bundle elsewhere, a link in ~/.lv2) is moved in; another maker's folders
// there, hostile ones included, are never touched and never hold the export.
#include <QProcess>
#include <sys/stat.h>

#include "designer/template/lv2_uri.h"
#include "platform/bundle/file_ops.h"
#include "tests/designer/e2e/e2e_harness.h"

namespace {

using namespace e2e;

// lv2ls run with LV2_PATH set to the home's ~/.lv2 and the system's LV2
// folder (where the class descriptions lie); standard output and error.
std::string lv2ls(const Home& home) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", QString::fromStdString(home.root().string()));
    env.insert("LV2_PATH", QString::fromStdString(home.plugins().string()) + ":/usr/lib/lv2");
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start("lv2ls", {});
    if (!process.waitForFinished(30000)) return "lv2ls did not finish";
    return process.readAll().toStdString();
}

// Exports the first template, or (`again`) the design the last run left, and installs it.
Outcome install(const Home& home, const char* snapshot, bool again = false) {
    QStringList keys = again ? QStringList() : args({"-zulRecipe", "0"});
    keys << "-zulExport" << "YES" << "-zulSnapshot" << snapshot;
    return home.run(keys, kExportLimit);
}

TEST(Lv2E2E, InstallPutsOneBundleWhereHostsLookAndMovesEarlierOnesIn) {
    Home home;
    writeFile(home.plugins() / "someone-elses.lv2" / "manifest.ttl", "# not ours\n");

    // What an earlier version left: the bundle in its own folder, a link in ~/.lv2.
    const Outcome first = install(home, "f.png");
    ASSERT_TRUE(first.finished) << first.err;
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const Json saved = home.saved();
    const std::string manufacturer = zul::dstr(saved, "manufacturer");
    const std::string subtype = zul::dstr(saved, "subtype");
    const fs::path earlier = home.earlierPlugins() / "VOCAL CHAIN.component";
    fs::create_directories(home.earlierPlugins());
    fs::rename(home.plugins() / "VOCAL CHAIN.lv2", earlier);
    const fs::path link = home.plugins() / ("zul-" + manufacturer + "-" + subtype + ".lv2");
    fs::create_directory_symlink(earlier, link);

    const Outcome r = install(home, "g.png", true);
    ASSERT_TRUE(r.finished) << r.err;
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(hasLine(r.err, "\u2022 Moved VOCAL CHAIN.component from " + home.earlierPlugins().string() + " to " +
                                   (home.plugins() / "VOCAL CHAIN.lv2").string()))
        << r.err;
    EXPECT_TRUE(hasLine(r.err, "\u2022 Validation (lv2_validate): PASS \u2713")) << r.err;
    EXPECT_TRUE(hasLine(r.err, "\u2022 Validation (lilv load and run): PASS \u2713")) << r.err;
    EXPECT_TRUE(hasLine(r.err, "\u2713 Installed and validated \u2014 open your DAW!")) << r.err;

    // One bundle named after the plug-in, no link, nothing left where earlier versions kept it.
    EXPECT_EQ(zul::test::entries(home.plugins()), (std::vector<std::string>{"VOCAL CHAIN.lv2", "someone-elses.lv2"}));
    EXPECT_FALSE(fs::is_symlink(home.plugins() / "VOCAL CHAIN.lv2"));
    EXPECT_FALSE(fs::exists(home.root() / "Library"));
    EXPECT_EQ(readFile(home.plugins() / "someone-elses.lv2" / "manifest.ttl"), "# not ours\n");

    const std::string uri = zul::plugin::pluginUri(manufacturer, subtype);
    const std::string listed = lv2ls(home);
    EXPECT_NE(listed.find(uri), std::string::npos) << listed;
    EXPECT_EQ(listed.find("uplicate"), std::string::npos) << listed;
}

// A bundle in ~/.lv2 whose manifest is a pipe nobody writes to, and one whose
// manifest leads to an endless device: the export reads neither (its lilv
// check reads its own bundle alone), ends, and installs and validates.
TEST(Lv2E2E, HostileBundlesInTheLv2FolderDoNotHoldTheExport) {
    Home home;
    fs::create_directories(home.plugins() / "pipe.lv2");
    ASSERT_EQ(::mkfifo((home.plugins() / "pipe.lv2" / "manifest.ttl").c_str(), 0600), 0);
    fs::create_directories(home.plugins() / "zero.lv2");
    fs::create_symlink("/dev/zero", home.plugins() / "zero.lv2" / "manifest.ttl");

    const Outcome r = install(home, "f.png");
    ASSERT_TRUE(r.finished) << r.err;  // it used to wait for ever
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(hasLine(r.err, "\u2713 Installed and validated \u2014 open your DAW!")) << r.err;
    EXPECT_EQ(zul::test::entries(home.plugins()),
              (std::vector<std::string>{"VOCAL CHAIN.lv2", "pipe.lv2", "zero.lv2"}));
    EXPECT_EQ(fs::status(home.plugins() / "pipe.lv2" / "manifest.ttl").type(), fs::file_type::fifo);
    EXPECT_EQ(fs::read_symlink(home.plugins() / "zero.lv2" / "manifest.ttl"), "/dev/zero");
}

}  // namespace

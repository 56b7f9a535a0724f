// Installing for LV2 hosts end to end: the designer's automation run exports
// and installs one bundle into the fresh home's ~/.lv2, where Debian's lilv
// tools find the plug-in once. A plug-in an earlier version installed (its
// bundle elsewhere, a link in ~/.lv2) is moved in; another maker's folders
// there, hostile ones included, are never touched and never hold the export.
#include <QProcess>
#include <sys/stat.h>

#include <functional>
#include <map>
#include <regex>

#include "designer/template/lv2_ports.h"
#include "designer/template/lv2_uri.h"
#include "platform/bundle/file_ops.h"
#include "tests/designer/e2e/e2e_harness.h"

namespace {

using namespace zul::test::e2e;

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

// The installed description's ports, index -> symbol, as a host reads them
// from the Turtle (each port's lv2:index and lv2:symbol).
std::map<int, std::string> installedPorts(const Home& home) {
    const std::string ttl = readFile(home.plugins() / "VOCAL CHAIN.lv2" / "Contents" / "Resources" / "plugin.ttl");
    static const std::regex port(R"re(lv2:index (\d+) ;\s*lv2:symbol "([^"]*)")re");
    std::map<int, std::string> ports;
    for (auto it = std::sregex_iterator(ttl.begin(), ttl.end(), port); it != std::sregex_iterator(); ++it)
        ports[std::stoi((*it)[1].str())] = (*it)[2].str();
    return ports;
}

// The design the designer keeps (its test autosave), changed as a user would
// change it between two exports.
void changeSaved(const Home& home, const std::function<void(Json& slots)>& change) {
    const fs::path file = home.data() / "automation-test.zul";
    Json design = Json::parse(readFile(file));
    change(design["slots"]);
    writeFile(file, design.dump());
}

// A host that holds the plug-in's old description keeps driving its controls
// by port index: after each change of the design (a module renamed, two
// swapped, one removed and another added) the designer's next export keeps
// every index it described before at its old symbol, and the table goes with
// the design the designer keeps and with the bundle, whose DSP reads it.
TEST(Lv2E2E, ReExportsKeepEveryPortAtItsIndex) {
    Home home;
    const Outcome first = install(home, "a.png");
    ASSERT_TRUE(first.finished) << first.err;
    ASSERT_EQ(first.exitCode, 0) << first.err;
    std::map<int, std::string> before = installedPorts(home);
    ASSERT_GT(before.size(), 40u);

    struct Change {
        const char* what;
        std::function<void(Json& slots)> edit;
        bool grows;  // new controls appear
    };
    const Change changes[] = {
        {"a module renamed", [](Json& slots) { slots[1]["title"] = "GRABBER"; }, true},
        {"two modules swapped", [](Json& slots) { std::swap(slots[0], slots[2]); }, false},
        {"one removed, another added",
         [](Json& slots) {
             slots.erase(3);
             slots.push_back({{"key", "REV_HALL"}, {"title", "HALL"}});
         },
         true},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        changeSaved(home, change.edit);
        const Outcome again = install(home, "b.png", true);
        ASSERT_TRUE(again.finished) << again.err;
        EXPECT_EQ(again.exitCode, 0) << again.err;
        EXPECT_TRUE(hasLine(again.err, "\u2022 Validation (lilv load and run): PASS \u2713")) << again.err;
        const std::map<int, std::string> after = installedPorts(home);
        for (const auto& [index, symbol] : before) {
            ASSERT_TRUE(after.contains(index)) << index;
            EXPECT_EQ(after.at(index), symbol) << "port " << index;
        }
        EXPECT_EQ(after.size() > before.size(), change.grows) << before.size() << " -> " << after.size();
        EXPECT_EQ(countLinesStarting(again.err, "\u2022 The plugin's ports changed since its last export"),
                  change.grows ? 1 : 0)
            << again.err;

        // The parameter ports in order are the table the designer keeps and
        // the bundle's design holds (which the DSP and the UI read).
        std::vector<std::string> table;
        for (const auto& [index, symbol] : after)
            if (index >= static_cast<int>(zul::plugin::kFirstParamPort)) table.push_back(symbol);
        EXPECT_EQ(home.saved()[zul::plugin::kPortTableKey].get<std::vector<std::string>>(), table);
        const Json inBundle =
            Json::parse(readFile(home.plugins() / "VOCAL CHAIN.lv2" / "Contents" / "Resources" / "design.json"));
        EXPECT_EQ(inBundle[zul::plugin::kPortTableKey].get<std::vector<std::string>>(), table);
        before = after;
    }
}

// Runs the designer with the keys while ~/.lv2 is a read-only file system:
// in a mount namespace of its own, with the folder bound read-only onto itself.
Outcome runWithReadOnlyPlugins(const Home& home, const QStringList& keys) {
    QProcess process;
    home.start(process, "/usr/bin/unshare",
               QStringList{"-m", "/bin/sh", "-c",
                           "mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" && shift && exec \"$@\"", "sh",
                           QString::fromStdString(home.plugins().string()), ZUL_DESIGNER} +
                   keys);
    process.waitForStarted();
    return Home::outcome(process, process.waitForFinished(kExportLimit));
}

// Whether this machine lets a test mount a folder read-only in a mount
// namespace of its own (it takes root, or the capability).
bool canMountReadOnly(const fs::path& folder) {
    QProcess probe;
    probe.start("/usr/bin/unshare",
                {"-m", "/bin/sh", "-c",
                 "mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" && ! touch \"$1/.probe\" 2>/dev/null",
                 "sh", QString::fromStdString(folder.string())});
    return probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

// An export into a read-only ~/.lv2 fails and says why, whether it would have
// been the plug-in's first or replaced its installed bundle (which then
// stays); the failed first one gives the design no codes.
TEST(Lv2E2E, AReadOnlyPluginFolderFailsTheExportWithItsCause) {
    Home home;
    fs::create_directories(home.plugins());
    if (!canMountReadOnly(home.plugins())) GTEST_SKIP() << "this machine does not let the test mount a folder read-only";
    const std::string cause = "Could not write into " + home.plugins().string() + ": Read-only file system";

    const Outcome first = runWithReadOnlyPlugins(home, args({"-zulRecipe", "0", "-zulExport", "YES", "-zulSnapshot", "a.png"}));
    ASSERT_TRUE(first.finished) << first.err;
    EXPECT_EQ(first.exitCode, 1) << first.err;
    EXPECT_TRUE(hasLine(first.err, cause)) << first.err;
    EXPECT_EQ(first.err.find("File exists"), std::string::npos) << first.err;
    EXPECT_FALSE(home.saved().contains("subtype"));

    const Outcome installed = install(home, "b.png", true);
    ASSERT_TRUE(installed.finished) << installed.err;
    ASSERT_EQ(installed.exitCode, 0) << installed.err;
    const std::string subtype = zul::dstr(home.saved(), "subtype");

    const Outcome again = runWithReadOnlyPlugins(home, args({"-zulExport", "YES", "-zulSnapshot", "c.png"}));
    ASSERT_TRUE(again.finished) << again.err;
    EXPECT_EQ(again.exitCode, 1) << again.err;
    EXPECT_TRUE(hasLine(again.err, cause)) << again.err;
    EXPECT_EQ(again.err.find("File exists"), std::string::npos) << again.err;
    EXPECT_TRUE(fs::is_regular_file(home.plugins() / "VOCAL CHAIN.lv2" / "Contents" / "MacOS" / "ZUL-DSP"));
    EXPECT_EQ(zul::dstr(home.saved(), "subtype"), subtype);
}

}  // namespace

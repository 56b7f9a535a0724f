// Unattended runs that cannot do what they were asked end by themselves, say
// why on standard error and leave with status 1: an export whose name clashes
// with nobody to answer, and a design file that cannot be read. A run playing
// through a sound server that goes away still quits.
#include <unistd.h>

#include "core/document/design_file.h"
#include "core/document/qt/design_write.h"
#include "tests/designer/e2e/e2e_harness.h"
#include "tests/platform/audio/jack_server.h"

namespace zul::test::e2e {
namespace {

TEST(UnattendedE2E, AClashWithNobodyToAnswerCancelsTheExport) {
    Home home;
    // Another plug-in's bundle under the name the template exports as.
    const fs::path theirs = home.plugins() / "VOCAL CHAIN.lv2";
    writeFile(theirs / "theirs.txt", "not ours");
    const Outcome r = home.run(args({"-zulRecipe", "0", "-zulExport", "YES", "-zulSnapshot", "c.png"}));
    ASSERT_TRUE(r.finished) << r.err;  // it used to wait for ever on a question nobody sees
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(countLinesStarting(r.err, "KORVANDE: nobody can answer \u201CA plugin called \u201CVOCAL CHAIN\u201D"), 1)
        << r.err;
    EXPECT_EQ(readFile(theirs / "theirs.txt"), "not ours");
    EXPECT_EQ(zul::test::entries(home.plugins()), std::vector<std::string>{"VOCAL CHAIN.lv2"});
}

TEST(UnattendedE2E, AFileThatCannotBeReadEndsTheRun) {
    Home home;
    writeFile(home.file("broken.zul"), "{\"name\": \"BROKEN\", \"slots\": [");
    for (const char* file : {"missing.zul", "broken.zul"}) {
        SCOPED_TRACE(file);
        const std::string path = home.file(file).string();
        const Outcome r = home.run(args({"-zulOpen", path.c_str(), "-zulExport", "YES", "-zulSnapshot", "s.png"}));
        ASSERT_TRUE(r.finished) << r.err;
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_TRUE(hasLine(r.err, "KORVANDE: could not read the design " + path + "; the run ends here")) << r.err;
        EXPECT_FALSE(fs::exists(home.file("s.png")));
        EXPECT_FALSE(fs::exists(home.plugins()));  // the template was not exported in its place
    }
}

TEST(UnattendedE2E, QuitsWhenTheSoundServerHasGoneAway) {
    if (!zul::test::JackServer::installed()) GTEST_SKIP() << "jackd is not installed";
    zul::test::JackServer server;
    ASSERT_TRUE(server.ready()) << server.name();
    if (!zul::test::defaultOutputIsJack()) GTEST_SKIP() << "the default output is not the JACK server's";

    Home home;
    const fs::path x = home.file("x.zul");
    ASSERT_TRUE(zul::writeDesignFile(x, Json{{"name", "X"}, {"slots", Json::array({{{"key", "GATE"}}})}}));
    QProcess process;
    QProcessEnvironment env = home.environment();
    env.insert("JACK_DEFAULT_SERVER", QString::fromStdString(server.name()));
    env.insert("JACK_NO_START_SERVER", "1");
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(QString::fromStdString(home.root().string()));
    // "zulOpen" alone: the designer stays open, its output running.
    process.start(ZUL_DESIGNER, {"-zulOpen", QString::fromStdString(x.string())});
    ASSERT_TRUE(process.waitForStarted());
    // Playing: the output's ports are connected to the server's playback ports.
    const std::string listPorts =
        "jack_lsp -c -s " + server.name() + " 2>/dev/null | grep -A1 '^PortAudio:out' | grep -q playback";
    bool playing = false;
    for (int i = 0; i < 200 && !playing && process.state() == QProcess::Running; ++i) {
        playing = std::system(listPorts.c_str()) == 0;
        if (!playing) ::usleep(100000);
    }
    ASSERT_TRUE(playing) << "the designer's output never reached the server";
    server.stop();
    ::sleep(1);
    process.terminate();  // quits through the normal road
    const bool finished = process.waitForFinished(kRunLimit);
    if (!finished) process.kill(), process.waitForFinished();
    const std::string err = process.readAllStandardError().toStdString();
    ASSERT_TRUE(finished) << err;  // it used to wait for ever in the output's close
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << err;
    EXPECT_EQ(process.exitCode(), 0) << err;
    EXPECT_TRUE(fs::exists(home.data() / "automation-test.zul"));
}

}  // namespace
}  // namespace zul::test::e2e

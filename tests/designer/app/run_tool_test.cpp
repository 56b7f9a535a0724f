#include "designer/app/run_tool.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/designer/app/file_helpers.h"
#include "tests/support/test_support.h"

namespace app {
namespace {

TEST(RunTool, ReturnsMergedOutputAndStatus) {
    int status = 99;
    EXPECT_EQ(runTool("/bin/sh", {"-c", "echo out; echo err >&2; exit 4"}, &status), "out\nerr\n");
    EXPECT_EQ(status, 4);
    EXPECT_EQ(runTool("/bin/sh", {"-c", "printf 'caf\\303\\251 \\342\\234\\223'"}), "café ✓");
}

// A tool's report may name a path that is not UTF-8: the byte is replaced,
// every line around it kept (the validators' success lines among them).
TEST(RunTool, BytesThatAreNotUtf8AreReplacedAndTheRestKept) {
    int status = 99;
    EXPECT_EQ(runTool("/bin/sh", {"-c", "printf 'ok \\377\\376\\nVALIDATION SUCCEEDED\\n'"}, &status),
              "ok \uFFFD\uFFFD\nVALIDATION SUCCEEDED\n");
    EXPECT_EQ(status, 0);
}

TEST(RunTool, AToolThatCannotStartGivesMinusOneAndWhy) {
    int status = 0;
    const std::string why = runTool("/no/such/tool", {"-v"}, &status);
    EXPECT_EQ(status, -1);
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(runTool("/no/such/tool", {}), why);  // the status is optional
    runTool("", {}, &status);                      // no program at all
    EXPECT_EQ(status, -1);
}

// A tool that hangs (here on a pipe nobody writes to) is stopped at the limit;
// what it printed is kept and a line says why it ended.
TEST(RunTool, AToolThatHangsIsStoppedAtTheLimitWithALine) {
    zul::test::TempDir dir;
    const std::filesystem::path pipe = dir.path() / "manifest.ttl";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::filesystem::path tool = dir.path() / "reader";
    zul::test::writeFile(tool, "#!/bin/sh\necho reading\nexec cat \"$1\"\n");
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
    const ToolRun run = runToolWithin(tool, {pipe.string()}, std::chrono::milliseconds(1000));
    EXPECT_TRUE(run.started);
    EXPECT_TRUE(run.timedOut);
    EXPECT_EQ(run.status, -1);
    EXPECT_EQ(run.output, "reading\nreader did not finish within 1 s and was stopped.");
}

}  // namespace
}  // namespace app

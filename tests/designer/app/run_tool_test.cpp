#include "designer/app/run_tool.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "tests/designer/app/file_helpers.h"
#include "tests/support/test_support.h"

namespace zul::designer {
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

// Whether a process of that number still runs (a zombie has ended); a killed
// one is given up to two seconds to go.
bool alive(pid_t pid) {
    for (int i = 0; i < 200; ++i) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text;
        if (!std::getline(stat, text)) return false;
        const std::size_t close = text.rfind(')');
        if (close == std::string::npos || close + 2 >= text.size()) return false;
        if (text[close + 2] == 'Z' || text[close + 2] == 'X') return false;
        ::usleep(10000);
    }
    return true;
}

// What a tool starts ends with it, whether the tool ends by itself or at the
// limit: a process it detached into a session of its own (outside the
// tool's process group) too, and one whose parent has already gone.
TEST(RunTool, WhatAToolStartedEndsWithIt) {
    struct Case {
        const char* what;
        const char* script;  // prints the pid to look for
        std::chrono::milliseconds limit;
        bool timedOut;
    };
    const Case cases[] = {
        {"detached, the tool ends", "setsid sleep 300 & echo $!; exit 3", std::chrono::seconds(60), false},
        {"detached, its parent gone", "(setsid sleep 300 & echo $!); exit 3", std::chrono::seconds(60), false},
        {"detached, the tool hangs", "setsid sleep 300 & echo $!; exec sleep 300", std::chrono::milliseconds(500), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun run = runToolWithin("/bin/sh", {"-c", c.script}, c.limit);
        EXPECT_EQ(run.timedOut, c.timedOut);
        EXPECT_EQ(run.status, c.timedOut ? -1 : 3);
        ASSERT_FALSE(run.output.empty());
        const pid_t detached = static_cast<pid_t>(std::stol(run.output));
        EXPECT_FALSE(alive(detached)) << "the detached process outlived the tool";
    }
}

}  // namespace
}  // namespace zul::designer

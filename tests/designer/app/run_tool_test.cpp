#include "designer/app/run_tool.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(RunTool, ReturnsMergedOutputAndStatus) {
    int status = 99;
    EXPECT_EQ(runTool("/bin/sh", {"-c", "echo out; echo err >&2; exit 4"}, &status), "out\nerr\n");
    EXPECT_EQ(status, 4);
    EXPECT_EQ(runTool("/bin/sh", {"-c", "printf 'caf\\303\\251 \\342\\234\\223'"}), "café ✓");
}

TEST(RunTool, OutputThatIsNotUtf8ReadsAsEmpty) {
    int status = 99;
    EXPECT_EQ(runTool("/bin/sh", {"-c", "printf 'ok \\377\\376'"}, &status), "");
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

}  // namespace
}  // namespace app

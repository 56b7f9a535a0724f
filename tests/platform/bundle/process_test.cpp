#include "platform/bundle/process.h"

#include <gtest/gtest.h>

#include <thread>

namespace zul::bundle {
namespace {

// Runs on a thread of its own, as the export does.
ProcessResult runOnThread(const QString& program, const QStringList& arguments) {
    ProcessResult result;
    std::thread([&] { result = runProcess(program, arguments); }).join();
    return result;
}

TEST(Process, BothChannelsArriveInOneStreamInOrder) {
    const auto result = runOnThread("/bin/sh", {"-c", "echo one; echo two >&2; echo three; exit 3"});
    EXPECT_TRUE(result.started);
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.output, QByteArray("one\ntwo\nthree\n"));
}

TEST(Process, ArgumentsReachTheProgramUnchanged) {
    const auto result = runOnThread("/bin/printf", {"[%s]", "a b", "$HOME", ";rm -rf x", ""});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, QByteArray("[a b][$HOME][;rm -rf x][]"));
}

TEST(Process, AProgramThatCannotStartReportsWhy) {
    const auto result = runOnThread("/no/such/tool", {"-v"});
    EXPECT_FALSE(result.started);
    EXPECT_EQ(result.status, -1);
    EXPECT_FALSE(result.startError.isEmpty());
}

TEST(Process, EndedBySignalIsNotSuccess) {
    const auto result = runOnThread("/bin/sh", {"-c", "echo before; kill -9 $$"});
    EXPECT_TRUE(result.started);
    EXPECT_EQ(result.status, -1);
    EXPECT_EQ(result.output, QByteArray("before\n"));
}

}  // namespace
}  // namespace zul::bundle

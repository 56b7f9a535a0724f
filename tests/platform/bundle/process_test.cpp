#include "platform/bundle/process.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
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

// Whether a process of that number still runs (a zombie has ended). A killed
// process may take a moment to go: it is given up to two seconds.
bool alive(pid_t pid) {
    for (int i = 0; i < 200; ++i) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text;
        if (!std::getline(stat, text)) return false;
        const std::size_t close = text.rfind(')');
        if (close == std::string::npos || close + 2 >= text.size()) return false;
        const char state = text[close + 2];
        if (state == 'Z' || state == 'X') return false;
        ::usleep(10000);
    }
    return true;
}

// A program that hangs, and what it started, end at the limit: the result
// comes about when the limit is up, says so, and keeps what was printed.
TEST(Process, AHangingProgramAndWhatItStartedEndAtTheLimit) {
    using namespace std::chrono;
    const auto start = steady_clock::now();
    const ProcessResult result =
        runProgram("/bin/sh", {"-c", "sleep 300 & echo $!; exec sleep 300"}, milliseconds(1000));
    const auto took = steady_clock::now() - start;
    EXPECT_TRUE(result.started);
    EXPECT_TRUE(result.timedOut);
    EXPECT_EQ(result.status, -1);
    EXPECT_GE(took, milliseconds(1000));
    EXPECT_LT(took, seconds(5));
    ASSERT_FALSE(result.output.isEmpty());
    const pid_t background = static_cast<pid_t>(std::stol(result.output.toStdString()));
    EXPECT_FALSE(alive(background)) << "the program's own child outlived it";
}

// A program that ends but leaves a process behind holding the output open is
// not waited for, and what it left is ended with it.
TEST(Process, WhatAProgramLeavesRunningEndsWithIt) {
    const ProcessResult result = runProgram("/bin/sh", {"-c", "sleep 300 & echo $!; exit 5"}, std::chrono::seconds(60));
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, 5);
    EXPECT_FALSE(alive(static_cast<pid_t>(std::stol(result.output.toStdString()))));
}

// Bytes that are not UTF-8 reach the program unchanged; its input is empty;
// a program that writes without end is held to the last bytes it wrote.
TEST(Process, BytesInEmptyInputAndBoundedOutput) {
    const ProcessResult bytes = runProgram("/bin/printf", {"[%s]", "caf\xE9 \xEF\xBF\xBE"});
    EXPECT_EQ(bytes.output, QByteArray("[caf\xE9 \xEF\xBF\xBE]"));
    const ProcessResult input = runProgram("/bin/cat", {}, std::chrono::seconds(60));
    EXPECT_FALSE(input.timedOut);
    EXPECT_EQ(input.status, 0);
    EXPECT_TRUE(input.output.isEmpty());
    const ProcessResult endless = runProgram("/bin/sh", {"-c", "head -c 20000000 /dev/zero; echo END"});
    EXPECT_EQ(endless.status, 0);
    EXPECT_LE(endless.output.size(), 2 * kMaxOutputBytes);
    EXPECT_TRUE(endless.output.endsWith("END\n"));
}

// Once the program quits, nothing more starts, and what runs is ended.
TEST(Process, NothingRunsAfterEndingRunningPrograms) {
    // A process of its own: the refusal lasts for the rest of the process.
    const ChildEnd end = runForked(
        [] {
            ProcessResult running;
            std::thread waiting([&] { running = runProgram("/bin/sleep", {"300"}); });
            ::usleep(100000);  // the sleep has started by now, or starts after the end and is refused
            endRunningPrograms();
            waiting.join();
            const ProcessResult later = runProgram("/bin/true", {});
            return running.status == -1 && !later.started ? 0 : 1;
        },
        std::chrono::seconds(60));
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.status, 0);
}

// Code run in a forked child: its status, its crash and its hang are told
// apart, and this process goes on.
TEST(Process, AForkedChildsEndIsTold) {
    using namespace std::chrono;
    const ChildEnd ok = runForked([] { return 3; }, seconds(60));
    EXPECT_TRUE(ok.exited);
    EXPECT_EQ(ok.status, 3);
    const ChildEnd crash = runForked(
        [] {
            std::raise(SIGBUS);
            return 0;
        },
        seconds(60));
    EXPECT_FALSE(crash.exited);
    EXPECT_EQ(crash.signal, SIGBUS);
    const auto start = steady_clock::now();
    const ChildEnd hang = runForked(
        [] {
            while (true) ::pause();
            return 0;
        },
        milliseconds(200));
    EXPECT_TRUE(hang.timedOut);
    EXPECT_FALSE(hang.exited);
    EXPECT_LT(steady_clock::now() - start, seconds(5));
}

}  // namespace
}  // namespace zul::bundle

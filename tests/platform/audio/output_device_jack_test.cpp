// The output on a sound server that goes away: a JACK server of the test's
// own is stopped under a running stream, and between the stream's open and
// its start. The loss under a running stream shows in lost(), and close()
// returns (it used to wait for ever in the audio library's stream stop, or
// end the process on a failed check in its stream clean-up).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "platform/audio/output_device.h"
#include "tests/platform/audio/jack_server.h"

namespace zul::audio {
namespace {

std::atomic<int> calls{0};

int counting(void*, float* const* channels, int channelCount, std::uint32_t frames) {
    for (int c = 0; c < channelCount; ++c)
        for (std::uint32_t i = 0; i < frames; ++i) channels[c][i] = 0;
    ++calls;
    return 0;
}

// Ends the test program when `work` does not return within a minute, so a
// hang fails the test instead of stalling the suite.
template <class F>
void orFail(const char* what, F&& work) {
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> hold(lock);
        if (!ended.wait_for(hold, std::chrono::seconds(60), [&] { return done; })) {
            std::fprintf(stderr, "FAILED: %s did not return\n", what);
            std::_Exit(1);
        }
    });
    work();
    {
        const std::lock_guard<std::mutex> hold(lock);
        done = true;
    }
    ended.notify_all();
    watchdog.join();
}

TEST(OutputDeviceServer, AServerThatGoesAwayIsNoticedAndTheCloseReturns) {
    if (!test::JackServer::installed()) GTEST_SKIP() << "jackd is not installed";
    test::JackServer server;
    ASSERT_TRUE(server.ready()) << server.name();
    if (!test::defaultOutputIsJack()) GTEST_SKIP() << "the default output is not the JACK server's";

    OutputDevice device;
    // Under load a new server refuses a client now and then: asked again.
    ASSERT_TRUE(test::within(10, [&] { return device.open(&counting, nullptr); }));
    ASSERT_TRUE(device.start());
    ASSERT_TRUE(test::within(10, [] { return calls.load() > 10; }));
    EXPECT_FALSE(device.lost());

    server.stop();
    EXPECT_TRUE(test::within(10, [&] { return device.lost(); }));
    orFail("the output's close", [&] { device.close(); });
    EXPECT_FALSE(device.isOpen());
    EXPECT_FALSE(device.isRunning());
    EXPECT_FALSE(device.lost());

    // Whatever the audio library still holds, a later close or open stays bounded and safe.
    orFail("a second close", [&] { device.close(); });
    orFail("an open after the loss", [&] {
        OutputDevice again;
        if (again.open(&counting, nullptr)) again.close();
    });
}

// The server goes away after the stream opened and before it started (the
// designer loads its loops in between): the start fails, and the close must
// neither hang nor end the process. Run in a child process of its own, since
// the abort it guards against would end the test program.
TEST(OutputDeviceServerDeathTest, AServerGoneBeforeTheStartLeavesACloseThatReturns) {
    if (!test::JackServer::installed()) GTEST_SKIP() << "jackd is not installed";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            test::JackServer server;
            // Every early end stops the server first (_Exit runs no destructor).
            const auto end = [&](int status) {
                server.stop();
                std::_Exit(status);
            };
            if (!server.ready() || !test::defaultOutputIsJack()) end(0);  // nothing to test here
            OutputDevice device;
            // Under load a new server refuses a client now and then: asked again.
            if (!test::within(10, [&] { return device.open(&counting, nullptr); })) end(3);
            server.stop();
            if (device.start()) end(4);  // a start on a server that has gone cannot succeed
            orFail("the output's close", [&] { device.close(); });
            if (device.isOpen()) std::_Exit(5);
            orFail("an open after the loss", [&] {
                OutputDevice again;
                if (again.open(&counting, nullptr)) again.close();
            });
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace zul::audio

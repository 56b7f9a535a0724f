// The question whether a JACK server still holds a client: no server at
// all, and a server that takes the connection but never answers it (one
// that is ending, or stopped), which libjack would wait on for ever.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "platform/audio/jack_probe.h"

namespace zul::audio {
namespace {

// JACK_DEFAULT_SERVER set to a name of this test's own for its lifetime.
class ServerName {
public:
    explicit ServerName(std::string name) : name_(std::move(name)) {
        if (const char* old = std::getenv("JACK_DEFAULT_SERVER")) old_ = old;
        ::setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
        ::setenv("JACK_NO_START_SERVER", "1", 1);
    }
    ~ServerName() {
        if (old_.empty())
            ::unsetenv("JACK_DEFAULT_SERVER");
        else
            ::setenv("JACK_DEFAULT_SERVER", old_.c_str(), 1);
    }
    const std::string& name() const { return name_; }

private:
    std::string name_;
    std::string old_;
};

// A listening socket where libjack looks for the named server's requests,
// which accepts connections (the kernel does) and never answers.
class MuteServer {
public:
    explicit MuteServer(const std::string& name)
        : path_("/dev/shm/jack_" + name + "_" + std::to_string(::getuid()) + "_0") {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path_.c_str(), sizeof(address.sun_path) - 1);
        ::unlink(path_.c_str());
        listening_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
                     ::listen(fd_, 8) == 0;
    }
    ~MuteServer() {
        if (fd_ >= 0) ::close(fd_);
        ::unlink(path_.c_str());
    }
    bool listening() const { return listening_; }

private:
    std::string path_;
    int fd_ = -1;
    bool listening_ = false;
};

std::string uniqueName(const char* what) { return std::string("zulprobe-") + what + "-" + std::to_string(::getpid()); }

TEST(JackProbe, NoServerAndAMuteServerHoldNoClient) {
    {
        const ServerName name(uniqueName("none"));
        EXPECT_FALSE(jackServerHolds("zul"));
        EXPECT_FALSE(jackServerHolds(""));
        EXPECT_FALSE(jackServerHolds(nullptr));
    }
    const ServerName name(uniqueName("mute"));
    const MuteServer server(name.name());
    ASSERT_TRUE(server.listening());
    // Asked on another thread, so that a probe that hangs fails the test
    // instead of stalling the suite.
    auto asked = std::make_shared<std::promise<bool>>();
    std::future<bool> answer = asked->get_future();
    std::thread([asked] { asked->set_value(jackServerHolds("zul", std::chrono::milliseconds(100))); }).detach();
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "the probe waited on the server";
    EXPECT_FALSE(answer.get());
}

}  // namespace
}  // namespace zul::audio

#pragma once
// A JACK server of a test's own: the dummy driver (no sound card needed)
// under a server name no other test uses, made this process's default
// server, and stopped by the test, the way a sound server goes away.
#include <fcntl.h>
#include <portaudio.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

extern char** environ;

namespace zul::test {

class JackServer {
public:
    // Whether jackd and jack_wait are installed.
    static bool installed() {
        return std::system("command -v jackd >/dev/null && command -v jack_wait >/dev/null") == 0;
    }

    // Starts the server and waits until it takes clients (some 60 s at most).
    JackServer() {
        static std::atomic<int> made{0};
        name_ = "zultest-" + std::to_string(::getpid()) + "-" + std::to_string(made++);
        if (const char* old = std::getenv("JACK_DEFAULT_SERVER")) old_ = old;
        ::setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
        ::setenv("JACK_NO_START_SERVER", "1", 1);  // a client never starts one of its own

        // Under load the server can refuse the first clients while it starts:
        // asked again (up to six times) while it runs. Servers started at the
        // same moment can also fail to open and end: one that ended is
        // started again, three tries in all.
        const std::string wait = "jack_wait -s " + name_ + " -w -t 10 >/dev/null 2>&1";
        for (int start = 0; start < 3 && !ready_; ++start) {
            spawn();
            for (int tries = 0; pid_ > 0 && !ready_ && tries < 6; ++tries) {
                ready_ = std::system(wait.c_str()) == 0;
                if (!ready_ && ::waitpid(pid_, nullptr, WNOHANG) != 0) pid_ = -1;  // jackd ended (reaped here)
            }
            if (!ready_ && pid_ > 0) break;  // it runs but never took a client: no use starting another
        }
    }

    ~JackServer() {
        stop();
        if (old_) {
            ::setenv("JACK_DEFAULT_SERVER", old_->c_str(), 1);
        } else {
            ::unsetenv("JACK_DEFAULT_SERVER");
        }
    }

    JackServer(const JackServer&) = delete;
    JackServer& operator=(const JackServer&) = delete;

    bool ready() const { return ready_; }
    const std::string& name() const { return name_; }

    // Ends the server (as its user would stop it) and waits for it to go.
    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    void spawn() {
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
        // Nothing else of this process's: a server that outlives it must not
        // hold a pipe its reader waits on (a death test's, ctest's).
        posix_spawn_file_actions_addclosefrom_np(&files, 3);
        const char* argv[] = {"jackd", "--no-realtime", "-d", "dummy", "-r", "48000", "-p", "256", nullptr};
        if (posix_spawnp(&pid_, "jackd", &files, nullptr, const_cast<char* const*>(argv), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&files);
    }

    std::string name_;
    std::optional<std::string> old_;
    pid_t pid_ = -1;
    bool ready_ = false;
};

// Polls `done` every 20 ms for at most `seconds`; whether it came true.
template <class F>
bool within(double seconds, F&& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Whether the audio library's default output is a JACK device (its default
// host is the first one with a device; a machine with a sound card keeps that).
inline bool defaultOutputIsJack() {
    if (Pa_Initialize() != paNoError) return false;
    const PaDeviceIndex device = Pa_GetDefaultOutputDevice();
    const PaDeviceInfo* info = device == paNoDevice ? nullptr : Pa_GetDeviceInfo(device);
    const PaHostApiInfo* host = info ? Pa_GetHostApiInfo(info->hostApi) : nullptr;
    const bool jack = host && host->type == paJACK;
    Pa_Terminate();
    return jack;
}

}  // namespace zul::test

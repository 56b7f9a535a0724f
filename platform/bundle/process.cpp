#include "platform/bundle/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>

extern char** environ;

namespace zul::bundle {
namespace {

using Clock = std::chrono::steady_clock;

// The process groups runProgram is waiting on, so that a quitting program can
// end them; after endRunningPrograms no more are started.
struct Running {
    std::mutex lock;
    std::set<pid_t> groups;
    bool closed = false;
};

Running& running() {
    static Running r;
    return r;
}

// Closes a descriptor when it goes out of scope.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// A descriptor that becomes readable when the process ends; -1 where the
// kernel offers none (the caller then looks from time to time).
int exitDescriptor(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

// Milliseconds left until `deadline` for poll(): -1 without one, at most a
// slice when the process's end cannot be watched.
int pollTimeout(std::optional<Clock::time_point> deadline, bool watched) {
    constexpr int kSlice = 20;
    int timeout = -1;
    if (deadline) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
        timeout = static_cast<int>(std::clamp<long long>(left, 0, 1 << 30));
    }
    if (!watched) timeout = timeout < 0 ? kSlice : std::min(timeout, kSlice);
    return timeout;
}

// Waits until the process has ended or `limit` has passed, reading `output`
// (when not -1) into `bytes` meanwhile. The process is not reaped, so its
// number still names its process group: the caller ends the group and then
// reaps it (endAndReap). True when the limit came first.
bool waitFor(pid_t pid, int output, QByteArray* bytes, std::chrono::milliseconds limit) {
    std::optional<Clock::time_point> deadline;
    if (limit != kNoTimeLimit) deadline = Clock::now() + limit;
    const Fd exit{exitDescriptor(pid)};
    bool open = output >= 0;
    char buffer[16384];
    const auto drain = [&] {
        while (open) {
            const ssize_t n = ::read(output, buffer, sizeof buffer);
            if (n > 0) {
                bytes->append(buffer, n);
                // Keep the last bytes: a report ends with what went wrong.
                if (bytes->size() > 2 * kMaxOutputBytes) bytes->remove(0, bytes->size() - kMaxOutputBytes);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n == 0) open = false;
            break;  // no more for now
        }
    };
    bool timedOut = false;
    while (true) {
        siginfo_t info{};
        const int seen = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
        if ((seen == 0 && info.si_pid == pid) || (seen < 0 && errno != EINTR)) break;
        if (deadline && Clock::now() >= *deadline) {
            timedOut = true;
            break;
        }
        pollfd fds[2];
        nfds_t count = 0;
        if (open) fds[count++] = {output, POLLIN, 0};
        if (exit.fd >= 0) fds[count++] = {exit.fd, POLLIN, 0};
        const int timeout = pollTimeout(deadline, exit.fd >= 0);
        if (count == 0) {
            ::poll(nullptr, 0, timeout);
        } else if (::poll(fds, count, timeout) > 0 && open) {
            drain();
        }
    }
    // What is left in the pipe; a process it started that still holds the
    // pipe open is not waited for.
    drain();
    if (bytes && bytes->size() > kMaxOutputBytes) bytes->remove(0, bytes->size() - kMaxOutputBytes);
    return timedOut;
}

// Kills the process group of `pid` (the process itself when it still runs,
// and whatever it started and left behind) and reaps the process; its wait status.
int endAndReap(pid_t pid) {
    ::kill(-pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

}  // namespace

ProcessResult runProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                         std::chrono::milliseconds limit) {
    ProcessResult result;
    if (program.empty()) {
        result.startError = QStringLiteral("no program named");
        return result;
    }
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        result.startError = QString::fromLocal8Bit(std::strerror(errno));
        return result;
    }
    const Fd readEnd{fds[0]};
    Fd writeEnd{fds[1]};
    ::fcntl(readEnd.fd, F_SETFL, ::fcntl(readEnd.fd, F_GETFL) | O_NONBLOCK);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.fd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.fd, STDERR_FILENO);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own, every signal at its default and none blocked,
    // whatever this process and its calling thread chose for themselves.
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (const int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD, SIGALRM, SIGUSR1, SIGUSR2})
        sigaddset(&defaults, sig);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    pid_t pid = -1;
    int error = 0;
    {
        // Registered before anyone could end it, and never started once closed.
        std::lock_guard guard(running().lock);
        if (running().closed) {
            error = ECANCELED;
        } else {
            const bool search = program.native().find('/') == std::string::npos;
            error = search ? posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ)
                           : posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
            if (error == 0) running().groups.insert(pid);
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) {
        result.startError = error == ECANCELED ? QStringLiteral("the program is quitting")
                                               : QString::fromLocal8Bit(std::strerror(error));
        return result;
    }
    ::close(writeEnd.fd);
    writeEnd.fd = -1;

    result.started = true;
    const bool timedOut = waitFor(pid, readEnd.fd, &result.output, limit);
    int status = 0;
    {
        // Out of the list before its number can be given to another process.
        std::lock_guard guard(running().lock);
        running().groups.erase(pid);
        status = endAndReap(pid);
    }
    result.timedOut = timedOut;
    if (!timedOut && WIFEXITED(status)) result.status = WEXITSTATUS(status);
    return result;
}

ProcessResult runProcess(const QString& program, const QStringList& arguments) {
    std::vector<std::string> args;
    args.reserve(static_cast<std::size_t>(arguments.size()));
    for (const QString& a : arguments) args.push_back(QFile::encodeName(a).toStdString());
    return runProgram(std::filesystem::path(QFile::encodeName(program).toStdString()), args);
}

ChildEnd runForked(const std::function<int()>& work, std::chrono::milliseconds limit) {
    ChildEnd end;
    const pid_t pid = ::fork();
    if (pid < 0) return end;
    if (pid == 0) {
        ::setpgid(0, 0);
        const int status = work();
        std::fflush(nullptr);
        ::_exit(status);
    }
    ::setpgid(pid, pid);  // whichever of the two runs first
    const bool timedOut = waitFor(pid, -1, nullptr, limit);
    const int status = endAndReap(pid);
    end.timedOut = timedOut;
    end.exited = !timedOut && WIFEXITED(status);
    if (end.exited) end.status = WEXITSTATUS(status);
    if (!timedOut && WIFSIGNALED(status)) end.signal = WTERMSIG(status);
    return end;
}

void endRunningPrograms() {
    std::lock_guard guard(running().lock);
    running().closed = true;
    for (const pid_t group : running().groups) ::kill(-group, SIGKILL);
}

}  // namespace zul::bundle

#include "platform/bundle/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>

extern char** environ;

namespace zul::bundle {
namespace {

using Clock = std::chrono::steady_clock;

// How long a keeper told to stop may take to end what it keeps before its
// whole group is killed.
constexpr std::chrono::milliseconds kKeeperGrace{2000};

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

namespace {

// What the keeper tells through the start pipe when the program could not be
// started: the errno, as 4 bytes.
constexpr int kKeeperFailed = 127;

// The children of this process, by the parent field of each process in
// /proc; up to `room` of them into `out`. Only system calls: it runs in a
// forked copy of a process with threads. The count found.
int childrenOf(pid_t self, pid_t* out, int room) {
    const int proc = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (proc < 0) return 0;
    int found = 0;
    alignas(8) char entries[8192];
    for (long n; (n = ::syscall(SYS_getdents64, proc, entries, sizeof entries)) > 0;) {
        for (long at = 0; at < n;) {
            const auto length = *reinterpret_cast<const unsigned short*>(entries + at + 16);
            const char* name = entries + at + 19;
            at += length;
            pid_t pid = 0;
            bool digits = *name != '\0';
            for (const char* c = name; *c; ++c) {
                if (*c < '0' || *c > '9') digits = false;
                else pid = pid * 10 + (*c - '0');
            }
            if (!digits || pid == self) continue;
            char path[40] = "/proc/";
            int p = 6;
            for (const char* c = name; *c && p < 30; ++c) path[p++] = *c;
            for (const char* c = "/stat"; *c; ++c) path[p++] = *c;
            path[p] = '\0';
            const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
            if (fd < 0) continue;
            char stat[512];
            const ssize_t got = ::read(fd, stat, sizeof stat - 1);
            ::close(fd);
            if (got <= 0) continue;
            stat[got] = '\0';
            // "pid (name) state ppid ...": the name may hold anything, so the last ')' ends it.
            const char* close = nullptr;
            for (const char* c = stat; *c; ++c)
                if (*c == ')') close = c;
            if (!close || close[1] != ' ' || close[2] == '\0' || close[3] != ' ') continue;
            pid_t parent = 0;
            for (const char* c = close + 4; *c >= '0' && *c <= '9'; ++c) parent = parent * 10 + (*c - '0');
            if (parent == self && found < room) out[found++] = pid;
        }
    }
    ::close(proc);
    return found;
}

// The keeper: the process runProgram starts, which starts the program and
// outlives it. As the "subreaper" of what the program starts, it becomes the
// parent of every process the program leaves behind, a detached one (setsid)
// included; when the program has ended (or the keeper is told to stop by
// SIGTERM) it kills its children until none is left, then ends as the program
// did. Only system calls after the fork.
[[noreturn]] void keep(const char* path, char* const* argv, int output, int started) {
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    sigset_t waited;
    sigemptyset(&waited);
    sigaddset(&waited, SIGCHLD);
    sigaddset(&waited, SIGTERM);
    sigprocmask(SIG_BLOCK, &waited, nullptr);
    const pid_t self = ::getpid();
    const pid_t program = ::fork();
    if (program == 0) {
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execve(path, argv, environ);
        const int failure = errno;
        [[maybe_unused]] const ssize_t n = ::write(started, &failure, sizeof failure);
        ::_exit(kKeeperFailed);
    }
    if (program < 0) {
        const int failure = errno;
        [[maybe_unused]] const ssize_t n = ::write(started, &failure, sizeof failure);
        ::_exit(kKeeperFailed);
    }
    ::close(started);
    ::close(output);

    int status = 0;
    bool ended = false;
    while (!ended) {
        siginfo_t info{};
        const int sig = ::sigwaitinfo(&waited, &info);
        if (sig == SIGTERM) {
            status = SIGKILL;  // as if killed: the caller ended it
            break;
        }
        // Reap whatever ended (the program, or something it left that came to us).
        int how = 0;
        for (pid_t pid; (pid = ::waitpid(-1, &how, WNOHANG)) > 0;) {
            if (pid == program) {
                status = how;
                ended = true;
            }
        }
    }
    // Every child is killed, and what each leaves behind comes to us and is
    // killed in turn, until none is left.
    while (true) {
        pid_t children[256];
        const int count = childrenOf(self, children, 256);
        for (int i = 0; i < count; ++i) ::kill(children[i], SIGKILL);
        int ignored = 0;
        const pid_t reaped = ::waitpid(-1, &ignored, 0);
        if (reaped < 0 && errno == ECHILD) break;
    }
    if (WIFEXITED(status)) ::_exit(WEXITSTATUS(status));
    const int sig = WIFSIGNALED(status) ? WTERMSIG(status) : SIGKILL;
    ::signal(sig, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::kill(self, sig);
    ::_exit(128 + sig);
}

// The program to start: `program` itself when it names a path, else the
// first executable of that name in PATH; empty when there is none.
std::filesystem::path resolve(const std::filesystem::path& program) {
    if (program.native().find('/') != std::string::npos) return program;
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const std::size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        const std::filesystem::path candidate = std::filesystem::path(folder.empty() ? "." : folder) / program;
        if (::access(candidate.c_str(), X_OK) == 0 && !std::filesystem::is_directory(candidate)) return candidate;
        if (colon == std::string_view::npos) return {};
        rest.remove_prefix(colon + 1);
    }
}

}  // namespace

ProcessResult runProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                         std::chrono::milliseconds limit) {
    ProcessResult result;
    if (program.empty()) {
        result.startError = QStringLiteral("no program named");
        return result;
    }
    const std::filesystem::path path = resolve(program);
    if (path.empty()) {
        result.startError = QString::fromLocal8Bit(std::strerror(ENOENT));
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
    int startFds[2];
    if (::pipe2(startFds, O_CLOEXEC) != 0) {
        result.startError = QString::fromLocal8Bit(std::strerror(errno));
        return result;
    }
    const Fd startRead{startFds[0]};
    Fd startWrite{startFds[1]};
    const Fd input{::open("/dev/null", O_RDONLY | O_CLOEXEC)};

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
        } else if (input.fd < 0) {
            error = errno;
        } else {
            pid = ::fork();
            if (pid == 0) {
                // A group of its own, every signal at its default and none
                // blocked, whatever this process and its calling thread chose
                // for themselves; standard input empty, both outputs the pipe.
                ::setpgid(0, 0);
                for (const int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD, SIGALRM, SIGUSR1, SIGUSR2})
                    ::signal(sig, SIG_DFL);
                sigset_t none;
                sigemptyset(&none);
                sigprocmask(SIG_SETMASK, &none, nullptr);
                ::dup2(input.fd, STDIN_FILENO);
                ::dup2(writeEnd.fd, STDOUT_FILENO);
                ::dup2(writeEnd.fd, STDERR_FILENO);
                keep(path.c_str(), argv.data(), writeEnd.fd, startWrite.fd);
            }
            if (pid < 0) {
                error = errno;
            } else {
                ::setpgid(pid, pid);  // whichever of the two runs first
                running().groups.insert(pid);
            }
        }
    }
    ::close(writeEnd.fd);
    writeEnd.fd = -1;
    ::close(startWrite.fd);
    startWrite.fd = -1;
    if (error == 0) {
        // The start pipe closes when the program runs, or says why it could not.
        int failure = 0;
        ssize_t n;
        while ((n = ::read(startRead.fd, &failure, sizeof failure)) < 0 && errno == EINTR) {
        }
        if (n == static_cast<ssize_t>(sizeof failure)) {
            std::lock_guard guard(running().lock);
            running().groups.erase(pid);
            endAndReap(pid);
            error = failure;
        }
    }
    if (error != 0) {
        result.startError = error == ECANCELED ? QStringLiteral("the program is quitting")
                                               : QString::fromLocal8Bit(std::strerror(error));
        return result;
    }

    result.started = true;
    bool timedOut = waitFor(pid, readEnd.fd, &result.output, limit);
    if (timedOut) {
        // The keeper ends the program and everything it started, then itself.
        ::kill(pid, SIGTERM);
        waitFor(pid, readEnd.fd, &result.output, kKeeperGrace);
    }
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

ChildReport runForkedReporting(const std::function<int(std::string& report)>& work, std::chrono::milliseconds limit) {
    static constexpr std::string_view kFinished = "\n\x1F" "finished\n";
    ChildReport report;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return report;
    const Fd readEnd{fds[0]};
    ::fcntl(readEnd.fd, F_SETFL, ::fcntl(readEnd.fd, F_GETFL) | O_NONBLOCK);
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[1]);
        return report;
    }
    if (pid == 0) {
        ::setpgid(0, 0);
        ::close(fds[0]);
        std::string text;
        const int status = work(text);
        text += kFinished;
        for (std::size_t at = 0; at < text.size();) {
            const ssize_t n = ::write(fds[1], text.data() + at, text.size() - at);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            at += static_cast<std::size_t>(n);
        }
        std::fflush(nullptr);
        ::_exit(status);
    }
    ::setpgid(pid, pid);
    ::close(fds[1]);
    QByteArray bytes;
    const bool timedOut = waitFor(pid, readEnd.fd, &bytes, limit);
    const int status = endAndReap(pid);
    report.end.timedOut = timedOut;
    report.end.exited = !timedOut && WIFEXITED(status);
    if (report.end.exited) report.end.status = WEXITSTATUS(status);
    if (!timedOut && WIFSIGNALED(status)) report.end.signal = WTERMSIG(status);
    report.text = bytes.toStdString();
    report.finished = !timedOut && report.text.ends_with(kFinished);
    if (report.finished) report.text.resize(report.text.size() - kFinished.size());
    return report;
}

void endRunningPrograms() {
    std::lock_guard guard(running().lock);
    running().closed = true;
    // Each keeper ends its program and whatever that started, then itself.
    for (const pid_t keeper : running().groups) ::kill(keeper, SIGTERM);
}

}  // namespace zul::bundle

#pragma once
// Child processes as the export runs its command-line tools: one merged
// channel for standard output and standard error, standard input empty,
// program and arguments passed as bytes, and a time limit at which the
// program and everything it started (its process group) are ended.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace zul::bundle {

inline constexpr std::chrono::milliseconds kNoTimeLimit = std::chrono::milliseconds::max();

// The most output kept of one program: the last bytes it wrote, far more than
// any tool's report (a program that writes endlessly is held to it).
inline constexpr qsizetype kMaxOutputBytes = qsizetype{4} << 20;

struct ProcessResult {
    bool started = false;   // false: the program could not be started
    int status = -1;        // exit status; -1 when not started, ended by a signal or stopped at the limit
    bool timedOut = false;  // it was still running at the time limit and was ended
    QByteArray output;      // what the program wrote to either channel (its last kMaxOutputBytes)
    QString startError;     // why it could not be started; empty when unknown
};

// Runs the program with the arguments, in a process group of its own, and
// waits for it to end, at most `limit`. A program named without a '/' is
// looked up in PATH. The program runs under a keeper process that becomes
// the parent of everything the program leaves behind (a process it detached
// into a session of its own too): when the program has ended, or at the
// limit, all of that is ended with it. Blocking; safe on any thread.
ProcessResult runProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                         std::chrono::milliseconds limit = kNoTimeLimit);

// runProgram with the texts encoded as file names are, and no time limit.
ProcessResult runProcess(const QString& program, const QStringList& arguments);

// Runs `work` in a forked copy of this process, in a process group of its
// own, and waits at most `limit` for it. The child's exit status is what
// `work` returns; what it prints goes where this process's output goes (flush
// before calling). For code that may crash or hang, such as a library under
// test: this process survives it. Call it only from a process with one thread.
struct ChildEnd {
    bool exited = false;    // ended by itself with a status
    int status = -1;        // its exit status when exited
    int signal = 0;         // the signal that ended it, when it did not exit
    bool timedOut = false;  // it was killed at the limit
};
ChildEnd runForked(const std::function<int()>& work, std::chrono::milliseconds limit);

// runForked for code that must say it finished: `work` adds what it found to
// its report, which reaches the caller with a mark of completion only when
// `work` returned. A child that ended any other way (a library that calls
// exit() while it is loaded, a crash, the limit) reports no completion.
struct ChildReport {
    ChildEnd end;
    bool finished = false;  // `work` returned and its report arrived whole
    std::string text;       // the report (what arrived, when not finished)
};
ChildReport runForkedReporting(const std::function<int(std::string& report)>& work, std::chrono::milliseconds limit);

// Ends every program runProgram is running now (with whatever each started),
// and refuses to start any more in this process: for a program that quits.
void endRunningPrograms();

}  // namespace zul::bundle

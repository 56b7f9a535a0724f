#pragma once
// Command-line tools run by the export (signing, validation). Each runs under
// a time limit: a tool that hangs (on a pipe, an endless file, a bug) is
// ended at it with everything it started, so an export always ends.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace zul::designer {

// How long one tool may run before it is ended.
inline constexpr std::chrono::milliseconds kToolTimeLimit{60000};

// The outcome of one tool's run.
struct ToolRun {
    std::string output;     // what it printed on either channel, as UTF-8 (a byte that is not: U+FFFD)
    int status = -1;        // exit status; -1 when it could not be started, was ended by a signal or at the limit
    bool started = false;   // false: it could not be started, and `output` says why
    bool timedOut = false;  // it was ended at the time limit
};

// Runs the tool at `path` with the arguments (bytes, passed on unchanged),
// standard input empty, and waits for it to end, at most `limit`. Blocking;
// any thread.
ToolRun runToolWithin(const std::filesystem::path& path, const std::vector<std::string>& arguments,
                      std::chrono::milliseconds limit);

// runToolWithin with kToolTimeLimit, returning what the tool printed. *status
// (when given) receives the exit status, or -1 when the tool could not be
// started (the result is then why, "launch failed" when unknown) or did not
// end by itself (the result then ends with a line saying so).
std::string runTool(const std::filesystem::path& path, const std::vector<std::string>& arguments,
                    int* status = nullptr);

// The line that says a tool was ended at its limit: "<name> did not finish
// within <n> s and was stopped."
std::string toolTimeoutLine(const std::filesystem::path& path, std::chrono::milliseconds limit);

// Ends every tool running now and starts no more: for the designer as it quits.
void stopRunningTools();

}  // namespace zul::designer

/*
 * Runs a command-line tool to its end or to a time limit and folds each outcome into one text and
 * a status. runToolWithin does the work; runTool wraps it with the fixed limit for callers that
 * need no more than text and status, so a failed launch or a timeout reaches them as words in the
 * output.
 */
#include "designer/app/run_tool.h"

#include <QStringDecoder>
#include <cstdio>

#include "platform/bundle/process.h"

namespace zul::designer {

ToolRun runToolWithin(const std::filesystem::path& path, const std::vector<std::string>& arguments,
                      std::chrono::milliseconds limit) {
    const zul::bundle::ProcessResult result = zul::bundle::runProgram(path, arguments, limit);
    ToolRun run;
    run.started = result.started;
    run.timedOut = result.timedOut;
    run.status = result.started ? result.status : -1;
    if (!result.started) {
        run.output = result.startError.isEmpty() ? "launch failed" : result.startError.toStdString();
        return run;
    }
    // A byte that is not UTF-8 (a path's, say) becomes U+FFFD; the lines around it stay.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder converts when its result is turned into a QString, so this must happen before
    // hasError() is asked.
    const QString decoded = utf8(result.output);
    run.output = utf8.hasError() ? decoded.toStdString() : result.output.toStdString();
    if (run.timedOut) {
        // Keeps the timeout line on a line of its own after partial output.
        if (!run.output.empty() && !run.output.ends_with('\n')) run.output += '\n';
        run.output += toolTimeoutLine(path, limit);
    }
    return run;
}

std::string runTool(const std::filesystem::path& path, const std::vector<std::string>& arguments, int* status) {
    ToolRun run = runToolWithin(path, arguments, kToolTimeLimit);
    if (status) *status = run.status;
    return std::move(run.output);
}

std::string toolTimeoutLine(const std::filesystem::path& path, std::chrono::milliseconds limit) {
    char seconds[32];
    // %g drops trailing zeros: 60000 ms gives "60", 1500 ms gives "1.5".
    std::snprintf(seconds, sizeof seconds, "%g", static_cast<double>(limit.count()) / 1000.0);
    return path.filename().string() + " did not finish within " + seconds + " s and was stopped.";
}

void stopRunningTools() { zul::bundle::endRunningPrograms(); }

}  // namespace zul::designer

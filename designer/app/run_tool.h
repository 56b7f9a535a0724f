#pragma once
// Command-line tools run by the export (signing, validation).
#include <filesystem>
#include <string>
#include <vector>

namespace app {

// Runs the tool at `path` with the arguments, waits for it to end and returns
// everything it printed on standard output and standard error (one stream),
// or "" when that is not valid UTF-8. *status (when given) receives the exit
// status, or -1 when the tool could not be started; the result is then why
// ("launch failed" when unknown). Blocking; any thread.
std::string runTool(const std::filesystem::path& path, const std::vector<std::string>& arguments,
                    int* status = nullptr);

}  // namespace app

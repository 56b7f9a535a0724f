#pragma once
// The lines of an export's log, without their line breaks.
#include <string>
#include <vector>

namespace zul::test {

inline std::vector<std::string> logLines(const std::string& message) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = message.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(message.substr(start, end - start));
    }
    if (start < message.size()) lines.push_back(message.substr(start));
    return lines;
}

}  // namespace zul::test

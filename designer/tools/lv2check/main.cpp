// zul-lv2check: checks an exported LV2 plug-in the way hosts find and run it.
//
//   zul-lv2check [--limit <seconds>] <bundle> <plugin-uri>
//
// Reads the one bundle (and nothing else of the folder it lies in) through
// lilv, checks its files, executables and ports and runs the plug-in in a
// child process (lv2_probe.h), all within the limit (30 s unless told).
// Prints one line per check and, when all passed, "LV2 CHECK SUCCEEDED" with
// exit status 0; else "LV2 CHECK FAILED" with 1; 2 for a malformed command
// line.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "designer/tools/lv2probe/lv2_probe.h"

namespace {

constexpr std::chrono::milliseconds kTimeLimit{30000};

int usage() {
    std::printf("usage: zul-lv2check [--limit <seconds>] <bundle> <plugin-uri>\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::chrono::milliseconds limit = kTimeLimit;
    int first = 1;
    if (argc > 2 && std::string_view(argv[1]) == "--limit") {
        char* end = nullptr;
        const double seconds = std::strtod(argv[2], &end);
        if (end == argv[2] || *end != '\0' || !(seconds > 0.0 && seconds <= 3600.0)) return usage();
        limit = std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0));
        first = 3;
    }
    if (argc - first != 2) return usage();
    std::error_code ec;
    const std::filesystem::path bundle = std::filesystem::absolute(std::filesystem::path(argv[first]), ec).lexically_normal();
    const bool ok = zul::lv2probe::checkBundle(bundle, argv[first + 1], limit);
    std::printf(ok ? "LV2 CHECK SUCCEEDED\n" : "LV2 CHECK FAILED\n");
    return ok ? 0 : 1;
}

// zul-validate: validates an installed plug-in.
//
//   zul-validate [--limit <seconds>] -v <type> <subtype> <manufacturer>
//
// Finds the plug-in's bundle through the registry of installed plug-ins
// (rebuilt by a rescan after every install) and checks its property list,
// its checksum file, its two executables (complete shared libraries of this
// machine with their entry points) and its design; then, each in a child
// process that must report that it finished, it loads the panel's executable
// and renders a short signal through the effect that ZULFactory makes, and
// reads the bundle's LV2 manifest and description and loads and runs its DSP
// library as hosts do (lv2_probe.h). Everything ends within the limit (30 s
// unless told). Prints one line per check and, only when every check passed,
// "VALIDATION SUCCEEDED" with exit status 0; else "VALIDATION FAILED" with
// exit status 1 (also when no installed plug-in has the codes); 2 for a
// malformed command line. A plug-in that crashes, hangs or ends the process
// fails its check.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "designer/template/lv2_uri.h"
#include "designer/tools/lv2probe/lv2_probe.h"
#include "designer/tools/validate/checks.h"
#include "designer/tools/validate/render.h"
#include "platform/bundle/registry.h"

namespace {

using zul::validate::Problems;
using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kTimeLimit{30000};

int usage(const char* why) {
    std::printf("zul-validate: %s\nusage: zul-validate [--limit <seconds>] -v <type> <subtype> <manufacturer>\n", why);
    return 2;
}

// Prints the check's result; true when it passed.
bool report(const char* check, const Problems& problems) {
    if (problems.empty()) {
        std::printf("PASS  %s\n", check);
        return true;
    }
    for (const auto& problem : problems) std::printf("FAIL  %s: %s\n", check, problem.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    std::chrono::milliseconds limit = kTimeLimit;
    int first = 1;
    if (argc > 2 && std::string_view(argv[1]) == "--limit") {
        char* end = nullptr;
        const double seconds = std::strtod(argv[2], &end);
        if (end == argv[2] || *end != '\0' || !(seconds > 0.0 && seconds <= 3600.0))
            return usage("the limit is a number of seconds");
        limit = std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0));
        first = 3;
    }
    if (argc - first != 4 || std::string_view(argv[first]) != "-v") return usage("expected -v and three codes");
    const Clock::time_point deadline = Clock::now() + limit;
    const auto left = [&] {
        return std::max(std::chrono::milliseconds(0),
                        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
    };
    const zul::bundle::ComponentId id{argv[first + 1], argv[first + 2], argv[first + 3]};
    for (const auto& code : {id.type, id.subtype, id.manufacturer}) {
        if (!zul::bundle::isFourCharCode(code))
            return usage("a code is four printable characters, not starting with -");
    }
    const std::string uri = zul::plugin::pluginUri(id.manufacturer, id.subtype);
    std::printf("Validating the installed plug-in %s (codes %s %s %s)\n", uri.c_str(), id.type.c_str(),
                id.manufacturer.c_str(), id.subtype.c_str());

    const auto bundle = zul::bundle::findComponent(id, zul::bundle::componentRegistryFile());
    if (!bundle) {
        std::printf("FAIL  no installed plug-in bundle has these codes\nVALIDATION FAILED\n");
        return 1;
    }
    std::printf("Bundle: %s\n", bundle->c_str());

    bool ok = report("property list", zul::validate::checkInfo(*bundle, id));
    const bool signedAsIs = report("signature", zul::validate::checkSignature(*bundle));
    const bool intact = report("executable", zul::validate::checkExecutable(*bundle)) && signedAsIs;
    ok = report("design", zul::validate::checkDesign(*bundle, id)) && intact && ok;

    // Only code that is as it was signed, and a library that can be loaded, is run.
    if (!intact) {
        std::printf("SKIP  render: the executable is not run after a failed check\n");
        std::printf("SKIP  LV2: the executables are not run after a failed check\n");
    } else {
        ok = report("render", zul::validate::checkRender(*bundle, left())) && ok;
        std::fflush(stdout);
        ok = zul::lv2probe::checkBundle(*bundle, uri, left()) && ok;
    }

    std::printf(ok ? "VALIDATION SUCCEEDED\n" : "VALIDATION FAILED\n");
    return ok ? 0 : 1;
}

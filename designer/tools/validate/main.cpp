// zul-validate: validates an installed audio component.
//
//   zul-validate -v <type> <subtype> <manufacturer>
//
// Finds the component's bundle through the component registry (rebuilt by a
// rescan after every install) and checks its property list, its signature,
// its executable and its design; where the executable is a library this
// machine can load, it loads it and renders a short signal through the effect
// that ZULFactory makes. Prints one line per check and, only when
// every check passed, "AU VALIDATION SUCCEEDED" with exit status 0. Exit
// status 1 when a check failed or the component is not registered, 2 for a
// malformed command line.
#include <cstdio>
#include <string_view>

#include "designer/tools/validate/checks.h"
#include "designer/tools/validate/render.h"
#include "platform/bundle/registry.h"

namespace {

using zul::validate::Problems;

int usage(const char* why) {
    std::printf("zul-validate: %s\nusage: zul-validate -v <type> <subtype> <manufacturer>\n", why);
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
    if (argc != 5 || std::string_view(argv[1]) != "-v") return usage("expected -v and three codes");
    const zul::bundle::ComponentId id{argv[2], argv[3], argv[4]};
    for (const auto& code : {id.type, id.subtype, id.manufacturer}) {
        if (!zul::bundle::isFourCharCode(code))
            return usage("a code is four printable characters, not starting with -");
    }
    std::printf("Validating component '%s' '%s' '%s'\n", id.type.c_str(), id.subtype.c_str(), id.manufacturer.c_str());

    const auto bundle = zul::bundle::findComponent(id, zul::bundle::componentRegistryFile());
    if (!bundle) {
        std::printf("FAIL  the component is not registered\nVALIDATION FAILED\n");
        return 1;
    }
    std::printf("Bundle: %s\n", bundle->c_str());

    bool ok = report("property list", zul::validate::checkInfo(*bundle, id));
    const bool signedAsIs = report("signature", zul::validate::checkSignature(*bundle));
    const bool intact = report("executable", zul::validate::checkExecutable(*bundle)) && signedAsIs;
    ok = report("design", zul::validate::checkDesign(*bundle, id)) && intact && ok;

    // Only code that is as it was signed is run. It runs in this process:
    // what was printed so far survives it crashing.
    std::fflush(stdout);
    if (!intact) {
        std::printf("SKIP  render: the executable is not run after a failed check\n");
    } else if (const auto render = zul::validate::checkRender(*bundle)) {
        ok = report("render", *render) && ok;
    } else {
        std::printf("SKIP  render: Contents/MacOS/ZUL is no library this machine can load\n");
    }

    std::printf(ok ? "AU VALIDATION SUCCEEDED\n" : "VALIDATION FAILED\n");
    return ok ? 0 : 1;
}

// zul-validate: validates an installed audio component.
//
//   zul-validate -v <type> <subtype> <manufacturer>
//
// Finds the component's bundle through the component registry (rebuilt by a
// rescan after every install) and checks its property list, its signature,
// its two executables (complete shared libraries of this machine with their
// entry points) and its design; then, in a child process, it loads the
// executable and renders a short signal through the effect that ZULFactory
// makes. Prints one line per check and, only when every check passed,
// "VALIDATION SUCCEEDED" with exit status 0; else "VALIDATION FAILED" with
// exit status 1 (also when the component is not registered); 2 for a
// malformed command line. A plug-in that crashes or hangs fails its check.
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

    // Only code that is as it was signed, and a library that can be loaded, is run.
    if (!intact) {
        std::printf("SKIP  render: the executable is not run after a failed check\n");
    } else {
        ok = report("render", zul::validate::checkRender(*bundle)) && ok;
    }

    std::printf(ok ? "VALIDATION SUCCEEDED\n" : "VALIDATION FAILED\n");
    return ok ? 0 : 1;
}

// zul-sign: writes a bundle's checksum file: the SHA-256 of every file into
// "Contents/_CodeSignature/CodeResources", which the validator compares.
//
//   zul-sign [--force] --sign - [--timestamp=none] <bundle>
//
// There are no keys, identities or timestamps: "--sign -" is the only form.
// Without --force an existing checksum file is kept and the call fails. Exit status 0 when the bundle was signed, 1 when it could not be,
// 2 for a malformed command line.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/bundle/signature.h"

namespace {

int usage(const char* why) {
    std::fprintf(stderr, "zul-sign: %s\nusage: zul-sign [--force] --sign - [--timestamp=none] <bundle>\n", why);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool force = false;
    bool adHoc = false;
    std::filesystem::path bundle;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--force" || arg == "-f") {
            force = true;
        } else if (arg == "--sign" || arg == "-s") {
            if (++i == argc) return usage("--sign needs an identity");
            if (std::string_view(argv[i]) != "-") return usage("there are no signing keys: give --sign -");
            adHoc = true;
        } else if (arg == "--timestamp=none") {
        } else if (arg.starts_with('-')) {
            return usage("unknown option");
        } else if (bundle.empty()) {
            bundle = arg;
        } else {
            return usage("one bundle at a time");
        }
    }
    if (!adHoc) return usage("--sign - is required");
    if (bundle.empty()) return usage("no bundle given");

    std::error_code code;
    if (!std::filesystem::is_directory(bundle / "Contents", code)) {
        std::fprintf(stderr, "%s: no bundle (it has no Contents folder)\n", bundle.c_str());
        return 1;
    }
    if (!force && std::filesystem::exists(zul::bundle::signatureFile(bundle), code)) {
        std::fprintf(stderr, "%s: already has a checksum file; --force replaces it\n", bundle.c_str());
        return 1;
    }
    std::string error;
    if (!zul::bundle::signBundle(bundle, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}

#pragma once
// The component bundle builder: turns a design into a finished, signed effect
// bundle made from the template bundle, places it in a destination folder in
// place of earlier versions of the same plug-in and, when installing,
// registers and validates it. Blocking; run it off the main thread, one
// export at a time.
#include <filesystem>
#include <optional>
#include <string>

#include "core/document/design.h"

namespace app {

// The outcome of one bundle build.
struct ExportResult {
    bool ok = false;                                 // built, signed and moved into place
    std::optional<std::filesystem::path> bundleURL;  // the finished bundle (only when ok)
    std::string message;                             // the log, the log and the error, or the error alone
    bool validated = false;                          // installing only: the validator passed
};

// The programs an export runs on the bundle, and where an install makes the
// plug-in visible to LV2 hosts.
struct ExportTools {
    std::filesystem::path sign;      // called as: --force --sign - --timestamp=none <bundle>
    std::filesystem::path validate;  // called as: -v aufx <subtype> <manufacturer>
    // Installing links the bundle into this folder and runs the two LV2
    // checks below; empty: no link and no LV2 checks.
    std::filesystem::path lv2Folder{};
    std::filesystem::path lv2Validate{};  // called as: <the bundle's three Turtle files>
    std::filesystem::path lv2Check{};     // called as: <lv2Folder> <plug-in URI>
};

// zul-sign, zul-validate and zul-lv2check in the folder of the running
// executable (empty paths, which never start, when that folder is unknown),
// Debian's lv2_validate, and the user's ~/.lv2.
ExportTools standardExportTools();

// Builds the bundle of `design` (which is not changed: the build works on a
// deep copy that it completes with the identity codes), named after the safe
// file name of its "name" (a name too long for the file system is shortened).
// `templateURL` is the template bundle, `destinationURL` the folder that
// receives the bundle; `install` registers and validates it there;
// `overwriteURL` is another plug-in's bundle that the user chose to overwrite.
// Every line of the log starts with "• ".
ExportResult exportComponent(const zul::Json& design, const std::filesystem::path& templateURL,
                             const std::filesystem::path& destinationURL, bool install,
                             const std::optional<std::filesystem::path>& overwriteURL,
                             const ExportTools& tools = standardExportTools());

}  // namespace app

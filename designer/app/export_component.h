#pragma once
// The bundle builder: turns a design into a finished, signed plug-in bundle
// ("<name>.lv2") made from the template bundle, places it in a destination
// folder in place of earlier versions of the same plug-in and, when
// installing, registers and validates it. Blocking; run it off the main thread, one
// export at a time.
#include <filesystem>
#include <optional>
#include <string>

#include "core/document/design.h"
#include "designer/app/run_tool.h"

namespace zul::designer {

// The outcome of one bundle build.
struct ExportResult {
    bool ok = false;                                 // built, signed and moved into place
    std::optional<std::filesystem::path> bundleURL;  // the finished bundle (only when ok)
    std::string message;                             // the log, the log and the error, or the error alone
    bool validated = false;                          // installing only: the validator passed
    // What the export completed in the design and the document keeps (only
    // when ok): "manufacturer", "subtype", "version" and the port table.
    zul::Json completed = zul::Json::object();
};

// The programs an export runs on the bundle. Each runs under `timeLimit`: one
// still running then is ended (with whatever it started), and the log says so.
struct ExportTools {
    std::filesystem::path sign;      // called as: --force --sign - --timestamp=none <bundle>
    std::filesystem::path validate;  // called as: -v aufx <subtype> <manufacturer>
    // Installing runs the two LV2 checks on the installed bundle when
    // lv2Check is named; empty: no LV2 checks.
    std::filesystem::path lv2Validate{};  // called in the bundle as: <its three Turtle files>
    std::filesystem::path lv2Check{};     // called as: <bundle> <plug-in URI>
    std::chrono::milliseconds timeLimit = kToolTimeLimit;
};

// zul-sign, zul-validate and zul-lv2check in the folder of the running
// executable (empty paths, which never start, when that folder is unknown),
// and Debian's lv2_validate.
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

}  // namespace zul::designer

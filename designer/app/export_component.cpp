#include "designer/app/export_component.h"

#include <unistd.h>

#include <QUuid>
#include <system_error>
#include <vector>

#include "core/document/design_file.h"
#include "core/document/qt/design_write.h"
#include "core/document/design_io.h"
#include "core/document/strings.h"
#include "designer/app/export_bundle.h"
#include "designer/app/export_lv2.h"
#include "designer/app/export_turtle.h"
#include "designer/app/export_target.h"
#include "designer/app/identity_codes.h"
#include "designer/app/install_folder.h"
#include "designer/app/run_tool.h"
#include "platform/bundle/file_ops.h"
#include "platform/bundle/plist.h"
#include "platform/bundle/quarantine.h"
#include "platform/bundle/registry.h"
#include "platform/bundle/signature.h"
#include "platform/paths/paths.h"
#include "designer/template/lv2_ports.h"
#include "designer/template/lv2_uri.h"

namespace zul::designer {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kValidationSuccess = "VALIDATION SUCCEEDED";
constexpr std::string_view kLv2CheckSuccess = "LV2 CHECK SUCCEEDED";
constexpr int kValidatorTailLines = 25;

ExportResult failure(std::string message) {
    ExportResult result;
    result.message = std::move(message);
    return result;
}

// Whether the output holds `line` as a whole line.
bool hasLine(const std::string& output, std::string_view line) {
    for (std::size_t at = output.find(line); at != std::string::npos; at = output.find(line, at + 1)) {
        const std::size_t end = at + line.size();
        if ((at == 0 || output[at - 1] == '\n') && (end == output.size() || output[end] == '\n')) return true;
    }
    return false;
}

// The last `count` lines of the tool's output, as the log shows them after a failed validation.
std::string tailLines(const std::string& output, int count) {
    std::vector<std::string_view> pieces;
    std::string_view rest = output;
    for (std::size_t at; (at = rest.find('\n')) != std::string_view::npos; rest.remove_prefix(at + 1)) {
        pieces.push_back(rest.substr(0, at));
    }
    pieces.push_back(rest);
    const std::size_t first = pieces.size() > static_cast<std::size_t>(count) ? pieces.size() - count : 0;
    std::string tail;
    for (std::size_t i = first; i < pieces.size(); ++i) {
        if (i > first) tail += '\n';
        tail += pieces[i];
    }
    return tail;
}

// Runs one tool under the export's time limit; a tool stopped at the limit
// gets a line of its own in the log, naming `shown` (else the tool).
ToolRun runBounded(const fs::path& tool, const std::vector<std::string>& arguments, const ExportTools& tools,
                   std::string& log, const fs::path& shown = {}) {
    ToolRun run = runToolWithin(tool, arguments, tools.timeLimit);
    if (run.timedOut) log += "• " + toolTimeoutLine(shown.empty() ? tool : shown, tools.timeLimit) + "\n";
    return run;
}

// Runs the LV2 checks on the installed bundle: Debian's Turtle validator on
// its three documents, and the lilv load of the bundle alone (never the rest
// of the folder it lies in, which may hold anything); appends a line per
// check to the log. True when both passed.
bool checkForLv2(const fs::path& bundle, const zul::Json& design, const ExportTools& tools, std::string& log) {
    const std::string manufacturer = zul::dstr(design, "manufacturer");
    const std::string subtype = zul::dstr(design, "subtype");

    // lv2_validate splits its arguments at blanks, so it is run in the bundle
    // with paths relative to it; a file it skips was not checked.
    const ToolRun turtle = runBounded("/bin/sh",
                                      {"-c", "cd \"$1\" && exec \"$2\" \"$3\" \"$4\" \"$5\"", "sh", bundle.string(),
                                       tools.lv2Validate.string(), kLv2Manifest, kLv2PluginFile, kLv2PresetsFile},
                                      tools, log, tools.lv2Validate);
    const bool clean = turtle.status == 0 && turtle.output.find("Found 0 errors") != std::string::npos &&
                       turtle.output.find("Skipping file " + std::string(kLv2Manifest)) == std::string::npos &&
                       turtle.output.find("Skipping file Contents/") == std::string::npos;
    // No shell, or the shell found no such program.
    if (!turtle.timedOut && (turtle.status == -1 || turtle.status == 127)) {
        log += "• Validation (lv2_validate): FAIL ✗ (not run: " + tools.lv2Validate.string() +
               " could not be started; it comes with Debian's lv2-dev and sordi)\n";
    } else {
        log += std::string("• Validation (lv2_validate): ") + (clean ? "PASS ✓" : "FAIL ✗") + "\n";
        if (!clean) log += tailLines(turtle.output, kValidatorTailLines) + "\n";
    }

    const ToolRun lilv =
        runBounded(tools.lv2Check, {bundle.string(), zul::plugin::pluginUri(manufacturer, subtype)}, tools, log);
    const bool loads = lilv.status == 0 && hasLine(lilv.output, kLv2CheckSuccess);
    log += std::string("• Validation (lilv load and run): ") + (loads ? "PASS ✓" : "FAIL ✗") + "\n";
    if (!loads) log += tailLines(lilv.output, kValidatorTailLines) + "\n";
    return clean && loads;
}

}  // namespace

ExportTools standardExportTools() {
    // With the executable's folder unknown, no tool is named: a bare name would be looked up in PATH.
    const fs::path resources = zul::paths::resourcesFolder();
    if (resources.empty()) return {};
    const fs::path bin = resources.parent_path();
    return {bin / "zul-sign", bin / "zul-validate", "lv2_validate", bin / "zul-lv2check"};
}

ExportResult exportComponent(const zul::Json& original, const fs::path& templateURL, const fs::path& destinationURL,
                             bool install, const std::optional<fs::path>& overwriteURL, const ExportTools& tools) {
    zul::Json design = deepMutable(original);
    ensureCodes(design);
    const std::string brand = zul::dstr(design, "brand", "KORVANDE");
    const std::string manufacturer = zul::dstr(design, "manufacturer");
    const std::string subtype = zul::dstr(design, "subtype");
    const std::string code = manufacturer + "/" + subtype;

    const std::string stem = exportFileStem(zul::dstr(design, "name", "MY EFFECT"));
    const std::string fileName = stem + std::string(kBundleExtension);
    const ExportTarget target =
        chooseExportTarget(destinationURL, stem, code, zul::dstr(design, "designId"), overwriteURL);
    if (!target.error.empty()) return failure(target.error);

    const fs::path work =
        fs::temp_directory_path() / ("plugbuild-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString());
    std::error_code ec;
    fs::create_directories(work, ec);
    // The work folder goes whichever way the build ends.
    struct RemoveOnExit {
        fs::path folder;
        ~RemoveOnExit() { zul::bundle::removeTree(folder); }
    } const removeWork{work};
    const fs::path bundle = work / fileName;
    std::string error;
    if (!zul::bundle::copyTree(templateURL, bundle, &error)) return failure("Template copy failed: " + error);

    std::string log = "• Building " + fileName + " (" + brand + " / " + manufacturer + " " + subtype + ")\n";

    // Port indices keep their meaning under the plug-in's URI: the table
    // comes from the design and from the bundle of this plug-in the export
    // replaces, and goes into the bundle's design (which its DSP and UI read).
    const fs::path finalURL = destinationURL / target.name;
    std::optional<fs::path> earlier;
    if (target.replacesTarget) earlier = finalURL;
    for (const fs::path& old : target.replace)
        if (!earlier && bundleCodeOf(old) == code) earlier = old;
    const std::string portLine = applyLv2PortTable(design, earlier.value_or(fs::path()), &error);
    if (portLine.empty()) return failure(log + error);
    log += portLine;

    // A bundle without its design is no plug-in: failing to write it fails the export.
    const fs::path resources = bundle / "Contents" / "Resources";
    fs::create_directories(resources, ec);
    if (!zul::writeDesignFile(resources / "design.json", design)) {
        return failure(log + "Could not write " + (resources / "design.json").string());
    }

    // The LV2 face: written before signing, so that the signature covers it.
    const std::string lv2Line = writeLv2Files(bundle, design, &error);
    if (lv2Line.empty()) return failure(log + error);
    log += lv2Line;

    const fs::path executable = bundle / "Contents" / "MacOS" / "ZUL";
    auto binary = zul::bundle::readWholeFile(executable);
    if (!binary) return failure("Template binary missing.");
    const std::string tag = classTag();
    const int places = replaceClassPlaceholder(*binary, tag);
    if (places == 0) return failure("Template binary has no class placeholder.");
    if (!zul::bundle::writeFileAtomic(executable, *binary))
        return failure(log + "Could not write " + executable.string());
    log += "• Unique panel classes: " + tag + " (" + std::to_string(places) + " places)\n";

    const fs::path info = bundle / "Contents" / "Info.plist";
    if (!zul::plist::writeFile(info, componentInfo(design))) return failure(log + "Could not write " + info.string());

    zul::bundle::removeAttributeTree(bundle);
    zul::bundle::removeTree(zul::bundle::signatureFolder(bundle));

    const ToolRun signing = runBounded(tools.sign, {"--force", "--sign", "-", "--timestamp=none", bundle.string()}, tools, log);
    if (signing.status != 0) return failure(log + "Writing the bundle's checksum file failed:\n" + signing.output);
    log += "• Checksums written (SHA-256 of every file)\n";

    // A folder that takes no new bundle (a read-only file system, no
    // permission) is said as such, before anything in it is removed.
    std::error_code made;
    fs::create_directories(destinationURL, made);
    if (made && zul::bundle::pathExists(destinationURL) && !fs::is_directory(destinationURL, ec))
        made = std::make_error_code(std::errc::not_a_directory);
    if (!made && ::access(destinationURL.c_str(), W_OK) != 0) made.assign(errno, std::generic_category());
    if (made) return failure(log + "Could not write into " + destinationURL.string() + ": " + made.message());
    // The new bundle goes beside the earlier versions first, under a hidden
    // name: from a work folder on another file system that is a copy, which
    // may fail (a full disk) while they are still installed. What follows are
    // removals and a rename within the destination folder.
    const fs::path staged =
        destinationURL / (".zul-new-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString());
    if (!zul::bundle::moveTree(bundle, staged, &error))
        return failure(log + "Could not write " + finalURL.string() + ": " + error);
    struct RemoveStaged {
        fs::path folder;
        ~RemoveStaged() { zul::bundle::removeTree(folder); }
    } const removeStaged{staged};  // nothing left there once it was moved in
    for (const fs::path& old : target.replace) {
        if (!zul::bundle::removeTree(old, &error)) return failure(log + "Could not remove the earlier version: " + error);
        log += (overwriteURL && old == *overwriteURL ? "• Overwrote the other plugin: "
                                                     : "• Replaced the earlier version: ") +
               old.filename().string() + "\n";
    }
    if (target.replacesTarget && !zul::bundle::removeTree(finalURL, &error))
        return failure(log + "Could not remove the earlier version: " + error);
    if (!zul::bundle::moveTree(staged, finalURL, &error)) {
        return failure(log + "Could not write " + finalURL.string() + ": " + error);
    }
    log += "• Saved: " + finalURL.string() + "\n";

    ExportResult result;
    result.ok = true;
    result.bundleURL = finalURL;
    for (const char* key : {"manufacturer", "subtype", "version", zul::plugin::kPortTableKey})
        result.completed[key] = design[key];
    if (install) {
        // In place of restarting the platform's registry service: rescan the install folder.
        zul::bundle::rescanComponents(destinationURL, zul::bundle::componentRegistryFile());
        const ToolRun validation = runBounded(tools.validate, {"-v", "aufx", subtype, manufacturer}, tools, log);
        result.validated =
            validation.status == 0 && hasLine(validation.output, kValidationSuccess);
        log += std::string("• Validation (zul-validate): ") + (result.validated ? "PASS ✓" : "FAIL ✗") + "\n";
        if (!result.validated) log += tailLines(validation.output, kValidatorTailLines);
        if (!tools.lv2Check.empty()) result.validated = checkForLv2(finalURL, design, tools, log) && result.validated;
    }
    result.message = std::move(log);
    return result;
}

}  // namespace zul::designer

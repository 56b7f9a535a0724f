#include "designer/app/export_component.h"

#include <QUuid>
#include <system_error>
#include <vector>

#include "core/document/design_file.h"
#include "core/document/design_io.h"
#include "core/document/strings.h"
#include "designer/app/export_bundle.h"
#include "designer/app/export_target.h"
#include "designer/app/identity_codes.h"
#include "designer/app/run_tool.h"
#include "platform/bundle/file_ops.h"
#include "platform/bundle/plist.h"
#include "platform/bundle/quarantine.h"
#include "platform/bundle/registry.h"
#include "platform/bundle/signature.h"
#include "platform/paths/paths.h"

namespace app {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kValidationSuccess = "AU VALIDATION SUCCEEDED";
constexpr int kValidatorTailLines = 25;

ExportResult failure(std::string message) {
    ExportResult result;
    result.message = std::move(message);
    return result;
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

}  // namespace

ExportTools standardExportTools() {
    // With the executable's folder unknown, no tool is named: a bare name would be looked up in PATH.
    const fs::path resources = zul::paths::resourcesFolder();
    if (resources.empty()) return {};
    return {resources.parent_path() / "zul-sign", resources.parent_path() / "zul-validate"};
}

ExportResult exportComponent(const zul::Json& original, const fs::path& templateURL, const fs::path& destinationURL,
                             bool install, const std::optional<fs::path>& overwriteURL, const ExportTools& tools) {
    zul::Json design = deepMutable(original);
    ensureCodes(design);
    const std::string brand = zul::dstr(design, "brand", "KORVANDE");
    const std::string manufacturer = zul::dstr(design, "manufacturer");
    const std::string subtype = zul::dstr(design, "subtype");
    const std::string code = manufacturer + "/" + subtype;

    const std::string stem = fittingFileStem(zul::str(safeFileName(zul::ns(zul::dstr(design, "name", "MY EFFECT")))));
    const std::string fileName = stem + ".component";
    const ExportTarget target = chooseExportTarget(destinationURL, stem, code, overwriteURL);
    if (!target.error.empty()) return failure(target.error);

    const fs::path work =
        fs::temp_directory_path() / ("plugbuild-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString());
    std::error_code ec;
    fs::create_directories(work, ec);
    const fs::path bundle = work / fileName;
    std::string error;
    if (!zul::bundle::copyTree(templateURL, bundle, &error)) return failure("Template copy failed: " + error);

    std::string log = "• Building " + fileName + " (" + brand + " / " + manufacturer + " " + subtype + ")\n";

    // A bundle without its design is no plug-in: failing to write it fails the export.
    const fs::path resources = bundle / "Contents" / "Resources";
    fs::create_directories(resources, ec);
    if (!zul::writeDesignFile(resources / "design.json", design)) {
        return failure(log + "Could not write " + (resources / "design.json").string());
    }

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

    int status = -1;
    const std::string signOutput =
        runTool(tools.sign, {"--force", "--sign", "-", "--timestamp=none", bundle.string()}, &status);
    if (status != 0) return failure(log + "Code signing failed:\n" + signOutput);
    log += "• Signed (ad-hoc)\n";

    fs::create_directories(destinationURL, ec);
    const fs::path finalURL = destinationURL / target.name;
    for (const fs::path& old : target.replace) {
        zul::bundle::removeTree(old);
        log += (overwriteURL && old == *overwriteURL ? "• Overwrote the other plugin: "
                                                     : "• Replaced the earlier version: ") +
               old.filename().string() + "\n";
    }
    if (target.replacesTarget) zul::bundle::removeTree(finalURL);
    if (!zul::bundle::moveTree(bundle, finalURL, &error)) {
        return failure(log + "Could not write " + finalURL.string() + ": " + error);
    }
    zul::bundle::removeTree(work);
    log += "• Saved: " + finalURL.string() + "\n";

    ExportResult result;
    result.ok = true;
    result.bundleURL = finalURL;
    if (install) {
        // In place of restarting the platform's registry service: rescan the install folder.
        zul::bundle::rescanComponents(destinationURL, zul::bundle::componentRegistryFile());
        const std::string output = runTool(tools.validate, {"-v", "aufx", subtype, manufacturer}, &status);
        result.validated = status == 0 && output.find(kValidationSuccess) != std::string::npos;
        log += std::string("• Validation (auval): ") + (result.validated ? "PASS ✓" : "FAIL ✗") + "\n";
        if (!result.validated) log += tailLines(output, kValidatorTailLines);
    }
    result.message = std::move(log);
    return result;
}

}  // namespace app

/*
 * Decides which name an exported bundle gets in a folder and which bundles there must give way to
 * it; it only reads, and leaves moving and deleting to the caller. chooseExportTarget first looks
 * through the folder for bundles carrying the same codes under other names, then settles the name
 * itself, either for a chosen overwrite or by trying numbered names. Whether a bundle may be
 * replaced without being chosen rests on isOwnBundle, which compares both the bundle's info and
 * the design stored inside it. A refusal is reported through the target's error, and its replace
 * list may then already hold entries found earlier.
 */
#include "designer/app/export_target.h"

#include <algorithm>
#include <system_error>

#include "core/document/design_io.h"
#include "core/document/strings.h"
#include "designer/app/install_folder.h"
#include "platform/bundle/component.h"
#include "platform/bundle/file_ops.h"

namespace zul::designer {
namespace {

// The highest number tried. Number 1 is the plain name without a suffix, so this is also how many
// names are tried.
constexpr int kLastNumber = 98;

// The top-level bundle entries of the folder (isBundleName), hidden ones
// skipped; none when it cannot be read.
std::vector<std::filesystem::path> bundleEntries(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> entries;
    std::error_code code;
    // The error_code forms end the loop on a failure instead of throwing; entries found before a
    // failed increment are kept.
    for (std::filesystem::directory_iterator it(folder, code), end; !code && it != end; it.increment(code)) {
        if (isBundleName(it->path().filename())) entries.push_back(it->path());
    }
    // Directory order is unspecified; sorting makes the choice of which bundle is reported first
    // repeatable.
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::string unreadable(const std::filesystem::path& bundle) {
    return "“" + bundle.filename().string() + "” in " + bundle.parent_path().string() +
           " cannot be read as a plugin bundle, so it was left alone. Move it away or give your plugin another name.";
}

std::string foreign(const std::filesystem::path& bundle, const std::string& code) {
    return "“" + bundle.filename().string() + "” in " + bundle.parent_path().string() + " carries this plugin's codes (" +
           code + ") but was not made by this designer from this design, so it was left alone. Move it away, or "
           "overwrite it when installing.";
}

std::optional<zul::Json> bundleDesign(const std::filesystem::path& bundle) {
    const std::filesystem::path file = bundle / "Contents" / "Resources" / "design.json";
    std::error_code ec;
    // symlink_status does not follow links, so a design.json that is itself a link counts as no
    // design.
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(file, ec))) return std::nullopt;
    return zul::loadDesign(file);
}

}  // namespace

// The codes must match in the bundle's info and again in its stored design, and the design's id
// must match too. A copy of the design that kept the codes but has another id is therefore not its
// own.
bool isOwnBundle(const std::filesystem::path& bundle, const std::string& code, const std::string& identity) {
    if (bundleCodeOf(bundle) != code) return false;
    const auto design = bundleDesign(bundle);
    return design && zul::dstr(*design, "manufacturer") + "/" + zul::dstr(*design, "subtype") == code &&
           zul::dstr(*design, "designId") == identity;
}

std::string bundleIdentityOf(const std::filesystem::path& bundle) {
    const auto design = bundleDesign(bundle);
    return design ? zul::dstr(*design, "designId") : std::string();
}

// No value means the info could not be read; an empty string means it was read but lists no
// component. Callers treat the first as an obstacle and the second as another plug-in. Only the
// first component listed counts.
std::optional<std::string> bundleCodeOf(const std::filesystem::path& bundle) {
    const auto info = zul::bundle::bundleInfo(bundle);
    if (!info) return std::nullopt;
    const QVariantList entries = zul::bundle::audioComponents(*info);
    if (entries.isEmpty()) return std::string();
    const zul::bundle::ComponentId id = zul::bundle::componentId(entries.front());
    return id.manufacturer + "/" + id.subtype;
}

ExportTarget chooseExportTarget(const std::filesystem::path& destination, const std::string& fileStem,
                                const std::string& code, const std::string& identity,
                                const std::optional<std::filesystem::path>& overwrite) {
    ExportTarget target;
    const std::string fileName = fileStem + std::string(kBundleExtension);
    for (const auto& entry : bundleEntries(destination)) {
        // The plain name is left to the checks below. An unreadable bundle under another name has
        // no code to match, so it is passed over and does not block the export.
        if (entry.filename() == fileName || bundleCodeOf(entry) != code) continue;
        if (overwrite && entry == *overwrite) continue;
        if (!isOwnBundle(entry, code, identity)) {
            target.error = foreign(entry, code);
            return target;
        }
        target.replace.push_back(entry);
    }

    if (overwrite) {
        // The user's choice stands in for the ownership test, so this bundle's codes are not
        // examined.
        target.replace.push_back(*overwrite);
        target.name = fileName;
        const std::filesystem::path atName = destination / fileName;
        // Done when the name is free or held by the very bundle being overwritten. Only file names
        // are compared, which takes the overwritten bundle to lie in the destination folder.
        if (!zul::bundle::pathExists(atName) || atName.filename() == overwrite->filename()) return target;
        const auto existing = bundleCodeOf(atName);
        if (!existing) {
            target.error = unreadable(atName);
        } else if (*existing != code) {
            target.error = "Another plugin is already saved as “" + fileName + "” in " + destination.string() +
                           "; it was left alone. Give your plugin another name.";
        } else if (!isOwnBundle(atName, code, identity)) {
            target.error = foreign(atName, code);
        } else {
            // Two bundles give way here: overwriting "Old.lv2" with a plug-in named Echo also
            // replaces its own earlier "Echo.lv2".
            target.replace.push_back(atName);
        }
        return target;
    }

    // Another plug-in's bundle moves the search on to the next number; a free name or this
    // design's own bundle ends it. With "Echo.lv2" taken by another plug-in and "Echo 2.lv2" free,
    // the export becomes "Echo 2.lv2".
    for (int number = 1; number <= kLastNumber; ++number) {
        const std::string name =
            number == 1 ? fileName : fileStem + " " + std::to_string(number) + std::string(kBundleExtension);
        const std::filesystem::path candidate = destination / name;
        if (!zul::bundle::pathExists(candidate)) {
            target.name = name;
            return target;
        }
        const auto existing = bundleCodeOf(candidate);
        // An unreadable bundle stops the search instead of being stepped over, since it cannot be
        // told whose it is.
        if (!existing) {
            target.error = unreadable(candidate);
            return target;
        }
        if (*existing == code) {
            if (!isOwnBundle(candidate, code, identity)) {
                target.error = foreign(candidate, code);
                return target;
            }
            target.name = name;
            target.replacesTarget = true;
            return target;
        }
    }
    // Reached only when each name tried holds a readable bundle with other codes.
    target.error = "Other plugins already use every name from “" + fileName + "” to “" + fileStem + " " +
                   std::to_string(kLastNumber) + std::string(kBundleExtension) + "” in " + destination.string() +
                   ". Give your plugin another name.";
    return target;
}

}  // namespace zul::designer

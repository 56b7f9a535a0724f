/*
 * Gathers the earlier bundles first and changes the disk afterwards. One pass over the LV2 folder
 * sorts its entries into earlier links, dangling links and codes already installed; a pass over
 * the earlier folder adds bundles that no link led to. Each bundle found is then either left in
 * place, because its code is installed, or moved under a free name, and its links go last. The
 * table of installed codes is shared by both phases and grows with each move.
 */
#include "designer/app/install_migration.h"

#include <algorithm>
#include <map>
#include <optional>
#include <system_error>
#include <vector>

#include "core/document/design_io.h"
#include "core/document/strings.h"
#include "designer/app/export_target.h"
#include "designer/app/install_folder.h"
#include "platform/bundle/elf.h"
#include "platform/bundle/file_ops.h"

namespace zul::designer {
namespace {

namespace fs = std::filesystem;

// Highest number freeName tries: "Echo.lv2", "Echo 2.lv2" and so on up to "Echo 98.lv2".
constexpr int kLastFreeNumber = 98;

bool isFolder(const fs::path& path) {
    std::error_code ec;
    // symlink_status does not follow links, so a link to a folder is not a folder here.
    return fs::is_directory(fs::symlink_status(path, ec));
}

bool isLink(const fs::path& path) {
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(path, ec));
}

// The top-level entries of a folder in name order; none when it cannot be read.
std::vector<fs::path> entriesOf(const fs::path& folder) {
    std::vector<fs::path> entries;
    std::error_code ec;
    // A failed step ends the loop and keeps the entries read so far. The list is complete before
    // callers move or remove anything, so the iteration never runs over a changing folder.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(it->path());
    std::sort(entries.begin(), entries.end());
    return entries;
}

// A link of the earlier shape: "zul-*.lv2", pointing at a "*.component" folder.
bool isEarlierLink(const fs::path& entry, fs::path* target) {
    const std::string name = entry.filename().string();
    if (!name.starts_with("zul-") || entry.extension() != kBundleExtension || !isLink(entry)) return false;
    std::error_code ec;
    fs::path to = fs::read_symlink(entry, ec);
    if (ec || to.extension() != kEarlierBundleExtension) return false;
    // A relative link counts from the folder holding it: "../Old/Echo.component" in "/h/.lv2"
    // becomes "/h/Old/Echo.component".
    if (to.is_relative()) to = entry.parent_path() / to;
    *target = to.lexically_normal();
    return true;
}

bool sameFolder(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    // Equal paths match without touching the disk; otherwise equivalent() compares the actual
    // folders, so two spellings of one place match. An error there counts as different.
    return a == b || fs::equivalent(a, b, ec);
}

// A free name in `folder` for the stem: "<stem>.lv2", "<stem> 2.lv2", ...; none when all are taken.
std::optional<fs::path> freeName(const fs::path& folder, const std::string& stem) {
    for (int number = 1; number <= kLastFreeNumber; ++number) {
        const fs::path candidate =
            folder / ((number == 1 ? stem : stem + " " + std::to_string(number)) + std::string(kBundleExtension));
        if (!zul::bundle::pathExists(candidate)) return candidate;
    }
    return std::nullopt;
}

// Removes the folders of the earlier install place that are left empty:
// "Components" and, above it, "Plug-Ins", "Audio" and "Library" when the
// place has that shape.
void removeEmptyFolders(fs::path folder) {
    std::error_code ec;
    for (const char* name : {"Components", "Plug-Ins", "Audio", "Library"}) {
        // Stops at the first folder that has another name, is a link, cannot be read or still
        // holds something, so parents are reached only through removed children. An empty path has
        // no matching name and ends here at once.
        if (folder.filename() != name || !isFolder(folder) || !fs::is_empty(folder, ec) || ec) return;
        fs::remove(folder, ec);
        folder = folder.parent_path();
    }
}

}  // namespace

bool isExportedBundle(const fs::path& bundle) {
    if (!isFolder(bundle)) return false;
    const std::optional<std::string> code = bundleCodeOf(bundle);
    if (!code || code->empty()) return false;
    const fs::path file = bundle / "Contents" / "Resources" / "design.json";
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(file, ec))) return false;
    const std::optional<zul::Json> design = zul::loadDesign(file);
    // The codes must agree in both places: a property list saying "Abcd/Efgh" needs a design with
    // manufacturer "Abcd" and subtype "Efgh".
    if (!design || zul::dstr(*design, "manufacturer") + "/" + zul::dstr(*design, "subtype") != *code) return false;
    static constexpr std::string_view kEntry[] = {"ZULFactory"};
    return zul::bundle::libraryProblemInside(bundle, "Contents/MacOS/ZUL", kEntry).empty();
}

std::string moveEarlierInstalls(const fs::path& lv2Folder, const fs::path& earlierFolder) {
    if (lv2Folder.empty()) return {};
    // What there is to move: the bundles the links lead to, then those of the earlier folder.
    struct Earlier {
        fs::path bundle;
        std::vector<fs::path> links;
    };
    std::vector<Earlier> found;
    std::vector<fs::path> dangling;
    // Keeps one record per bundle however it was reached. Several links to one bundle collect in
    // its list, and a linked bundle met again in the earlier folder adds nothing.
    const auto add = [&](const fs::path& bundle, const std::optional<fs::path>& link) {
        for (Earlier& e : found) {
            if (sameFolder(e.bundle, bundle)) {
                if (link) e.links.push_back(*link);
                return;
            }
        }
        found.push_back({bundle, link ? std::vector<fs::path>{*link} : std::vector<fs::path>{}});
    };
    std::map<std::string, fs::path> installedCodes;  // code -> a bundle in the LV2 folder carrying it
    for (const fs::path& entry : entriesOf(lv2Folder)) {
        fs::path target;
        if (isEarlierLink(entry, &target)) {
            if (!zul::bundle::pathExists(target)) {
                dangling.push_back(entry);
            } else if (isExportedBundle(target)) {
                // A link to an existing folder that fails this test is neither recorded nor
                // removed.
                add(target, entry);
            }
        } else if (isBundleName(entry.filename()) && isFolder(entry)) {
            // emplace keeps the first bundle in name order when two carry the same code.
            if (const auto code = bundleCodeOf(entry); code && !code->empty()) installedCodes.emplace(*code, entry);
        }
    }
    // If both paths name one folder, it has been scanned already and its bundles have nowhere to
    // move.
    if (!earlierFolder.empty() && !sameFolder(earlierFolder, lv2Folder)) {
        for (const fs::path& entry : entriesOf(earlierFolder)) {
            if (entry.extension() == kEarlierBundleExtension && isExportedBundle(entry)) add(entry, std::nullopt);
        }
    }

    std::string log;
    std::error_code ec;
    const auto removeLinks = [&](const Earlier& e) {
        for (const fs::path& link : e.links) {
            // fs::remove on a symbolic link deletes the link and leaves its target alone.
            if (fs::remove(link, ec)) log += "• Removed the link " + link.filename().string() + " (" + lv2Folder.string() + ")\n";
        }
    };
    for (const fs::path& link : dangling) {
        if (fs::remove(link, ec))
            log += "• Removed the link " + link.filename().string() + ", whose plugin is gone (" + lv2Folder.string() +
                   ")\n";
    }
    if (found.empty()) return log;
    fs::create_directories(lv2Folder, ec);
    for (const Earlier& e : found) {
        const std::string name = e.bundle.filename().string();
        // Read before the move, since the bundle is no longer at this path afterwards.
        const std::string code = bundleCodeOf(e.bundle).value_or(std::string());
        if (const auto there = installedCodes.find(code); there != installedCodes.end()) {
            log += "• " + name + " stays in " + e.bundle.parent_path().string() + ": " + there->second.string() +
                   " is this plugin (" + code + ") already\n";
            removeLinks(e);
            continue;
        }
        const std::optional<fs::path> to = freeName(lv2Folder, e.bundle.stem().string());
        std::string error = "every name is taken";
        // Without a free name moveTree is not called, and the log gives the preset error text.
        if (!to || !zul::bundle::moveTree(e.bundle, *to, &error)) {
            // The link stays, so hosts keep finding the plug-in where it is.
            log += "• " + name + " could not be moved into " + lv2Folder.string() + " (" + error + "); it stays in " +
                   e.bundle.parent_path().string() + "\n";
            continue;
        }
        // A later bundle in the list with the same code now finds this one and stays where it is.
        installedCodes.emplace(code, *to);
        log += "• Moved " + name + " from " + e.bundle.parent_path().string() + " to " + to->string() + "\n";
        // Links go only after the move has succeeded, so a failed move leaves the plug-in
        // reachable.
        removeLinks(e);
    }
    removeEmptyFolders(earlierFolder);
    return log;
}

}  // namespace zul::designer

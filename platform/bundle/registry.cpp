/*
 * Builds a property list of component records from a folder of bundles, and looks bundles up in
 * it. A rescan reads the info of each bundle in sorted order and writes the entries that pass the
 * code checks as one list. A lookup reads that list from disk again on each call, so the file is
 * the only state the two share.
 */
#include "platform/bundle/registry.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "platform/bundle/file_ops.h"
#include "platform/bundle/plist.h"
#include "platform/paths/paths.h"

namespace zul::bundle {
namespace {

const QString kBundleKey = QStringLiteral("bundle");

// The bundle's path is kept as its bytes: text would lose a byte that is not
// UTF-8, and a property list cannot hold every character a path may.
QVariantMap record(const ComponentId& id, const std::filesystem::path& bundle) {
    return {{QStringLiteral("type"), QString::fromStdString(id.type)},
            {QStringLiteral("subtype"), QString::fromStdString(id.subtype)},
            {QStringLiteral("manufacturer"), QString::fromStdString(id.manufacturer)},
            {kBundleKey, QByteArray::fromStdString(bundle.native())}};
}

std::vector<std::filesystem::path> componentBundles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> bundles;
    std::error_code code;
    for (std::filesystem::directory_iterator it(folder, code), end; !code && it != end; it.increment(code)) {
        const std::filesystem::path& path = it->path();
        const std::string extension = path.extension().string();
        // The comparison is exact, so a name ending in ".LV2" is passed over.
        if (path.filename().string().starts_with('.') || (extension != ".lv2" && extension != ".component")) continue;
        bundles.push_back(path);
    }
    // Directory order is unspecified. Sorting fixes the record order, and with it which bundle
    // findComponent returns when several provide the same component.
    std::sort(bundles.begin(), bundles.end());
    return bundles;
}

}  // namespace

std::filesystem::path componentRegistryFile() {
    const std::filesystem::path cache = paths::userCacheFolder();
    // Appending to an empty path would give a relative one, resolved against the working
    // directory.
    if (cache.empty()) return {};
    return cache / "KORVANDE" / "components.plist";
}

bool rescanComponents(const std::filesystem::path& folder, const std::filesystem::path& registry) {
    QVariantList records;
    for (const auto& bundle : componentBundles(folder)) {
        const auto info = bundleInfo(bundle);
        if (!info) continue;
        for (const QVariant& entry : audioComponents(*info)) {
            const ComponentId id = componentId(entry);
            // One malformed code drops this entry alone; the bundle's other entries are still
            // recorded.
            if (isFourCharCode(id.type) && isFourCharCode(id.subtype) && isFourCharCode(id.manufacturer)) {
                records.append(record(id, bundle));
            }
        }
    }
    std::error_code code;
    std::filesystem::create_directories(registry.parent_path(), code);
    return plist::writeFile(registry, records);
}

std::optional<std::filesystem::path> findComponent(const ComponentId& id, const std::filesystem::path& registry) {
    const auto records = plist::readFile(registry);
    if (!records || records->typeId() != QMetaType::QVariantList) return std::nullopt;
    for (const QVariant& entry : records->toList()) {
        if (componentId(entry) != id) continue;
        const QVariant bundle = entry.toMap().value(kBundleKey);
        // A matching record without a usable path does not end the search, so a later match can
        // still answer.
        if (bundle.typeId() == QMetaType::QByteArray && !bundle.toByteArray().isEmpty())
            return std::filesystem::path(bundle.toByteArray().toStdString());
    }
    return std::nullopt;
}

}  // namespace zul::bundle

#include "designer/app/install_name_clash.h"

#include <QString>
#include <algorithm>
#include <system_error>
#include <vector>

#include "core/document/design_io.h"
#include "core/document/qt/strings.h"
#include "designer/app/export_bundle.h"
#include "designer/app/export_target.h"
#include "designer/app/identity_codes.h"
#include "designer/app/install_folder.h"
#include "platform/bundle/component.h"
#include "platform/bundle/plist.h"

namespace zul::designer {
namespace {

namespace fs = std::filesystem;

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return QString::compare(zul::ns(a), zul::ns(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

std::optional<fs::path> installNameClash(const zul::Json& design, const fs::path& folder) {
    // The codes compared are those the export will use: a design never
    // exported gets a fresh subtype here, which no installed bundle shares.
    zul::Json copy = deepMutable(design);
    ensureCodes(copy);
    const std::string name = zul::dstr(copy, "name", "MY EFFECT");
    const std::string fileName = exportFileStem(name) + std::string(kBundleExtension);
    const std::string code = zul::dstr(copy, "manufacturer") + "/" + zul::dstr(copy, "subtype");
    const std::string componentName = zul::dstr(copy, "brand", "KORVANDE") + ": " + name;

    std::vector<fs::path> entries;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& entry = it->path();
        if (isBundleName(entry.filename())) entries.push_back(entry);
    }
    std::sort(entries.begin(), entries.end());

    for (const fs::path& bundle : entries) {
        std::string bundleCode;
        std::optional<std::string> bundleName;  // set only when the bundle has a component entry
        if (const std::optional<QVariantMap> info = zul::bundle::bundleInfo(bundle)) {
            const QVariantList components = zul::bundle::audioComponents(*info);
            if (!components.isEmpty()) {
                const zul::bundle::ComponentId id = zul::bundle::componentId(components.front());
                bundleCode = id.manufacturer + "/" + id.subtype;
                bundleName = zul::str(
                    zul::plist::text(components.front().toMap(), QStringLiteral("name")).value_or(QString()));
            }
        }
        if (bundleCode == code) {
            if (isOwnBundle(bundle, code, zul::dstr(copy, "designId"))) continue;  // this plug-in's earlier version
            // Another maker's bundle with this plug-in's codes, or one exported
            // from another design with them (a copy of this one): never replaced unasked.
            return bundle;
        }
        if (sameIgnoringCase(bundle.filename().string(), fileName)) return bundle;
        if (bundleName && sameIgnoringCase(*bundleName, componentName)) return bundle;
    }
    return std::nullopt;
}

}  // namespace zul::designer

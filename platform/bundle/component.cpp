/*
 * Reads audio component identities from a bundle's property list: bundleInfo loads the dictionary,
 * audioComponents takes the list out of it and componentId turns one entry into three texts. Data
 * of an unexpected type gives an empty result rather than a converted one.
 */
#include "platform/bundle/component.h"

#include "platform/bundle/file_ops.h"
#include "platform/bundle/plist.h"

namespace zul::bundle {

bool isFourCharCode(std::string_view code) {
    if (code.size() != 4 || code.front() == '-') return false;
    for (const char c : code) {
        // A byte above 0x7F fails either way: negative where char is signed, above '~' where it is
        // not.
        if (c < ' ' || c > '~') return false;
    }
    return true;
}

std::optional<QVariantMap> bundleInfo(const std::filesystem::path& bundle) {
    const auto bytes = readFileInside(bundle, "Contents/Info.plist", plist::kMaxFileBytes);
    const auto info = bytes ? plist::fromXml(*bytes) : std::nullopt;
    if (!info || info->typeId() != QMetaType::QVariantMap) return std::nullopt;
    return info->toMap();
}

QVariantList audioComponents(const QVariantMap& info) {
    const QVariant list = info.value(QStringLiteral("AudioComponents"));
    return list.typeId() == QMetaType::QVariantList ? list.toList() : QVariantList();
}

ComponentId componentId(const QVariant& entry) {
    const QVariantMap dict = entry.typeId() == QMetaType::QVariantMap ? entry.toMap() : QVariantMap();
    const auto field = [&](const char* key) {
        return plist::text(dict, QString::fromLatin1(key)).value_or(QString()).toStdString();
    };
    return {field("type"), field("subtype"), field("manufacturer")};
}

}  // namespace zul::bundle

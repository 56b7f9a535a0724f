#pragma once
// Audio component identities and the bundles that declare them in the
// "AudioComponents" list of their "Contents/Info.plist".
#include <QVariantList>
#include <QVariantMap>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zul::bundle {

// A four-character code (type, subtype, manufacturer): exactly four printable
// ASCII characters (space to "~"), the first not "-", so that a code is safe
// in a file, a path component's text and a tool's argument list.
bool isFourCharCode(std::string_view code);

struct ComponentId {
    std::string type;
    std::string subtype;
    std::string manufacturer;
    bool operator==(const ComponentId&) const = default;
};

// "Contents/Info.plist" of the bundle; nullopt when it cannot be read (it is
// reached through a symbolic link, is no regular file or is too large to be a
// property list) or its top value is no dictionary.
std::optional<QVariantMap> bundleInfo(const std::filesystem::path& bundle);

// The entries of the info's "AudioComponents" array, in order; empty when it
// is missing or no array. Entries are returned as stored (normally dictionaries).
QVariantList audioComponents(const QVariantMap& info);

// The type, subtype and manufacturer texts of one entry; a missing or
// non-text value reads as the empty text.
ComponentId componentId(const QVariant& entry);

}  // namespace zul::bundle

/*
 * Compares what lies in an installed bundle with the codes it was looked up by, reading files only
 * and running none of their code. Each check gathers readable lines in its own list and goes on
 * after a mismatch, so one run shows as much as possible; it returns early only where nothing is
 * left to compare. The property-list check hands its one component entry to a helper, which tests
 * it against the same codes and the bundle's name. The caller loads the executables only when both
 * the signature and the executable check come back empty.
 */
#include "designer/tools/validate/checks.h"

#include <QSet>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <span>
#include <utility>

#include "platform/bundle/elf.h"
#include "platform/bundle/file_ops.h"
#include "platform/bundle/plist.h"
#include "platform/bundle/signature.h"

namespace zul::validate {
namespace {

// Reports keys missing from `dict` and keys it should not have.
void checkKeys(const QVariantMap& dict, const QStringList& expected, const QString& where, Problems& problems) {
    // Missing keys are reported in the order of the expected list; the set only serves the second
    // pass, which looks each present key up. A dictionary passes when both passes find nothing, so
    // an extra key fails it just as a missing one does.
    const QSet<QString> wanted(expected.cbegin(), expected.cend());
    for (const QString& key : expected) {
        if (!dict.contains(key)) problems.push_back((where + ": missing key " + key).toStdString());
    }
    for (auto it = dict.cbegin(); it != dict.cend(); ++it) {
        if (!wanted.contains(it.key())) problems.push_back((where + ": unexpected key " + it.key()).toStdString());
    }
}

// A text entry; reports it when absent, not text, or (with `expected`) another text.
std::optional<QString> textEntry(const QVariantMap& dict, const QString& key, const QString& where, Problems& problems,
                                 std::optional<QString> expected = std::nullopt) {
    // An absent key returns nullopt without a line of its own: checkKeys, called first with the
    // same dictionary, has already listed it. A wrong text is reported but still returned, so
    // callers can make further checks on it.
    const auto value = plist::text(dict, key);
    if (!value) {
        if (dict.contains(key)) problems.push_back((where + ": " + key + " is not a text").toStdString());
    } else if (expected && *value != *expected) {
        problems.push_back((where + ": " + key + " is \"" + *value + "\", not \"" + *expected + "\"").toStdString());
    }
    return value;
}

QString lower(const std::string& s) {
    return QString::fromStdString(s).toLower();
}

// "com.<word>.<manufacturer>.<subtype>", the word of a-z and 0-9, the codes lower-cased.
bool isBundleIdentifier(const QString& identifier, const bundle::ComponentId& id) {
    // With the codes "Abcd" and "Xy12" the suffix is ".abcd.xy12", so "com.foo.abcd.xy12" leaves
    // the word "foo" (17 - 4 - 10 = 3 characters).
    const QString prefix = QStringLiteral("com.");
    const QString suffix = "." + lower(id.manufacturer) + "." + lower(id.subtype);
    if (!identifier.startsWith(prefix) || !identifier.endsWith(suffix)) return false;
    // When prefix and suffix share their dot, as in "com.abcd.xy12", the length is -1 and mid()
    // gives the whole rest, "abcd.xy12"; the dot in it then fails the character test below.
    const QStringView word =
        QStringView(identifier).mid(prefix.size(), identifier.size() - prefix.size() - suffix.size());
    if (word.isEmpty()) return false;
    for (const QChar c : word) {
        if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))) return false;
    }
    return true;
}

// Checks the one entry of the AudioComponents list. `bundleName` is the CFBundleName read by
// checkInfo. A value that is no dictionary ends the check at once, since otherwise each key would
// be reported missing as well.
void checkComponentEntry(const QVariant& value, const bundle::ComponentId& id, const QString& bundleName,
                         Problems& problems) {
    const QString where = QStringLiteral("AudioComponents");
    if (value.typeId() != QMetaType::QVariantMap) {
        problems.push_back("AudioComponents: the entry is no dictionary");
        return;
    }
    const QVariantMap entry = value.toMap();
    checkKeys(
        entry,
        {"type", "subtype", "manufacturer", "name", "description", "version", "factoryFunction", "sandboxSafe", "tags"},
        where, problems);
    textEntry(entry, "type", where, problems, QString::fromStdString(id.type));
    textEntry(entry, "subtype", where, problems, QString::fromStdString(id.subtype));
    textEntry(entry, "manufacturer", where, problems, QString::fromStdString(id.manufacturer));
    textEntry(entry, "description", where, problems);
    textEntry(entry, "factoryFunction", where, problems, QStringLiteral("ZULFactory"));
    const auto name = textEntry(entry, "name", where, problems);
    // The part before the colon is free: for a bundle named "Echo", "Acme: Echo" passes and "Echo"
    // alone does not.
    if (name && !name->endsWith(": " + bundleName)) {
        problems.push_back("AudioComponents: name \"" + name->toStdString() + "\" does not end with the bundle name");
    }
    const auto version = plist::integer(entry, "version");
    // The accepted range is 0 to 16777215, three bytes: 0x010203 (66051) passes, 0x1000000 does
    // not. A missing or non-integer version fails here too.
    if (!version || *version < 0 || *version > 0xFFFFFF) {
        problems.push_back("AudioComponents: version is no packed version number");
    }
    const QVariant sandbox = entry.value("sandboxSafe");
    // The type is tested before the value because QVariant would also turn a number 1 or the text
    // "true" into true.
    if (sandbox.typeId() != QMetaType::Bool || !sandbox.toBool()) {
        problems.push_back("AudioComponents: sandboxSafe is not true");
    }
    // The whole list is compared, so a second tag, another spelling or a plain text instead of a
    // list is refused.
    if (entry.value("tags") != QVariant(QVariantList{QStringLiteral("Effects")})) {
        problems.push_back("AudioComponents: tags are not [\"Effects\"]");
    }
}

}  // namespace

Problems checkInfo(const std::filesystem::path& bundle, const bundle::ComponentId& id) {
    // `bundle::` means the namespace although the parameter has the same name: lookup before `::`
    // passes over variables.
    const auto info = bundle::bundleInfo(bundle);
    if (!info) return {"Info.plist: missing or no property-list dictionary"};
    Problems problems;
    const QString where = QStringLiteral("Info.plist");
    checkKeys(*info,
              {"CFBundleDevelopmentRegion", "CFBundleExecutable", "CFBundleIdentifier", "CFBundleInfoDictionaryVersion",
               "CFBundleName", "CFBundlePackageType", "CFBundleShortVersionString", "CFBundleVersion",
               "LSMinimumSystemVersion", "AudioComponents"},
              where, problems);
    textEntry(*info, "CFBundleDevelopmentRegion", where, problems, QStringLiteral("en"));
    textEntry(*info, "CFBundleExecutable", where, problems, QStringLiteral("ZUL"));
    textEntry(*info, "CFBundleInfoDictionaryVersion", where, problems, QStringLiteral("6.0"));
    textEntry(*info, "CFBundlePackageType", where, problems, QStringLiteral("BNDL"));
    textEntry(*info, "LSMinimumSystemVersion", where, problems, QStringLiteral("11.0"));
    // A missing name becomes an empty text so that the component entry below is still checked.
    const QString name = textEntry(*info, "CFBundleName", where, problems).value_or(QString());
    const auto shortVersion = textEntry(*info, "CFBundleShortVersionString", where, problems);
    // Both version entries must be the same text. If the short version is absent or no text,
    // nothing is expected here and CFBundleVersion need only be a text.
    textEntry(*info, "CFBundleVersion", where, problems, shortVersion);
    const auto identifier = textEntry(*info, "CFBundleIdentifier", where, problems);
    if (identifier && !isBundleIdentifier(*identifier, id)) {
        problems.push_back("Info.plist: CFBundleIdentifier \"" + identifier->toStdString() +
                           "\" does not name the plug-in's codes");
    }
    const QVariant components = info->value("AudioComponents");
    // The size is tested before front() is taken, which an empty list does not allow. An absent
    // key gives an invalid QVariant and ends here as well, besides the line from checkKeys.
    if (components.typeId() != QMetaType::QVariantList || components.toList().size() != 1) {
        problems.push_back("Info.plist: AudioComponents is not a list of one entry");
    } else {
        checkComponentEntry(components.toList().front(), id, name, problems);
    }
    return problems;
}

Problems checkSignature(const std::filesystem::path& bundle) {
    return bundle::signatureProblems(bundle);
}

Problems checkExecutable(const std::filesystem::path& bundle) {
    static constexpr std::string_view kPanelEntries[] = {"ZULFactory", "lv2ui_descriptor"};
    static constexpr std::string_view kDspEntries[] = {"lv2_descriptor"};
    Problems problems;
    using Entries = std::span<const std::string_view>;
    // The spans point into the static arrays above, which outlive the loop. A file that cannot be
    // read does not keep the other one from being checked.
    for (const auto& [file, entries] : {std::pair<const char*, Entries>{"Contents/MacOS/ZUL", kPanelEntries},
                                        std::pair<const char*, Entries>{"Contents/MacOS/ZUL-DSP", kDspEntries}}) {
        // Read through no link: what is checked here is what is loaded.
        const auto bytes = bundle::readFileInside(bundle, file);
        if (!bytes) {
            problems.push_back(std::string(file) + ": missing, not a regular file or reached through a link");
            continue;
        }
        if (const std::string why = bundle::libraryProblem(*bytes, entries); !why.empty()) {
            // The placeholder is searched for only in a library that passed the load check, and
            // only in the panel's: the address of its entry array tells which file this is, so the
            // pair must keep pointing at kPanelEntries itself.
            problems.push_back(std::string(file) + " cannot be loaded: " + why);
        } else if (entries.data() == kPanelEntries && bytes->contains(kClassPlaceholder)) {
            problems.push_back(std::string(file) + ": still holds the class-name placeholder");
        }
    }
    return problems;
}

Problems checkDesign(const std::filesystem::path& bundle, const bundle::ComponentId& id) {
    const auto bytes = bundle::readFileInside(bundle, "Contents/Resources/design.json");
    if (!bytes) return {"design.json: missing or unreadable"};
    // With exceptions turned off, a syntax error gives a discarded value, which is no object, so
    // broken JSON and a JSON array or number all end in the same report.
    const auto design = nlohmann::json::parse(bytes->cbegin(), bytes->cend(), nullptr, false);
    if (!design.is_object()) return {"design.json: no JSON object"};
    Problems problems;
    // is_string() must come before get_ref(), which throws on another type. The comparison keeps
    // upper and lower case, unlike the bundle identifier's, where the codes are lower-cased.
    const auto code = [&](const char* key, const std::string& expected) {
        const auto it = design.find(key);
        if (it == design.end() || !it->is_string() || it->get_ref<const std::string&>() != expected) {
            problems.push_back(std::string("design.json: \"") + key + "\" is not \"" + expected + "\"");
        }
    };
    code("subtype", id.subtype);
    code("manufacturer", id.manufacturer);
    return problems;
}

}  // namespace zul::validate

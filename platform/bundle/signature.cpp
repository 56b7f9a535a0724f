#include "platform/bundle/signature.h"

#include <QCryptographicHash>
#include <QFile>
#include <system_error>

#include "platform/bundle/plist.h"

namespace zul::bundle {
namespace {

const QString kFiles = QStringLiteral("files");
const QString kLinks = QStringLiteral("symlinks");

std::optional<QByteArray> sha256(const std::filesystem::path& file) {
    QFile in(QFile::decodeName(file.c_str()));
    if (!in.open(QIODevice::ReadOnly)) return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&in) || in.error() != QFileDevice::NoError) return std::nullopt;
    return hash.result();
}

QString relativeName(const std::filesystem::path& path, const std::filesystem::path& bundle) {
    return QFile::decodeName(path.lexically_relative(bundle).generic_string().c_str());
}

// One section of a manifest compared with the same section of another.
void compare(const QVariantMap& stored, const QVariantMap& actual, std::vector<std::string>& problems) {
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        const auto found = actual.constFind(it.key());
        if (found == actual.cend()) {
            problems.push_back("missing: " + it.key().toStdString());
        } else if (*found != it.value()) {
            problems.push_back("modified: " + it.key().toStdString());
        }
    }
    for (auto it = actual.cbegin(); it != actual.cend(); ++it) {
        if (!stored.contains(it.key())) problems.push_back("added: " + it.key().toStdString());
    }
}

}  // namespace

std::filesystem::path signatureFolder(const std::filesystem::path& bundle) {
    return bundle / "Contents" / "_CodeSignature";
}

std::filesystem::path signatureFile(const std::filesystem::path& bundle) {
    return signatureFolder(bundle) / "CodeResources";
}

std::optional<QVariantMap> bundleManifest(const std::filesystem::path& bundle) {
    std::error_code code;
    if (std::filesystem::symlink_status(bundle, code).type() != std::filesystem::file_type::directory) {
        return std::nullopt;
    }
    const std::filesystem::path skipped = signatureFolder(bundle);
    QVariantMap files;
    QVariantMap links;
    std::filesystem::recursive_directory_iterator it(bundle, code);
    for (const std::filesystem::recursive_directory_iterator end; !code && it != end; it.increment(code)) {
        const std::filesystem::path& path = it->path();
        switch (it->symlink_status(code).type()) {
            case std::filesystem::file_type::directory:
                if (path == skipped) it.disable_recursion_pending();
                break;
            case std::filesystem::file_type::regular: {
                const auto hash = sha256(path);
                if (!hash) return std::nullopt;
                files.insert(relativeName(path, bundle), *hash);
                break;
            }
            case std::filesystem::file_type::symlink: {
                const auto target = std::filesystem::read_symlink(path, code);
                if (code) return std::nullopt;
                links.insert(relativeName(path, bundle), QFile::decodeName(target.c_str()));
                break;
            }
            default:
                return std::nullopt;
        }
    }
    if (code) return std::nullopt;
    return QVariantMap{{kFiles, files}, {kLinks, links}};
}

bool signBundle(const std::filesystem::path& bundle, std::string* error) {
    const auto manifest = bundleManifest(bundle);
    if (!manifest) {
        if (error) *error = bundle.string() + ": the bundle cannot be read";
        return false;
    }
    std::error_code code;
    std::filesystem::create_directories(signatureFolder(bundle), code);
    if (code || !plist::writeFile(signatureFile(bundle), *manifest)) {
        if (error) *error = signatureFile(bundle).string() + ": cannot be written";
        return false;
    }
    return true;
}

std::vector<std::string> signatureProblems(const std::filesystem::path& bundle) {
    const auto stored = plist::readFile(signatureFile(bundle));
    if (!stored || stored->typeId() != QMetaType::QVariantMap) return {"no readable signature"};
    const auto actual = bundleManifest(bundle);
    if (!actual) return {"the bundle cannot be read"};
    const QVariantMap storedMap = stored->toMap();
    std::vector<std::string> problems;
    for (const QString& section : {kFiles, kLinks}) {
        compare(storedMap.value(section).toMap(), actual->value(section).toMap(), problems);
    }
    return problems;
}

}  // namespace zul::bundle

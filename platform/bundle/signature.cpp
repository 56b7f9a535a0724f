#include "platform/bundle/signature.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QFile>
#include <cerrno>
#include <system_error>

#include "platform/bundle/file_ops.h"
#include "platform/bundle/plist.h"

namespace zul::bundle {
namespace {

namespace fs = std::filesystem;

const QString kFiles = QStringLiteral("files");
const QString kLinks = QStringLiteral("symlinks");

// Links followed in one resolution before it counts as a loop (the kernel's own limit).
constexpr int kMaxLinksFollowed = 40;

// SHA-256 of a file of the bundle, reached through no link.
std::optional<QByteArray> sha256(const fs::path& bundle, const fs::path& relative) {
    const int fd = openFileInside(bundle, relative);
    if (fd < 0) return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    char buffer[1 << 16];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) != 0) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        hash.addData(QByteArrayView(buffer, n));
    }
    ::close(fd);
    if (n < 0) return std::nullopt;
    return hash.result();
}

QString relativeName(const fs::path& path, const fs::path& bundle) {
    return QFile::decodeName(path.lexically_relative(bundle).generic_string().c_str());
}

// Follows `target`, a link's text, from the folder `at` (names from the bundle
// down) as the kernel would, and tells whether every place it passes and the
// place it ends at lie inside the bundle and outside the signature folder.
// Those places are then covered by the manifest under their own names, so
// whatever the link leads to is signed. A name that does not exist is taken
// as it is written: nothing can be reached through it until it is added.
bool staysInside(const fs::path& bundle, std::vector<std::string>& at, const fs::path& target, int& followed) {
    if (target.has_root_path()) return false;
    for (const auto& part : target) {
        const std::string name = part.string();
        if (name.empty() || name == ".") continue;
        if (name == "..") {
            if (at.empty()) return false;
            at.pop_back();
            continue;
        }
        at.push_back(name);
        if (at.size() >= 2 && at[0] == "Contents" && at[1] == "_CodeSignature") return false;
        fs::path here = bundle;
        for (const std::string& step : at) here /= step;
        std::error_code code;
        if (!fs::is_symlink(fs::symlink_status(here, code))) continue;
        const fs::path next = fs::read_symlink(here, code);
        if (code || ++followed > kMaxLinksFollowed) return false;
        at.pop_back();
        if (!staysInside(bundle, at, next, followed)) return false;
    }
    return true;
}

bool linkStaysInside(const fs::path& bundle, const fs::path& relative, const fs::path& target) {
    std::vector<std::string> at;
    for (const auto& part : relative.parent_path()) at.push_back(part.string());
    int followed = 0;
    return staysInside(bundle, at, target, followed);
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

std::optional<QVariantMap> bundleManifest(const fs::path& bundle, std::string* error) {
    const auto refuse = [error](std::string why) -> std::optional<QVariantMap> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    std::error_code code;
    if (fs::symlink_status(bundle, code).type() != fs::file_type::directory) return refuse("the bundle is no folder");
    const fs::path skipped = signatureFolder(bundle);
    QVariantMap files;
    QVariantMap links;
    std::uintmax_t total = 0;
    fs::recursive_directory_iterator it(bundle, code);
    for (const fs::recursive_directory_iterator end; !code && it != end; it.increment(code)) {
        const fs::path& path = it->path();
        const fs::path relative = path.lexically_relative(bundle);
        switch (it->symlink_status(code).type()) {
            case fs::file_type::directory:
                if (path == skipped) it.disable_recursion_pending();
                break;
            case fs::file_type::regular: {
                // Checked before any byte is read: a huge (or sparse) file
                // would keep the signer and the validator reading for minutes.
                total += it->file_size(code);
                if (code) return refuse(relative.generic_string() + ": cannot be read");
                if (total > kMaxBundleBytes) return refuse("the bundle holds more than 1 GiB, more than any plug-in");
                const auto hash = sha256(bundle, relative);
                if (!hash) return refuse(relative.generic_string() + ": cannot be read");
                files.insert(relativeName(path, bundle), *hash);
                break;
            }
            case fs::file_type::symlink: {
                const auto target = fs::read_symlink(path, code);
                if (code) return refuse(relative.generic_string() + ": cannot be read");
                if (!linkStaysInside(bundle, relative, target)) {
                    return refuse(relative.generic_string() + ": a symbolic link that leads out of the bundle");
                }
                links.insert(relativeName(path, bundle), QFile::decodeName(target.c_str()));
                break;
            }
            default:
                return refuse(relative.generic_string() + ": neither a file, a folder nor a link");
        }
    }
    if (code) return refuse("the bundle cannot be read");
    return QVariantMap{{kFiles, files}, {kLinks, links}};
}

bool signBundle(const std::filesystem::path& bundle, std::string* error) {
    std::string why;
    const auto manifest = bundleManifest(bundle, &why);
    if (!manifest) {
        if (error) *error = bundle.string() + ": " + why;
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
    const auto bytes = readFileInside(bundle, signatureFile(bundle).lexically_relative(bundle), plist::kMaxFileBytes);
    const auto stored = bytes ? plist::fromXml(*bytes) : std::nullopt;
    if (!stored || stored->typeId() != QMetaType::QVariantMap) return {"no readable signature"};
    std::string why;
    const auto actual = bundleManifest(bundle, &why);
    if (!actual) return {why};
    const QVariantMap storedMap = stored->toMap();
    std::vector<std::string> problems;
    for (const QString& section : {kFiles, kLinks}) {
        compare(storedMap.value(section).toMap(), actual->value(section).toMap(), problems);
    }
    return problems;
}

}  // namespace zul::bundle

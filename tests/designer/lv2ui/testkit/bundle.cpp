/*
 * Builds the bundle by patching a copy of the template's executable in memory, then writing it out
 * beside the design as JSON.
 */
#include "tests/designer/lv2ui/testkit/bundle.h"

#include <QByteArray>
#include <QFile>
#include <fstream>


namespace zul::test {
namespace {

// The class placeholder of the template executable, written over as an export does.
int replacePlaceholder(QByteArray& bytes, const std::string& tag) {
    static const QByteArray placeholder("QQZULUIDQQ000000");
    // A tag of another length would shift the bytes behind it in the executable, so it counts as
    // nothing replaced.
    if (tag.size() != static_cast<std::size_t>(placeholder.size())) return 0;
    int places = 0;
    // The search resumes behind the tag just written, so even a tag equal to the placeholder
    // cannot loop forever.
    for (qsizetype at = bytes.indexOf(placeholder); at >= 0; at = bytes.indexOf(placeholder, at + placeholder.size())) {
        bytes.replace(at, placeholder.size(), QByteArray::fromStdString(tag));
        ++places;
    }
    return places;
}

}  // namespace

bool makeUiBundle(const std::filesystem::path& templateBundle, const std::filesystem::path& bundle,
                  const Json& design, const std::string& tag) {
    namespace fs = std::filesystem;
    QFile in(QString::fromStdString((templateBundle / "Contents" / "MacOS" / "ZUL").string()));
    if (!in.open(QIODevice::ReadOnly)) return false;
    QByteArray bytes = in.readAll();
    // Checked before anything is created, so a refused tag leaves the target untouched.
    if (replacePlaceholder(bytes, tag) == 0) return false;
    std::error_code ec;
    // A failure here is not tested directly; the streams below then fail to open, and the flush
    // check reports it.
    fs::create_directories(bundle / "Contents" / "MacOS", ec);
    fs::create_directories(bundle / "Contents" / "Resources", ec);
    const fs::path executable = bundle / "Contents" / "MacOS" / "ZUL";
    std::ofstream out(executable, std::ios::binary | std::ios::trunc);
    out.write(bytes.constData(), bytes.size());
    std::ofstream file(bundle / "Contents" / "Resources" / "design.json", std::ios::binary | std::ios::trunc);
    file << design.dump(1);
    if (!out.flush() || !file.flush()) return false;
    // A newly created stream file has no execute permission.
    fs::permissions(executable, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec, ec);
    return !ec;
}

}  // namespace zul::test

#include "core/document/design_io.h"

#include <QChar>
#include <system_error>

#include "core/document/design_file.h"

namespace zul {

std::optional<Json> loadDesign(const std::filesystem::path& path) {
    // Refuse before reading: a directory, device or pipe, or a file too large to be a design.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kMaxDesignFileBytes) return std::nullopt;
    return readDesignFile(path);
}

}  // namespace zul

namespace app {

zul::Json deepMutable(const zul::Json& dict) {
    if (!dict.is_object()) return zul::Json::object();
    std::optional<zul::Json> copy = zul::parseDesign(zul::designText(dict));
    return copy ? std::move(*copy) : zul::Json::object();
}

QString safeFileName(const QString& name) {
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        const bool rejected = c.unicode() < 0x20 || c == u'/' || c == u':' || c == u'\\';
        out.append(rejected ? QChar(u'-') : c);
    }
    // Space separators (blank, no-break space, ...); tabs were replaced above.
    const auto isSpace = [](QChar c) { return c.category() == QChar::Separator_Space; };
    qsizetype begin = 0, end = out.size();
    while (begin < end && isSpace(out[begin])) ++begin;
    while (end > begin && isSpace(out[end - 1])) --end;
    if (begin == end) return QStringLiteral("MyEffect");
    return out.mid(begin, end - begin);
}

}  // namespace app

void migrateBrand(zul::Json& design) {
    if (!design.is_object()) return;
    if (zul::dstr(design, "brand") == "ZU ZUVIDE") design["brand"] = "KORVANDE";
    if (zul::dstr(design, "manufacturer") == "Zeri") design["manufacturer"] = "Kvnd";
}

/*
 * Makes a file name stem by replacing rejected characters first and trimming the result
 * afterwards.
 */
#include "core/document/qt/file_name.h"

namespace zul {

QString safeFileName(const QString& name) {
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        const bool rejected = c.unicode() < 0x20 || c == u'/' || c == u':' || c == u'\\';
        out.append(rejected ? QChar(u'-') : c);
    }
    // Space separators (blank, no-break space, ...); tabs were replaced above.
    const auto isSpace = [](QChar c) { return c.category() == QChar::Separator_Space; };
    // The bounds close in from both ends without copying; blanks inside stay, so " my a/b " gives
    // "my a-b".
    qsizetype begin = 0, end = out.size();
    while (begin < end && isSpace(out[begin])) ++begin;
    while (end > begin && isSpace(out[end - 1])) --end;
    if (begin == end) return QStringLiteral("MyEffect");
    return out.mid(begin, end - begin);
}


}  // namespace zul

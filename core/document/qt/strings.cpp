/*
 * Converts text in both directions with the same two rules: cut at the first NUL, then return
 * empty text if the rest is malformed.
 */
#include "core/document/qt/strings.h"

#include <QByteArrayView>

namespace zul {
namespace {

// True when every surrogate is part of a pair, so the text has a UTF-8 form.
bool wellFormed(QStringView s) {
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        // A valid pair takes two units, so the low half is skipped here and not judged alone.
        if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return false;
    }
    return true;
}

}  // namespace

std::string str(const QString& s) {
    const qsizetype nul = s.indexOf(QChar(u'\0'));
    const QStringView text = nul < 0 ? QStringView(s) : QStringView(s).left(nul);
    // One lone surrogate empties the whole result; no replacement character is put in.
    if (!wellFormed(text)) return {};
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QString ns(std::string_view s) {
    if (const auto nul = s.find('\0'); nul != std::string_view::npos) s = s.substr(0, nul);
    const QByteArrayView bytes(s.data(), static_cast<qsizetype>(s.size()));
    // The literal is empty but not null, which matters to callers such as makeSlot that give a
    // null title its own meaning.
    if (s.empty() || !bytes.isValidUtf8()) return QStringLiteral("");
    return QString::fromUtf8(bytes);
}

}  // namespace zul

/*
 * Converts between QVariant trees and XML property lists. toXml walks a tree through the recursive
 * writeValue, and fromXml pulls elements from a stream reader through the recursive readValue,
 * which leaves the reader on the end of what it consumed so that its caller can go on from there.
 * One unsupported or malformed value abandons the whole conversion, so callers get a complete
 * result or none. writeFile and readFile put file access around the two, while text and integer
 * look up dictionary entries by their exact kind.
 */
#include "platform/bundle/plist.h"

#include <QDateTime>
#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/bundle/file_ops.h"

namespace zul::plist {
namespace {

// Bounds the recursion of writeValue and readValue, so that deeply nested input fails instead of
// exhausting the stack. The root value has depth 0, and a value at depth 512 is still accepted.
constexpr int kMaxDepth = 512;

// The characters XML 1.0 allows in a document (its production "Char").
bool isXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Character data; the writer escapes '<', '>', '&' and '"' itself.
void writeText(QXmlStreamWriter& w, const QString& s) {
    // Ordinary characters gather here and go out in one call. The flush before a character
    // reference keeps the order: "a\rb" is written as "a", "&#13;", "b".
    QString run;
    run.reserve(s.size());
    const auto flush = [&] {
        if (!run.isEmpty()) w.writeCharacters(run);
        run.clear();
    };
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        // A valid pair is copied as a unit, because either half alone would be replaced by the
        // surrogate test further down.
        if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            run += c;
            run += s[++i];
        } else if (c == u'\r') {
            // A literal CR would read back as LF (XML end-of-line handling).
            flush();
            w.writeEntityReference(QStringLiteral("#13"));
        } else if (c.isSurrogate() || !isXmlChar(c.unicode())) {
            // Lone surrogates and control characters such as U+0001 cannot stand in XML. Replacing
            // them loses the character but keeps the document readable.
            run += QChar(QChar::ReplacementCharacter);
        } else {
            run += c;
        }
    }
    flush();
}

void writeLeaf(QXmlStreamWriter& w, const QString& element, const QString& content) {
    w.writeStartElement(element);
    writeText(w, content);
    w.writeEndElement();
}

enum class IntegerKind { None, Signed, Unsigned };

// Bool is not counted as an integer, so writeValue gets to its own case for it and writes true or
// false instead of 1 or 0.
IntegerKind integerKind(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::SChar:
        case QMetaType::Short:
        case QMetaType::Int:
        case QMetaType::Long:
        case QMetaType::LongLong:
            return IntegerKind::Signed;
        case QMetaType::UChar:
        case QMetaType::UShort:
        case QMetaType::UInt:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            return IntegerKind::Unsigned;
        default:
            return IntegerKind::None;
    }
}

QString realText(double d) {
    if (std::isnan(d)) return QStringLiteral("nan");
    if (std::isinf(d)) return d > 0 ? QStringLiteral("+infinity") : QStringLiteral("-infinity");
    // Shortest text that reads back to the same double, "-0" included.
    char buffer[32];
    // to_chars writes no terminator, so the length comes from the returned end. The longest
    // shortest-form double takes 24 characters, as in "-2.2250738585072014e-308", so the buffer is
    // large enough.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, d).ptr;
    return QString::fromLatin1(buffer, end - buffer);
}

// On false the elements opened so far stay open in the writer. The output is then unusable, and
// toXml discards it.
bool writeValue(QXmlStreamWriter& w, const QVariant& v, int depth) {
    if (depth > kMaxDepth) return false;
    if (const IntegerKind kind = integerKind(v); kind != IntegerKind::None) {
        writeLeaf(w, QStringLiteral("integer"),
                  kind == IntegerKind::Signed ? QString::number(v.toLongLong()) : QString::number(v.toULongLong()));
        return true;
    }
    switch (v.typeId()) {
        case QMetaType::QVariantMap: {
            const QVariantMap map = v.toMap();
            w.writeStartElement(QStringLiteral("dict"));
            // QVariantMap iterates in key order, so equal maps give the same text whatever order
            // they were filled in.
            for (auto it = map.cbegin(); it != map.cend(); ++it) {
                writeLeaf(w, QStringLiteral("key"), it.key());
                if (!writeValue(w, it.value(), depth + 1)) return false;
            }
            w.writeEndElement();
            return true;
        }
        case QMetaType::QVariantList:
        // A string list is written like any other array and therefore reads back as a QVariantList
        // of strings.
        case QMetaType::QStringList: {
            w.writeStartElement(QStringLiteral("array"));
            for (const QVariant& item : v.toList()) {
                if (!writeValue(w, item, depth + 1)) return false;
            }
            w.writeEndElement();
            return true;
        }
        case QMetaType::QString:
            writeLeaf(w, QStringLiteral("string"), v.toString());
            return true;
        case QMetaType::Bool:
            w.writeEmptyElement(v.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
            return true;
        case QMetaType::Float:
        // A float is widened first and shows the digits of that double: 0.1f is written as
        // 0.10000000149011612.
        case QMetaType::Double:
            writeLeaf(w, QStringLiteral("real"), realText(v.toDouble()));
            return true;
        case QMetaType::QByteArray:
            writeLeaf(w, QStringLiteral("data"), QString::fromLatin1(v.toByteArray().toBase64()));
            return true;
        case QMetaType::QDateTime: {
            const QDateTime date = v.toDateTime();
            if (!date.isValid()) return false;
            // UTC makes the text end in "Z", independent of the local time zone. This format has
            // whole seconds, so milliseconds are dropped.
            writeLeaf(w, QStringLiteral("date"), date.toUTC().toString(Qt::ISODate));
            return true;
        }
        default:
            return false;
    }
}

// Signed is tried first, so 5 becomes a qlonglong. 9223372036854775808 overflows that and is kept
// as a qulonglong, and 18446744073709551616 fits neither and fails.
std::optional<QVariant> integerValue(const QString& text) {
    bool ok = false;
    const qlonglong s = text.toLongLong(&ok, 10);
    if (ok) return QVariant(s);
    const qulonglong u = text.toULongLong(&ok, 10);
    if (ok) return QVariant(u);
    return std::nullopt;
}

std::optional<QVariant> realValue(const QString& text) {
    // Folding the case accepts spellings beyond those realText writes, such as "Infinity" or
    // "NaN".
    const QString t = text.toLower();
    if (t == u"nan") return QVariant(std::numeric_limits<double>::quiet_NaN());
    if (t == u"inf" || t == u"+inf" || t == u"infinity" || t == u"+infinity") {
        return QVariant(std::numeric_limits<double>::infinity());
    }
    if (t == u"-inf" || t == u"-infinity") return QVariant(-std::numeric_limits<double>::infinity());
    bool ok = false;
    const double d = text.toDouble(&ok);
    return ok ? std::optional<QVariant>(d) : std::nullopt;
}

std::optional<QVariant> dataValue(const QString& text) {
    QByteArray base64 = text.toLatin1();
    // Property lists often wrap and indent their base64, and the strict decoding below would
    // reject that white space. Other stray characters still make the value fail.
    base64.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
    const auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? std::optional<QVariant>(decoded.decoded) : std::nullopt;
}

std::optional<QVariant> dateValue(const QString& text) {
    const QDateTime date = QDateTime::fromString(text, Qt::ISODate);
    // Offsets are folded into UTC, the form writeValue uses: 12:00 at +02:00 becomes 10:00 UTC.
    return date.isValid() ? std::optional<QVariant>(date.toUTC()) : std::nullopt;
}

// Reads the value whose start element the reader stands on; on return the
// reader stands on that element's end.
std::optional<QVariant> readValue(QXmlStreamReader& r, int depth) {
    if (depth > kMaxDepth) return std::nullopt;
    const QStringView name = r.name();
    if (name == u"dict") {
        QVariantMap map;
        // The loop ends both at the closing tag and on a parse error, hence the hasError test
        // after it.
        while (r.readNextStartElement()) {
            if (r.name() != u"key") return std::nullopt;
            const QString key = r.readElementText();
            // A key must be followed by a value element; a key that comes last in its dictionary
            // fails the read.
            if (r.hasError() || !r.readNextStartElement()) return std::nullopt;
            auto value = readValue(r, depth + 1);
            if (!value) return std::nullopt;
            // insert replaces an earlier value, so the last of several equal keys wins.
            map.insert(key, *value);
        }
        return r.hasError() ? std::nullopt : std::optional<QVariant>(map);
    }
    if (name == u"array") {
        QVariantList list;
        while (r.readNextStartElement()) {
            auto value = readValue(r, depth + 1);
            if (!value) return std::nullopt;
            list.append(*value);
        }
        return r.hasError() ? std::nullopt : std::optional<QVariant>(list);
    }
    if (name == u"true" || name == u"false") {
        // Compared before the reader moves on, because name is a view of its current token.
        const bool value = name == u"true";
        r.skipCurrentElement();
        return r.hasError() ? std::nullopt : std::optional<QVariant>(value);
    }
    using Parse = std::optional<QVariant> (*)(const QString&);
    Parse parse = nullptr;
    if (name == u"string") {
        // String content is kept exactly, surrounding white space included, whereas integer, real
        // and date texts are trimmed.
        parse = [](const QString& text) { return std::optional<QVariant>(text); };
    } else if (name == u"integer") {
        parse = [](const QString& text) { return integerValue(text.trimmed()); };
    } else if (name == u"real") {
        parse = [](const QString& text) { return realValue(text.trimmed()); };
    } else if (name == u"data") {
        parse = dataValue;
    } else if (name == u"date") {
        parse = [](const QString& text) { return dateValue(text.trimmed()); };
    } else {
        return std::nullopt;
    }
    // A child element inside a text value raises a reader error here, so mixed content is refused.
    const QString text = r.readElementText();
    return r.hasError() ? std::nullopt : parse(text);
}

}  // namespace

QByteArray toXml(const QVariant& root) {
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(true);
    // A negative indent means tabs, here one for each level.
    w.setAutoFormattingIndent(-1);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("plist"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    // An empty array marks failure without ambiguity, since a successful result holds at least the
    // plist element.
    if (!writeValue(w, root, 0)) return {};
    w.writeEndElement();
    w.writeEndDocument();
    return w.hasError() ? QByteArray() : xml;
}

std::optional<QVariant> fromXml(const QByteArray& xml) {
    QXmlStreamReader r(xml);
    if (!r.readNextStartElement() || r.name() != u"plist") return std::nullopt;
    if (!r.readNextStartElement()) return std::nullopt;
    auto value = readValue(r, 0);
    // The one value must be followed by </plist> and the document's end.
    if (!value || r.readNextStartElement() || r.hasError()) return std::nullopt;
    while (!r.atEnd()) r.readNext();
    // Text or a second root element after </plist> shows up as an error only once the reader has
    // gone through to the end.
    if (r.hasError()) return std::nullopt;
    return value;
}

bool writeFile(const std::filesystem::path& path, const QVariant& root) {
    const QByteArray xml = toXml(root);
    // A tree that cannot be converted is caught before the write, so an existing file at the path
    // stays untouched.
    return !xml.isEmpty() && bundle::writeFileAtomic(path, xml);
}

std::optional<QVariant> readFile(const std::filesystem::path& path) {
    const auto bytes = bundle::readWholeFile(path, kMaxFileBytes);
    return bytes ? fromXml(*bytes) : std::nullopt;
}

std::optional<QString> text(const QVariantMap& dict, const QString& key) {
    const auto it = dict.constFind(key);
    if (it == dict.cend() || it->typeId() != QMetaType::QString) return std::nullopt;
    return it->toString();
}

std::optional<qint64> integer(const QVariantMap& dict, const QString& key) {
    const auto it = dict.constFind(key);
    if (it == dict.cend()) return std::nullopt;
    switch (integerKind(*it)) {
        case IntegerKind::Signed:
            return it->toLongLong();
        case IntegerKind::Unsigned: {
            const qulonglong u = it->toULongLong();
            // Larger values would turn negative in the cast. integerValue yields an unsigned
            // number only above this limit, so smaller unsigned ones come from maps built in code.
            if (u > static_cast<qulonglong>(std::numeric_limits<qint64>::max())) return std::nullopt;
            return static_cast<qint64>(u);
        }
        default:
            return std::nullopt;
    }
}

}  // namespace zul::plist

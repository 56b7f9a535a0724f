#pragma once
// XML property lists, the format of a bundle's "Contents/Info.plist".
//
// A value is a QVariant of one of these kinds:
//   QVariantMap  <dict>     QVariantList <array>    QString   <string>
//   bool         <true/>    integer types <integer> double    <real>
//   QByteArray   <data>     QDateTime    <date> (UTC, ISO 8601)
// Texts are escaped as XML requires; a character that XML 1.0 cannot carry at
// all (most control characters, unpaired surrogates, U+FFFE, U+FFFF) is
// written as U+FFFD. A carriage return is written as a character reference so
// that it reads back unchanged. Nothing here throws.
#include <QByteArray>
#include <QVariant>
#include <filesystem>
#include <optional>

namespace zul::plist {

// The XML text of a property list whose top value is root; empty when root or
// anything inside it is of a kind not listed above.
QByteArray toXml(const QVariant& root);

// The top value of an XML property list; nullopt when the text is not one
// (malformed XML, no <plist> element, an unknown element, a number that does
// not parse, a dictionary key without a value, nesting deeper than 512).
// Integers read as qlonglong, or qulonglong above its range.
std::optional<QVariant> fromXml(const QByteArray& xml);

// toXml written atomically: the file is replaced only when every byte is on
// disk. False when root cannot be written or the file cannot.
bool writeFile(const std::filesystem::path& path, const QVariant& root);

// The largest property list read: far above a bundle's or the registry's.
inline constexpr qint64 kMaxFileBytes = qint64{16} << 20;

// fromXml of a whole file; nullopt when it cannot be read or parsed, is no
// regular file or is larger than kMaxFileBytes.
std::optional<QVariant> readFile(const std::filesystem::path& path);

// Strict reads of one dictionary entry: the value when it is of that kind,
// else nullopt (a number is never a text, a text never a number).
std::optional<QString> text(const QVariantMap& dict, const QString& key);
std::optional<qint64> integer(const QVariantMap& dict, const QString& key);

}  // namespace zul::plist

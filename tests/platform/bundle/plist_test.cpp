/*
 * Checks the conversion between QVariant trees and XML property lists in both directions. Most
 * tests write a value, read the text back and compare kinds as well as contents, because QVariant
 * converts so freely that a changed kind could pass unseen. Others feed hand-written text to the
 * reader, which either gives a whole value or nothing. The file functions and the strict lookups
 * by key, which return nothing for a value of another kind, are covered alongside.
 */
#include "platform/bundle/plist.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QPoint>
#include <QXmlStreamReader>
#include <cmath>
#include <fstream>
#include <limits>

#include "tests/support/test_support.h"

namespace zul::plist {
namespace {

// Each entry aims at something easily lost: a carriage return, which XML parsers turn into a line
// feed unless it is escaped; the largest unsigned 64-bit number, which no signed one can hold; a
// zero byte inside data; a leap day; and empty containers nested in a list.
QVariantMap sample() {
    return {
        {"text", QString::fromUtf8("Tom & Jerry <\"quoted\"> 'x' \U0001F3B8 caf\u00e9\ttab\nline\r\nend")},
        {"negative", qlonglong(-42)},
        {"huge", qulonglong(18446744073709551615ull)},
        {"version", quint32(65536)},
        {"real", 0.1},
        {"yes", true},
        {"no", false},
        {"bytes", QByteArray("\x00\x01\xff binary", 10)},
        {"when", QDateTime(QDate(2024, 2, 29), QTime(13, 5, 7), Qt::UTC)},
        {"list", QVariantList{QString("a"), 1, QVariantMap{}, QVariantList{}}},
        {"tags", QStringList{"Effects"}},
        {"empty", QString()},
    };
}

TEST(Plist, RoundTripsEveryKindUnchanged) {
    const QByteArray xml = toXml(sample());
    ASSERT_FALSE(xml.isEmpty());
    const auto back = fromXml(xml);
    ASSERT_TRUE(back.has_value());
    const QVariantMap map = back->toMap();
    const QVariantMap expected = sample();
    // QVariantMap keeps its keys sorted, so both lists have the same order whatever order the text
    // used.
    EXPECT_EQ(map.keys(), expected.keys());
    EXPECT_EQ(map["text"].toString(), expected["text"].toString());
    EXPECT_EQ(map["negative"].toLongLong(), -42);
    EXPECT_EQ(map["huge"].toULongLong(), 18446744073709551615ull);
    EXPECT_EQ(integer(map, "version"), 65536);
    EXPECT_EQ(map["real"].toDouble(), 0.1);
    // The kind is checked by itself, since toBool would also turn the integer 1 or the string
    // "true" into true.
    EXPECT_EQ(map["yes"].typeId(), QMetaType::Bool);
    EXPECT_TRUE(map["yes"].toBool());
    EXPECT_FALSE(map["no"].toBool());
    EXPECT_EQ(map["bytes"].toByteArray(), expected["bytes"].toByteArray());
    EXPECT_EQ(map["when"].toDateTime(), expected["when"].toDateTime());
    const QVariantList list = map["list"].toList();
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[0].toString(), "a");
    // An empty map and an empty list must not be confused, though neither has content to tell them
    // apart.
    EXPECT_EQ(list[2].typeId(), QMetaType::QVariantMap);
    EXPECT_EQ(list[3].typeId(), QMetaType::QVariantList);
    // A string list is written as an array, so it comes back as a general list of strings.
    EXPECT_EQ(map["tags"].toList(), QVariantList{QString("Effects")});
    // An empty string is still a present text: the lookup returns a value, not nullopt.
    EXPECT_EQ(text(map, "empty"), QString());
}

TEST(Plist, MarkupInTextIsEscapedAndTheDocumentIsWellFormed) {
    const QByteArray xml = toXml(QVariantMap{{"a<b>&c", QString("</string><true/>&amp;")}});
    EXPECT_FALSE(xml.contains("</string><true/>&amp;"));
    // The "&" of the original "&amp;" is escaped as well, giving "&amp;amp;". Left alone, it would
    // read back as a bare "&".
    EXPECT_TRUE(xml.contains("&lt;/string&gt;&lt;true/&gt;&amp;amp;"));
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    // Qt's own reader acts as an independent judge. Its atEnd also turns true after an error, so
    // the loop ends on bad text too and hasError decides.
    QXmlStreamReader strict(xml);
    while (!strict.atEnd()) strict.readNext();
    EXPECT_FALSE(strict.hasError()) << strict.errorString().toStdString();
    EXPECT_EQ(text(fromXml(xml)->toMap(), "a<b>&c"), QString("</string><true/>&amp;"));
}

TEST(Plist, CharactersXmlCannotCarryBecomeReplacementCharacters) {
    QString s = QStringLiteral("a");
    s += QChar(0x01);
    s += QChar(0x0B);
    s += QChar(0x0C);
    s += QChar(0xD800);  // unpaired surrogate
    s += QChar(0xFFFF);
    s += QStringLiteral("z");
    const QByteArray xml = toXml(s);
    ASSERT_FALSE(xml.isEmpty());
    for (char c : xml) {
        // Plain char may be signed, which would make the bytes of multi-byte UTF-8 characters
        // negative and fail the comparison with 0x20.
        const auto u = static_cast<unsigned char>(c);
        EXPECT_TRUE(u >= 0x20 || u == '\n' || u == '\t') << int(u);
    }
    const QChar r(QChar::ReplacementCharacter);
    // Five characters were refused and five replacements are expected: each is replaced singly, so
    // the text keeps its length.
    EXPECT_EQ(fromXml(xml)->toString(), QString("a") + r + r + r + r + r + "z");
}

TEST(Plist, SpecialRealsRoundTrip) {
    const QVariantList reals{std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), 1e300, -0.0};
    const QVariantList back = fromXml(toXml(reals))->toList();
    ASSERT_EQ(back.size(), 5);
    // NaN is unequal even to itself, so it cannot be compared with EXPECT_EQ.
    EXPECT_TRUE(std::isnan(back[0].toDouble()));
    EXPECT_EQ(back[1].toDouble(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(back[2].toDouble(), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(back[3].toDouble(), 1e300);
    // -0.0 equals 0.0 in a comparison; only the sign bit shows that the minus survived.
    EXPECT_TRUE(std::signbit(back[4].toDouble()));
}

TEST(Plist, ReadsTheUsualHandWrittenForm) {
    // Covers what other writers may produce: a document type, a comment, spaces around a number
    // and base64 broken over lines. The " 7 " must parse even though a later entry replaces it.
    const QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist SYSTEM \"plist.dtd\">\n"
        "<!-- comment -->\n"
        "<plist version=\"1.0\">\n<dict>\n"
        "  <key>n</key> <integer> 7 </integer>\n"
        "  <key>d</key> <data>\n AAEC\n /w== </data>\n"
        "  <key>s</key> <string>a &amp; b &#13;</string>\n"
        "  <key>n</key> <integer>8</integer>\n"
        "</dict>\n</plist>\n";
    const auto value = fromXml(xml);
    ASSERT_TRUE(value.has_value());
    const QVariantMap map = value->toMap();
    EXPECT_EQ(integer(map, "n"), 8);  // a repeated key: the last one holds
    // With the white space removed the data is "AAEC/w==": "AAEC" gives 00 01 02 and "/w==" gives
    // ff.
    EXPECT_EQ(map["d"].toByteArray(), QByteArray("\x00\x01\x02\xff", 4));
    // Unlike numbers, strings are not trimmed: the space before the escaped carriage return stays.
    EXPECT_EQ(text(map, "s"), QString("a & b \r"));
}

TEST(Plist, RefusesWhatIsNoPropertyList) {
    // Besides broken XML, the list holds well-formed documents with the wrong structure: a key
    // without a value, a string in place of a key, two values at the top, or an unknown element.
    const char* cases[] = {
        "",
        "just text",
        "<plist version=\"1.0\"/>",
        "<notplist><string>a</string></notplist>",
        "<plist><dict><key>a</key></dict></plist>",
        "<plist><dict><string>a</string><true/></dict></plist>",
        "<plist><integer>12x</integer></plist>",
        "<plist><integer></integer></plist>",
        "<plist><real>1.5.2</real></plist>",
        "<plist><data>!!!</data></plist>",
        "<plist><date>yesterday</date></plist>",
        "<plist><foo/></plist>",
        "<plist><string>a<b/></string></plist>",
        "<plist><string>a</string><string>b</string></plist>",
        "<plist><string>a</string></plist><plist/>",
        "<plist><string>&undefined;</string></plist>",
        "<plist><dict><key>a</key><string>b</string></plist>",
    };
    for (const char* xml : cases) EXPECT_FALSE(fromXml(xml).has_value()) << xml;
}

TEST(Plist, DeepNestingIsRefusedNotFollowed) {
    QByteArray xml = "<plist>";
    // A reader that called itself once for each level could use up the stack here, so the refusal
    // has to come from a depth limit. The 100 levels below must still be accepted.
    for (int i = 0; i < 100000; ++i) xml += "<array>";
    EXPECT_FALSE(fromXml(xml).has_value());
    QByteArray fine = "<plist>";
    for (int i = 0; i < 100; ++i) fine += "<array>";
    for (int i = 0; i < 100; ++i) fine += "</array>";
    fine += "</plist>";
    EXPECT_TRUE(fromXml(fine).has_value());
}

TEST(Plist, UnsupportedValuesWriteNothing) {
    EXPECT_TRUE(toXml(QVariant(QPoint(1, 2))).isEmpty());
    // One value that cannot be written makes the whole result empty, so no caller gets a document
    // with an entry silently missing.
    EXPECT_TRUE(toXml(QVariantMap{{"ok", 1}, {"bad", QPoint()}}).isEmpty());
    EXPECT_TRUE(toXml(QVariant()).isEmpty());

    test::TempDir dir;
    const auto file = dir.path() / "Info.plist";
    std::ofstream(file) << "old";
    EXPECT_FALSE(writeFile(file, QVariant(QPoint())));
    EXPECT_EQ(readFile(file), std::nullopt);  // still "old", no property list
    EXPECT_TRUE(writeFile(file, QVariantMap{{"k", QString("v")}}));
    EXPECT_EQ(text(readFile(file)->toMap(), "k"), QString("v"));
    EXPECT_FALSE(readFile(dir.path() / "missing.plist").has_value());
}

TEST(Plist, StrictReadsTellKindsApart) {
    // The value u, 4000000000, does not fit a signed 32-bit number, and big, 2^63, is one more
    // than a signed 64-bit number holds. The first must come back exact; the second gives nothing
    // instead of wrapping to a negative.
    const QVariantMap map{{"t", QString("12")}, {"i", 12},  {"u", quint32(4000000000u)},
                          {"b", true},          {"r", 1.0}, {"big", qulonglong(1) << 63}};
    EXPECT_EQ(text(map, "t"), QString("12"));
    EXPECT_EQ(text(map, "i"), std::nullopt);
    EXPECT_EQ(integer(map, "t"), std::nullopt);
    EXPECT_EQ(integer(map, "i"), 12);
    EXPECT_EQ(integer(map, "u"), 4000000000LL);
    EXPECT_EQ(integer(map, "b"), std::nullopt);
    EXPECT_EQ(integer(map, "r"), std::nullopt);
    EXPECT_EQ(integer(map, "big"), std::nullopt);
    EXPECT_EQ(text(map, "missing"), std::nullopt);
}

}  // namespace
}  // namespace zul::plist

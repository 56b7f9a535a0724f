/*
 * Derives parts of an exported bundle from design text and from bytes in memory; reading and
 * writing the files is left to exportComponent. That caller takes the file name stem first, later
 * draws a class tag and stamps it over the placeholder in the executable, then builds the property
 * list. The functions share no state beyond the placeholder constant, which fixes the tag's
 * length.
 */
#include "designer/app/export_bundle.h"

#include <QStringList>
#include <cstdlib>
#include <cstring>

#include "core/document/qt/file_name.h"
#include "core/document/qt/strings.h"
#include "designer/app/identity_codes.h"

namespace zul::designer {
namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// Changes A-Z only and ignores the locale, so the bytes of multi-byte UTF-8 characters pass
// unchanged.
std::string asciiLower(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

}  // namespace

std::string classTag() {
    static constexpr std::string_view al = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // The fixed first letter keeps the tag from starting with a digit.
    std::string tag = "U";
    while (tag.size() < kClassPlaceholder.size()) tag += al[arc4random_uniform(al.size())];
    return tag;
}

int replaceClassPlaceholder(QByteArray& bytes, std::string_view tag) {
    // The bytes are overwritten in place, so a longer tag would run into what follows and a
    // shorter one leave a remnant. The 0 makes exportComponent fail, as when no placeholder is
    // found.
    if (tag.size() != kClassPlaceholder.size()) return 0;
    const QByteArrayView placeholder(kClassPlaceholder.data(), static_cast<qsizetype>(kClassPlaceholder.size()));
    int count = 0;
    for (qsizetype at = bytes.indexOf(placeholder); at >= 0; at = bytes.indexOf(placeholder, at + placeholder.size())) {
        std::memcpy(bytes.data() + at, tag.data(), tag.size());
        ++count;
    }
    return count;
}

std::string brandWord(std::string_view brand) {
    // Full Unicode lower-casing: a few non-ASCII letters lower-case to ASCII ones (KELVIN SIGN -> k).
    const QString lower = QString::fromUtf8(brand.data(), static_cast<qsizetype>(brand.size())).toLower();
    // Characters outside the two ranges are dropped, not transliterated: "Café 9" becomes "caf9".
    std::string word;
    for (const QChar c : lower) {
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) word += static_cast<char>(c.unicode());
    }
    return word.empty() ? "audio" : word;
}

QVariantMap componentInfo(const zul::Json& design) {
    const std::string name = zul::dstr(design, "name", "MY EFFECT");
    const std::string brand = zul::dstr(design, "brand", "KORVANDE");
    const std::string manufacturer = zul::dstr(design, "manufacturer");
    const std::string subtype = zul::dstr(design, "subtype");
    const std::string version = zul::dstr(design, "version");
    const QVariantMap component{
        {"type", "aufx"},
        {"subtype", q(subtype)},
        {"manufacturer", q(manufacturer)},
        {"name", q(brand + ": " + name)},
        {"description", q(zul::dstr(design, "subtitle", "Effect chain"))},
        {"version", versionInt(version)},
        {"factoryFunction", "ZULFactory"},
        {"sandboxSafe", true},
        {"tags", QVariantList{"Effects"}},
    };
    // With brand "Red Oak", manufacturer "RdOk" and subtype "Ab12" the identifier is
    // com.redoak.rdok.ab12, while the component entry above keeps the case of the codes.
    return {
        {"CFBundleDevelopmentRegion", "en"},
        {"CFBundleExecutable", "ZUL"},
        {"CFBundleIdentifier",
         q("com." + brandWord(brand) + "." + asciiLower(manufacturer) + "." + asciiLower(subtype))},
        {"CFBundleInfoDictionaryVersion", "6.0"},
        {"CFBundleName", q(name)},
        {"CFBundlePackageType", "BNDL"},
        {"CFBundleShortVersionString", q(version)},
        {"CFBundleVersion", q(version)},
        {"LSMinimumSystemVersion", "11.0"},
        {"AudioComponents", QVariantList{component}},
    };
}

std::string fittingFileStem(std::string_view stem) {
    constexpr std::size_t kNameMax = 255;
    constexpr std::size_t kRoom = std::string_view(" 98.component").size();
    std::string fitted(stem);
    if (fitted.size() > kNameMax - kRoom) {
        // The suffix takes 13 bytes, so the cut starts at 242 and moves back while the first
        // dropped byte is inside a character. A three-byte character at 240 to 242 is thus dropped
        // whole, leaving 240 bytes.
        std::size_t cut = kNameMax - kRoom;
        while (cut > 0 && (static_cast<unsigned char>(fitted[cut]) & 0xC0) == 0x80) --cut;  // UTF-8 continuation
        fitted.resize(cut);
        while (!fitted.empty() && (fitted.back() == ' ' || fitted.back() == '\t')) fitted.pop_back();
    }
    return fitted.empty() ? "MyEffect" : fitted;
}

std::string exportFileStem(std::string_view name) {
    QString safe = safeFileName(zul::ns(name));
    for (QChar& c : safe) {
        const char16_t u = c.unicode();
        if (u == 0xFFFE || u == 0xFFFF || (u >= 0x7F && u <= 0x9F)) c = u'-';
    }
    // Spaces are counted along with dots, so that ". .Amp" becomes "Amp" and no dot is left in
    // front; dots further in stay.
    qsizetype dots = 0;
    while (dots < safe.size() && (safe[dots] == u'.' || safe[dots].category() == QChar::Separator_Space)) ++dots;
    safe.remove(0, dots);
    // Fitting comes last because its limit counts UTF-8 bytes: 100 characters of three bytes each
    // are 300 bytes and get cut.
    return fittingFileStem(safe.isEmpty() ? std::string("MyEffect") : zul::str(safe));
}

}  // namespace zul::designer

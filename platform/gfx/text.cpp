#include "platform/gfx/text.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QStringList>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <unordered_map>

#include "platform/gfx/qt_private.h"

namespace zul::gfx {
namespace {

struct Substitute {
    const char* postScriptName;
    const char* family;  // installed family (Debian font package in the comment of the group)
    int weight;
    bool italic;
};

// Every PostScript name the panel, kit and designer ask for, mapped onto an
// open font of similar character.
const Substitute* substitutes(std::size_t& count) {
    static const Substitute kTable[] = {
        // Geometric sans (fonts-league-spartan).
        {"Futura-Medium", "League Spartan", 500, false},
        {"Futura-Bold", "League Spartan", 700, false},
        // Geometric-humanist sans (fonts-lato).
        {"AvenirNext-UltraLight", "Lato", 200, false},
        {"AvenirNext-Regular", "Lato", 400, false},
        {"AvenirNext-Medium", "Lato", 500, false},
        {"AvenirNext-DemiBold", "Lato", 600, false},
        {"AvenirNext-Bold", "Lato", 700, false},
        {"AvenirNext-Heavy", "Lato", 800, false},
        // Condensed sans (fonts-roboto-unhinted); no semibold cut, so DemiBold takes the bold.
        {"AvenirNextCondensed-Medium", "Roboto Condensed", 500, false},
        {"AvenirNextCondensed-DemiBold", "Roboto Condensed", 700, false},
        {"AvenirNextCondensed-Bold", "Roboto Condensed", 700, false},
        // Neo-grotesque (fonts-urw-base35, fonts-roboto-unhinted for the medium cut).
        {"HelveticaNeue-Medium", "Roboto", 500, false},
        {"HelveticaNeue-Bold", "Nimbus Sans", 700, false},
        {"HelveticaNeue-CondensedBold", "Nimbus Sans Narrow", 700, false},
        {"HelveticaNeue-CondensedBlack", "Nimbus Sans Narrow", 700, false},
        // Monospaced (fonts-dejavu-core: the family the original monospaced face grew from).
        {"Menlo-Regular", "DejaVu Sans Mono", 400, false},
        {"Menlo-Bold", "DejaVu Sans Mono", 700, false},
        // Didone (fonts-gfs-didot).
        {"Didot", "GFS Didot", 400, false},
        {"Didot-Bold", "GFS Didot", 700, false},
        // Humanist sans (fonts-adf-gillius).
        {"GillSans-SemiBold", "Gillius ADF", 700, false},
        // Flared sans (fonts-linuxlibertine).
        {"Optima-Bold", "Linux Biolinum O", 700, false},
        {"Optima-ExtraBlack", "Linux Biolinum O", 700, false},
        {"Papyrus", "Linux Biolinum O", 400, false},
        // Heavy condensed display (fonts-bebas-neue).
        {"Impact", "Bebas Neue", 700, false},
        // Slab serif (fonts-roboto-slab).
        {"Rockwell-Bold", "Roboto Slab", 700, false},
        // Typewriter (fonts-urw-base35).
        {"AmericanTypewriter-Bold", "Nimbus Mono PS", 700, false},
        // Wide engraved capitals (fonts-urw-base35).
        {"Copperplate-Bold", "URW Bookman", 600, false},
        // Transitional serif (fonts-adf-baskervald).
        {"Baskerville-BoldItalic", "Baskervald ADF Std", 700, true},
        // Scripts (fonts-dancingscript, fonts-urw-base35).
        {"SnellRoundhand-Black", "Dancing Script", 700, false},
        {"Zapfino", "Z003", 500, true},
        // Hand lettering (fonts-comic-neue).
        {"MarkerFelt-Wide", "Comic Neue", 700, false},
        {"Chalkduster", "Comic Neue", 400, false},
    };
    count = std::size(kTable);
    return kTable;
}

constexpr const char* kSystemFamilies[] = {"Inter", "DejaVu Sans"};  // fonts-inter, fonts-dejavu-core
constexpr const char* kMonoFamilies[] = {"DejaVu Sans Mono", "Nimbus Mono PS"};

bool installed(const char* family) {
    static const std::set<QString> families = [] {
        ensureGuiApplication();
        std::set<QString> names;
        // Families offered by several foundries are listed as "Name [foundry]".
        for (const QString& f : QFontDatabase::families()) names.insert(f.section(QStringLiteral(" ["), 0, 0));
        return names;
    }();
    return families.count(QString::fromUtf8(family)) != 0;
}

template <std::size_t N>
std::string firstInstalled(const char* const (&families)[N]) {
    for (const char* f : families) {
        if (installed(f)) return f;
    }
    return families[N - 1];
}

int cssWeight(Weight w) {
    static const int kWeights[] = {200, 250, 300, 400, 500, 600, 700, 800, 900};
    return kWeights[static_cast<int>(w)];
}

}  // namespace

std::optional<Font> fontNamed(std::string_view postScriptName, double size) {
    std::size_t n = 0;
    const Substitute* table = substitutes(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (postScriptName != table[i].postScriptName) continue;
        if (!installed(table[i].family)) return std::nullopt;
        return Font{table[i].family, table[i].weight, table[i].italic, size, std::string(postScriptName)};
    }
    return std::nullopt;
}

Font fontNamed(std::string_view postScriptName, double size, const Font& fallback) {
    if (auto f = fontNamed(postScriptName, size)) return *f;
    return fallback;
}

Font systemFont(double size, Weight weight) {
    static const std::string family = firstInstalled(kSystemFamilies);
    return Font{family, cssWeight(weight), false, size, "system"};
}

Font monospacedSystemFont(double size, Weight weight) {
    static const std::string family = firstInstalled(kMonoFamilies);
    return Font{family, cssWeight(weight), false, size, "system-mono"};
}

Font withSize(const Font& font, double size) {
    Font f = font;
    f.size = size;
    return f;
}

QFont qtFont(const Font& font, double kern) {
    ensureGuiApplication();
    QFont f(QString::fromStdString(font.family));
    f.setWeight(static_cast<QFont::Weight>(std::clamp(font.weight, 100, 900)));
    f.setItalic(font.italic);
    // Qt scales points by the device's dots per inch; user units are points at 72.
    f.setPointSizeF((font.size > 0 ? font.size : 0.01) * 72.0 / defaultDpi());
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferOutline);
    if (kern != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, kern);
    return f;
}

QFont toQt(const Font& f) {
    return qtFont(f, 0);
}

namespace {

// What a measurement is made from: the text and what qtFont reads of the style.
struct MeasureKey {
    std::string text, family;
    int weight;
    bool italic;
    double size, kern;
    friend bool operator==(const MeasureKey&, const MeasureKey&) = default;
};

struct MeasureKeyHash {
    std::size_t operator()(const MeasureKey& k) const {
        std::size_t h = std::hash<std::string>()(k.text);
        for (const std::size_t v : {std::hash<std::string>()(k.family), std::hash<int>()(k.weight * 2 + k.italic),
                                    std::hash<double>()(k.size), std::hash<double>()(k.kern)})
            h = h * 31 + v;
        return h;
    }
};

// Measurements kept: the views measure the same captions on every repaint,
// and shaping them is most of what measuring costs. At most this many.
constexpr std::size_t kMeasuresKept = 4096;

TextMetrics measureAfresh(std::string_view utf8, const TextStyle& style) {
    const QFont f = qtFont(style.font, style.kern);
    const QFontMetricsF fm(f);
    const QString s = toQString(utf8);
    TextMetrics m;
    m.ascent = fm.ascent();
    m.descent = fm.descent();
    m.height = std::max(fm.lineSpacing(), fm.height());
    m.width = s.isEmpty() ? 0 : fm.horizontalAdvance(s);
    const QRectF ink = s.isEmpty() ? QRectF() : fm.tightBoundingRect(s);
    if (!ink.isEmpty()) m.ink = {ink.x(), ink.y() + m.ascent, ink.width(), ink.height()};
    return m;
}

}  // namespace

TextMetrics measureText(std::string_view utf8, const TextStyle& style) {
    thread_local std::unordered_map<MeasureKey, TextMetrics, MeasureKeyHash> kept;
    MeasureKey key{std::string(utf8), style.font.family, style.font.weight, style.font.italic, style.font.size,
                   style.kern};
    if (const auto at = kept.find(key); at != kept.end()) return at->second;
    const TextMetrics m = measureAfresh(utf8, style);
    if (kept.size() >= kMeasuresKept) kept.clear();
    kept.emplace(std::move(key), m);
    return m;
}

void ensureGuiApplication() {
    if (QCoreApplication::instance()) return;
    // Fonts need an application object; a program without one (a test, a
    // benchmark, an export tool) gets a headless one for its lifetime.
    static int argc = 3;
    static char arg0[] = "zul", arg1[] = "-platform", arg2[] = "offscreen";
    static char* argv[] = {arg0, arg1, arg2, nullptr};
    const char* env = std::getenv("QT_QPA_PLATFORM");
    if (env && *env) argc = 1;
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

namespace {
// Images and font metrics share Qt's default resolution. (A font resolved for a
// device of another resolution loses its letter spacing in Qt 6.4.)
const QImage& defaultResolutionImage() {
    static const QImage image = [] {
        ensureGuiApplication();
        return QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
    }();
    return image;
}
}  // namespace

double defaultDpi() {
    return defaultResolutionImage().logicalDpiY();
}

void setDefaultResolution(QImage& image) {
    image.setDotsPerMeterX(defaultResolutionImage().dotsPerMeterX());
    image.setDotsPerMeterY(defaultResolutionImage().dotsPerMeterY());
}

}  // namespace zul::gfx

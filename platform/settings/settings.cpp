/*
 * Reads settings as text from three places and converts them on the way out. Every typed read goes
 * through value(), which asks the overrides of setArguments() first and then either the QSettings
 * store or, when store_ is null, the map memory_. Every typed write goes through store(), which
 * touches only that second layer, so an override goes on hiding a newly written value. The text
 * parsers at the top work on plain characters and do not depend on the locale.
 */
#include "platform/settings/settings.h"

#include <QFile>
#include <QSettings>
#include <QStringList>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

#include "platform/paths/paths.h"

namespace zul {
namespace {

// QSettings reads '/' and '\' as group separators; escape them (and the escape character).
QString storeKey(std::string_view key) {
    // The escape character is escaped too, so two keys cannot meet: "a/b" becomes "a%2Fb", while a
    // key that is already "a%2Fb" becomes "a%252Fb".
    std::string escaped;
    escaped.reserve(key.size());
    for (char c : key) {
        if (c == '%') {
            escaped += "%25";
        } else if (c == '/') {
            escaped += "%2F";
        } else if (c == '\\') {
            escaped += "%5C";
        } else {
            escaped += c;
        }
    }
    return QString::fromStdString(escaped);
}

std::string_view trimLeft(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || (s.front() >= '\t' && s.front() <= '\r'))) s.remove_prefix(1);
    return s;
}

// Looks only at the first character that decides: "-007" loses its sign and zeros and is true at
// '7', while "0.5" stops at '.' and is false.
bool flagFromText(std::string_view s) {
    s = trimLeft(s);
    if (s.empty()) return false;
    const char c = s.front();
    if (c == 'Y' || c == 'y' || c == 'T' || c == 't') return true;
    if (c == '+' || c == '-') s.remove_prefix(1);
    while (!s.empty() && s.front() == '0') s.remove_prefix(1);
    return !s.empty() && s.front() >= '1' && s.front() <= '9';
}

long long integerFromText(std::string_view s) {
    s = trimLeft(s);
    // std::from_chars takes a leading '-' but not a '+', so the plus goes first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    long long value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    // On overflow from_chars leaves value at 0, so the sign picks the limit to return. The text
    // cannot be empty here, as overflow needs digits.
    if (error == std::errc::result_out_of_range) {
        return s.front() == '-' ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
    }
    return error == std::errc() ? value : 0;
}

double numberFromText(std::string_view s) {
    s = trimLeft(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    // from_chars also accepts "inf" and "nan", which isfinite turns into 0. Overflow such as
    // "1e999" gives 0 too, unlike integerFromText, which saturates.
    return error == std::errc() && std::isfinite(value) ? value : 0.0;
}

std::filesystem::path standardFile() {
    return paths::userConfigFolder() / "KORVANDE" / "designer.conf";
}

// The store of a settings file; one that Qt cannot open under its own name
// would be written elsewhere, so it is kept in memory for this run instead.
std::unique_ptr<QSettings> openStore(const std::filesystem::path& file) {
    if (paths::qtCanHold(file))
        return std::make_unique<QSettings>(QFile::decodeName(file.c_str()), QSettings::IniFormat);
    std::fprintf(stderr,
                 "KORVANDE: settings cannot be kept in %s (its name is not UTF-8); they last for this run only\n",
                 file.c_str());
    return nullptr;
}

}  // namespace

Settings& Settings::standard() {
    // Built on the first call, so the configuration folder is looked up once per run.
    static Settings settings(standardFile());
    return settings;
}

Settings::Settings(const std::filesystem::path& file)
    : store_(openStore(file)) {}

// Defined here because the header only declares QSettings, and unique_ptr needs the complete type
// to delete it.
Settings::~Settings() = default;

void Settings::setArguments(int argc, const char* const* argv) {
    overrides_.clear();
    for (int i = 1; i < argc;) {
        const char* arg = argv[i];
        // A lone "-" or a last argument with no follower is skipped. In "-a -b 1" the key "a"
        // takes "-b", and "1" is then passed over.
        if (arg && arg[0] == '-' && arg[1] != '\0' && i + 1 < argc) {
            overrides_.insert_or_assign(std::string(arg + 1), std::string(argv[i + 1] ? argv[i + 1] : ""));
            i += 2;
        } else {
            ++i;
        }
    }
}

std::optional<std::string> Settings::value(std::string_view key, Scope scope) const {
    if (const auto it = overrides_.find(key); it != overrides_.end()) return it->second;
    // An empty key cannot be among the overrides, since setArguments() wants a character after the
    // '-'.
    if (key.empty() || scope == Scope::CommandLine) return std::nullopt;
    if (!store_) {
        const auto it = memory_.find(key);
        return it == memory_.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    const QVariant stored = store_->value(storeKey(key));
    if (!stored.isValid()) return std::nullopt;
    // A hand-edited INI value with unquoted commas reads back as a list.
    if (stored.typeId() == QMetaType::QStringList) return stored.toStringList().join(',').toStdString();
    return stored.toString().toStdString();
}

bool Settings::has(std::string_view key, Scope scope) const { return value(key, scope).has_value(); }

std::string Settings::text(std::string_view key, Scope scope) const {
    return value(key, scope).value_or(std::string());
}

bool Settings::flag(std::string_view key, bool fallback, Scope scope) const {
    const auto v = value(key, scope);
    return v ? flagFromText(*v) : fallback;
}

long long Settings::integer(std::string_view key, long long fallback, Scope scope) const {
    const auto v = value(key, scope);
    // The fallback serves absent keys only: a stored "abc" reads as 0, whatever the fallback is.
    return v ? integerFromText(*v) : fallback;
}

double Settings::number(std::string_view key, double fallback, Scope scope) const {
    const auto v = value(key, scope);
    return v ? numberFromText(*v) : fallback;
}

void Settings::store(std::string_view key, std::string_view text) {
    if (key.empty()) return;
    if (!store_) {
        memory_.insert_or_assign(std::string(key), std::string(text));
        return;
    }
    store_->setValue(storeKey(key), QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    // Writes at once instead of waiting for QSettings to do it later from the event loop.
    store_->sync();
}

void Settings::setFlag(std::string_view key, bool value) { store(key, value ? "true" : "false"); }

void Settings::setNumber(std::string_view key, double value) {
    // The shortest round-trip form of a double takes at most 24 characters, as in
    // "-2.2250738585072014e-308", so to_chars cannot run out of room.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    store(key, std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

void Settings::setText(std::string_view key, std::string_view value) { store(key, value); }

void Settings::remove(std::string_view key) {
    if (key.empty()) return;
    if (!store_) {
        if (const auto it = memory_.find(key); it != memory_.end()) memory_.erase(it);
        return;
    }
    // QSettings removes a key's children along with it; escaping '/' keeps "a/b" from being a
    // child of "a".
    store_->remove(storeKey(key));
    store_->sync();
}

}  // namespace zul

#pragma once
// Persistent user settings with command-line overrides for one run.
//
// Values are stored as text (QSettings, INI format) and converted on reading,
// so a stored value and a command-line value of the same text read alike.
// `-key value` pairs given to setArguments() take precedence over stored
// values for this run only: writes go to the store and never carry them
// there. Keys are opaque UTF-8 strings ('/' is no group separator). Main
// thread only.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QSettings;

namespace zul {

class Settings {
public:
    // Where a read looks: the command line, then the store; or the command
    // line alone, for keys that only one run may set (a value left in the
    // store must never act at a later launch).
    enum class Scope { All, CommandLine };

    // The application's settings: "KORVANDE/designer.conf" in the user's
    // configuration folder ($XDG_CONFIG_HOME, else ~/.config).
    static Settings& standard();

    // Settings kept in the INI file `file` (created on the first write); in
    // memory for this run when Qt cannot open the file under its name (a
    // name that is not UTF-8), which is said on standard error.
    explicit Settings(const std::filesystem::path& file);
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // Replaces this run's overrides with the `-key value` pairs of argv[1..]:
    // an argument starting with '-' names a key and the next argument, whatever
    // it is, is its value; other arguments are skipped; a later pair wins.
    void setArguments(int argc, const char* const* argv);

    // The key has a value, from the command line or the store.
    bool has(std::string_view key, Scope scope = Scope::All) const;

    // The value's text; "" when absent.
    std::string text(std::string_view key, Scope scope = Scope::All) const;

    // True for text starting with Y, y, T or t, or with a number whose first
    // significant digit is 1-9 ("YES", "true", "1", "-2"); `fallback` when absent.
    bool flag(std::string_view key, bool fallback = false, Scope scope = Scope::All) const;

    // The leading integer of the text ("12px" -> 12, "2.7" -> 2), saturated;
    // 0 when the text starts with no number; `fallback` when absent.
    long long integer(std::string_view key, long long fallback = 0, Scope scope = Scope::All) const;

    // The leading decimal number of the text; 0 when it starts with no finite
    // number; `fallback` when absent.
    double number(std::string_view key, double fallback = 0.0, Scope scope = Scope::All) const;

    // Store a value ("true"/"false", shortest round-trip decimal, the text) and
    // write the store to disk. An empty key is ignored.
    void setFlag(std::string_view key, bool value);
    void setNumber(std::string_view key, double value);
    void setText(std::string_view key, std::string_view value);

    // Removes the stored value; a command-line value stays for this run.
    void remove(std::string_view key);

private:
    std::optional<std::string> value(std::string_view key, Scope scope) const;  // command line first
    void store(std::string_view key, std::string_view text);

    std::unique_ptr<QSettings> store_;  // null: memory_ holds the values
    std::map<std::string, std::string, std::less<>> memory_;
    std::map<std::string, std::string, std::less<>> overrides_;
};

}  // namespace zul

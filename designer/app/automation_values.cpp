/*
 * Turns the text of the run's keys into lists, pairs, numbers, picks, guides and Qt keys. split is
 * the base: assignments applies it twice, and guidesFrom passes the resulting lists through split
 * and leadingNumber. The functions share no state, and malformed text is dropped or replaced by a
 * default, not reported.
 */
#include "designer/app/automation_values.h"

#include <QtCore/qnamespace.h>
#include <charconv>
#include <cmath>

#include "core/document/numeric.h"

namespace zul::designer::automation {

std::vector<std::string> split(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    // An empty separator would match without moving forward, so the loop would never end.
    if (separator.empty()) return {std::string(text)};
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string_view::npos; start = at + separator.size())
        pieces.emplace_back(text.substr(start, at - start));
    // The rest is added even when empty, so there is at least one piece.
    pieces.emplace_back(text.substr(start));
    return pieces;
}

double leadingNumber(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || (s.front() >= '\t' && s.front() <= '\r'))) s.remove_prefix(1);
    // from_chars accepts no leading plus sign or white space.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    // "2.5px" gives 2.5; "1e999" and "inf" give 0.
    return error == std::errc() && std::isfinite(value) ? value : 0.0;
}

std::vector<std::pair<std::string, std::string>> assignments(std::string_view text, std::string_view groups,
                                                             std::string_view separator) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const std::string& group : split(text, groups)) {
        std::vector<std::string> parts = split(group, separator);
        // "a=1;b;c=2=3" yields only the pair a and 1.
        if (parts.size() == 2) out.emplace_back(std::move(parts[0]), std::move(parts[1]));
    }
    return out;
}

zul::Json pickFrom(std::string_view text) {
    const std::vector<std::string> parts = split(text, ",");
    zul::Json pick = {{"type", parts[0]}};
    // Absent fields are left out, not stored as null.
    if (parts.size() > 1) pick["slot"] = zul::leadingInt(parts[1]);
    if (parts.size() > 2) pick["key"] = parts[2];
    return pick;
}

zul::Json guidesFrom(std::string_view text) {
    zul::Json guides = zul::Json::object();
    for (const auto& [direction, list] : assignments(text, ";", ":")) {
        zul::Json numbers = zul::Json::array();
        for (const std::string& n : split(list, ",")) numbers.push_back(leadingNumber(n));
        guides[direction] = std::move(numbers);
    }
    return guides;
}

std::optional<int> arrowKey(int virtualKeyCode) {
    switch (virtualKeyCode) {
    case 123: return Qt::Key_Left;
    case 124: return Qt::Key_Right;
    case 125: return Qt::Key_Down;
    case 126: return Qt::Key_Up;
    default: return std::nullopt;
    }
}

}  // namespace zul::designer::automation

/*
 * Trims a string by cutting out the range from its first to its last non-blank character.
 */
#include "core/document/strings.h"

namespace zul {

std::string trimBlanks(std::string_view s) {
    const std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    // A non-blank character exists by now, so the second search succeeds; "  a b " gives first 2,
    // last 4, length 3.
    return std::string(s.substr(first, s.find_last_not_of(" \t") - first + 1));
}

}  // namespace zul

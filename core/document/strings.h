#pragma once
// Small text helpers of the design document, on the standard string type used
// by the engine, the catalogue and the design document.
#include <string>
#include <string_view>

namespace zul {

// s without leading and trailing spaces and tabs; line breaks stay.
std::string trimBlanks(std::string_view s);

}  // namespace zul

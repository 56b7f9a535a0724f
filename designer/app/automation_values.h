#pragma once
// Reading the automation run's key values: lists split at plain separators
// (nothing trimmed), numbers read from the start of a text, and the small
// records the run builds from them.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/document/design.h"

namespace zul::designer::automation {

// The pieces of `text` between the occurrences of `separator`; a text without
// it is one piece ("" too), "a,,b," gives "a", "", "b", "".
std::vector<std::string> split(std::string_view text, std::string_view separator);

// The decimal number at the start of a text (leading white space and a sign
// allowed); 0 when there is none or it is not finite.
double leadingNumber(std::string_view text);

// The groups of `text` (split at `groups`) that hold exactly one `separator`,
// as (before, after) pairs in order.
std::vector<std::pair<std::string, std::string>> assignments(std::string_view text, std::string_view groups,
                                                             std::string_view separator);

// A pick from "type,slot,key" (slot and key optional): {"type"}, plus "slot"
// as an integer when there is a second part, plus "key" when there is a third.
zul::Json pickFrom(std::string_view text);

// The guide dictionary of "v:100,200;h:50": direction -> list of numbers;
// groups without exactly one ":" are skipped.
zul::Json guidesFrom(std::string_view text);

// The Qt key of a virtual key code: 123 to 126 are the arrow keys (left,
// right, down, up); none for other codes.
std::optional<int> arrowKey(int virtualKeyCode);

}  // namespace zul::designer::automation

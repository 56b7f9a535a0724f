#pragma once
#include <cstdint>

namespace zul {

// What a parameter value means; the numeric codes reach the flat parameter
// list and the panel, so they are fixed.
enum class Unit : std::int32_t {
    Generic = 0,
    Decibels = 1,
    Percent = 2,
    Milliseconds = 3,
    Seconds = 4,
    Hertz = 5,
    Ratio = 6,
    List = 7,
    Other = 8,
};

}  // namespace zul

#pragma once
// Saturating conversions of stored numbers and texts to integers. Every count,
// code or index read from a design goes through these, so NaN, infinities and
// values beyond the integer's range never reach an undefined conversion.
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <string_view>

namespace zul {

// Truncates v toward zero, then clamps it to lo..hi; NaN gives ifNaN.
template <std::integral Int>
Int truncSat(double v, Int lo = std::numeric_limits<Int>::min(), Int hi = std::numeric_limits<Int>::max(),
             Int ifNaN = 0) noexcept {
    if (std::isnan(v)) return ifNaN;
    // Compare in double before casting: both bounds are exactly representable
    // after truncation, and anything outside them never reaches the cast.
    const double t = std::trunc(v);
    if (t <= static_cast<double>(lo)) return lo;
    if (t >= static_cast<double>(hi)) return hi;
    return static_cast<Int>(t);
}

// The integer at the start of a text, read like a C scanner: leading white
// space, an optional sign, then decimal digits up to the first other
// character. No digits gives 0; values beyond the int range saturate.
// value rounded to the nearest multiple of 1/scale; value itself where the
// product would overflow.
inline double roundTo(double value, double scale) noexcept {
    const double r = std::round(value * scale) / scale;
    return std::isfinite(r) ? r : value;
}

constexpr int leadingInt(std::string_view s) noexcept {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    std::int64_t value = 0;
    constexpr std::int64_t limit = std::int64_t{std::numeric_limits<int>::max()} + 1;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        value = value * 10 + (s[i] - '0');
        if (value > limit) value = limit;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

}  // namespace zul

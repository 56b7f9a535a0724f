/*
 * Turns numbers, points and colours into short text whose form does not vary with the locale, with
 * points and alpha going through the number routine.
 */
#include "platform/gfx/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace zul::gfx {

std::string formatNumber(double v) {
    if (!std::isfinite(v)) return std::isnan(v) ? "nan" : (v > 0 ? "inf" : "-inf");
    double r = std::round(v * 100) / 100;
    // Negative zero compares equal to 0, so -0.004, rounded to -0, becomes plain 0 here.
    if (r == 0) r = 0;  // no "-0"
    char buf[48];
    const auto res = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, 2);
    // Two decimals put a point in the text, which stops the zero stripping: "100.00" becomes
    // "100." and then "100".
    std::string s(buf, res.ptr);
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

std::string formatPoint(Point p) {
    return formatNumber(p.x) + "," + formatNumber(p.y);
}

std::string formatColor(Color c) {
    auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
    std::string s(buf);
    if (c.a != 1) s += "@" + formatNumber(c.a);
    return s;
}

}  // namespace zul::gfx

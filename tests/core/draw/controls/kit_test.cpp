#include "tests/core/draw/controls/kit_test.h"

#include <cctype>
#include <sstream>

#include "platform/gfx/path.h"

namespace zul::test {

std::vector<gfx::Point> pathPoints(const std::string& describe) {
    std::vector<gfx::Point> points;
    std::istringstream in(describe);
    std::string token;
    std::vector<double> numbers;
    while (in >> token) {
        if (token.size() == 1 && std::isalpha(static_cast<unsigned char>(token[0]))) continue;
        numbers.push_back(std::stod(token));
        if (numbers.size() == 2) {
            points.push_back({numbers[0], numbers[1]});
            numbers.clear();
        }
    }
    return points;
}

gfx::Point pointArg(const std::string& text) {
    const auto comma = text.find(',');
    if (comma == std::string::npos) return {};
    return {std::stod(text.substr(0, comma)), std::stod(text.substr(comma + 1))};
}

std::string circle(gfx::Point c, double r) { return gfx::Path::circle(c, r).describe(); }

std::string color(int rgb, double alpha) { return gfx::Recorder::color(gfx::rgb(rgb, alpha)); }

}  // namespace zul::test

#pragma once
// Reading what a drawing recorded (platform/gfx/recorder.h): a fixture with a
// recorder made current, and parsers for the recorded path and point texts.
// Header-only, so the support library needs no graphics layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/recorder.h"

namespace zul::test {

class RecorderTest : public ::testing::Test {
protected:
    // Operations of a name whose argument key holds value.
    std::vector<const gfx::RecordedOp*> opsWith(std::string_view name, std::string_view key,
                                                std::string_view value) const {
        std::vector<const gfx::RecordedOp*> out;
        for (const auto* op : rec.find(name)) {
            if (op->arg(key) == value) out.push_back(op);
        }
        return out;
    }

    gfx::Recorder rec;
    gfx::Context& ctx = rec;
};

// Every coordinate pair of a recorded path ("M x y L x y C x y x y x y Z"), in order.
inline std::vector<gfx::Point> pathPoints(const std::string& describe) {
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

// A recorded point argument "x,y"; {} without a comma.
inline gfx::Point pointArg(const std::string& text) {
    const auto comma = text.find(',');
    if (comma == std::string::npos) return {};
    return {std::stod(text.substr(0, comma)), std::stod(text.substr(comma + 1))};
}

// The recorded colour text of 0xRRGGBB at alpha.
inline std::string color(int rgb, double alpha = 1) {
    return gfx::Recorder::color(gfx::rgb(rgb, alpha));
}

}  // namespace zul::test

#include "tests/core/draw/meters/viz_test.h"

#include <cmath>
#include <limits>
#include <utility>

namespace zul::test {

ZULViz::In vizInput(VizValues values, float level, double time, bool active) {
    ZULViz::In in;
    in.value = [values = std::move(values)](const char* name) {
        const auto it = values.find(name);
        return it == values.end() ? std::numeric_limits<float>::quiet_NaN() : it->second;
    };
    in.level = level;
    in.time = time;
    in.active = active;
    return in;
}

std::vector<std::string> VizViewTest::texts() const {
    std::vector<std::string> out;
    for (const auto* op : rec.find("drawText")) out.push_back(op->arg("text"));
    return out;
}

bool VizViewTest::drew(const std::string& text) const {
    return !textColor(text).empty();
}

std::string VizViewTest::textColor(const std::string& text) const {
    for (const auto* op : rec.find("drawText")) {
        if (op->arg("text") == text) return op->arg("color");
    }
    return {};
}

std::vector<gfx::Rect> VizViewTest::rectFills(int rgb, double alpha) const {
    std::vector<gfx::Rect> out;
    for (const auto* op : opsWith("fill", "color", color(rgb, alpha))) {
        const std::string path = op->arg("path");
        if (path.rfind("M ", 0) == 0 && path.find('C') == std::string::npos && pathPoints(path).size() == 4) {
            out.push_back(pathBounds(path));
        }
    }
    return out;
}

bool VizViewTest::anyNaN() const {
    for (const auto& op : rec.ops()) {
        const std::string t = op.text();
        if (t.find("nan") != std::string::npos || t.find("inf") != std::string::npos) return true;
    }
    return false;
}

}  // namespace zul::test

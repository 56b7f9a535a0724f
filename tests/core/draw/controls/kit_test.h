#pragma once
// Shared fixture of the drawing kit tests: a recorder made current, a fresh
// theme and scale mode, and helpers to read what was drawn.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/draw/controls/pro_knob.h"
#include "core/draw/controls/theme.h"
#include "platform/gfx/recorder.h"

namespace zul::test {

class KitTest : public ::testing::Test {
protected:
    void SetUp() override {
        qor::ui::theme() = qor::ui::Theme{};
        zul::hw::knobScaleMode() = 0;
    }

    // The log of what draw() records, on its own.
    std::string logOf(const std::function<void()>& draw) {
        rec.clear();
        draw();
        return rec.log();
    }
    std::vector<const gfx::RecordedOp*> ops(std::string_view name) const { return rec.find(name); }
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
    gfx::CurrentScope scope{rec};
};

// The points of a recorded path ("M x y L x y C x y x y x y Z"), every coordinate pair in order.
std::vector<gfx::Point> pathPoints(const std::string& describe);
// A recorded point argument "x,y".
gfx::Point pointArg(const std::string& text);
// Path::describe of a circle, for comparing with recorded paths.
std::string circle(gfx::Point c, double r);
std::string color(int rgb, double alpha = 1);

}  // namespace zul::test

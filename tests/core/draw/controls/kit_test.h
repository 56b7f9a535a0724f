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
#include "tests/support/recorder_helpers.h"

namespace zul::test {

class KitTest : public RecorderTest {
protected:
    void SetUp() override {
        ui::kit::theme(ctx) = ui::kit::Theme{};
        ui::hw::knobScaleMode(ctx) = 0;
    }

    // The log of what draw() records, on its own.
    std::string logOf(const std::function<void()>& draw) {
        rec.clear();
        draw();
        return rec.log();
    }
    std::vector<const gfx::RecordedOp*> ops(std::string_view name) const { return rec.find(name); }
};

// Path::describe of a circle, for comparing with recorded paths.
std::string circle(gfx::Point c, double r);

}  // namespace zul::test

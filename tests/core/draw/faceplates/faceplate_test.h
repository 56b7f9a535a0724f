#pragma once
// Shared fixture of the faceplate tests: a recorder made current, and helpers
// to pick recorded operations by name and argument.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/context.h"
#include "platform/gfx/image.h"
#include "platform/gfx/recorder.h"

namespace zul::test {

class FaceplateTest : public ::testing::Test {
protected:
    using Op = gfx::RecordedOp;
    std::vector<const Op*> ops(std::string_view name, const std::function<bool(const Op&)>& keep = {}) const {
        std::vector<const Op*> out;
        for (const Op* op : rec.find(name)) {
            if (!keep || keep(*op)) out.push_back(op);
        }
        return out;
    }
    int count(std::string_view name, std::string_view key, std::string_view value) const {
        return static_cast<int>(ops(name, [&](const Op& op) { return op.arg(key) == value; }).size());
    }

    gfx::Recorder rec;
    gfx::Context& ctx = rec;
};

// "#RRGGBB" or "#RRGGBB@alpha", as the recorder writes colours.
std::string colour(int rgb, double alpha = 1);
// Bounds of every point of a recorded path ("M x y L x y C ... Z").
gfx::Rect pathBounds(const std::string& describe);
// Whether every edge of a and b lies within tol (recorded numbers carry 2 decimals).
bool near(const gfx::Rect& a, const gfx::Rect& b, double tol = 0.011);
// A recorded point "x,y".
gfx::Point pointArg(const std::string& text);
// FNV-1a of an image's premultiplied bytes (0 for a null image).
std::uint64_t imageHash(const gfx::Image& image);
std::uint64_t bytesHash(const std::vector<std::uint8_t>& bytes);
// Pixels of a drawing made into a fresh w × h bitmap at scale 1 on a transparent ground.
gfx::Image rendered(int w, int h, const std::function<void(gfx::Context&)>& draw);

}  // namespace zul::test

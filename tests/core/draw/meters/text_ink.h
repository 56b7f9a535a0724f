#pragma once
// Where a recorded text shows: for the tests that keep texts clear of one
// another and of the drawing around them.
#include <string>

#include "platform/gfx/recorder.h"
#include "platform/gfx/text.h"
#include "tests/support/recorder_helpers.h"

namespace zul::test {

// The ink of a recorded drawText (top-left form, y-down space): the glyphs'
// bounds in device space through the transform in force, measured again in
// the recorded font and kern at ten times the size (ink bounds come in whole
// points) and scaled back.
inline gfx::Rect textInk(const gfx::RecordedOp& op) {
    constexpr double k = 10;
    gfx::Font font;
    font.family = op.arg("family");
    font.name = op.arg("font");
    font.size = k * std::stod(op.arg("size"));
    font.weight = std::stoi(op.arg("weight"));
    const gfx::TextStyle style(font, gfx::kBlack, k * std::stod(op.arg("kern")));
    const gfx::Rect ink = gfx::measureText(op.arg("text"), style).ink;
    const gfx::Point at = pointArg(op.arg("at"));
    return op.ctm.mapRect({at.x + ink.x / k, at.y + ink.y / k, ink.w / k, ink.h / k});
}

}  // namespace zul::test

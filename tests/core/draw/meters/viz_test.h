#pragma once
// Shared pieces of the visualiser view tests: a display input over a table of
// named values, and a fixture that draws a canvas step into a recorder.
#include <map>
#include <string>
#include <vector>

#include "core/draw/meters/viz_state.h"
#include "platform/gfx/geometry.h"
#include "tests/core/draw/meters/meter_test.h"

namespace zul::test {

using VizValues = std::map<std::string, float>;

// A display input answering the named values (NaN for any other name).
ui::viz::In vizInput(VizValues values, float level = -12, double time = 1, bool active = true);

// What overlaps in a recorded display drawn into screen (device space): texts
// whose ink meets another text's ink or the display's own drawing. The drawing
// counts its strokes of alpha 0.2 and more and its fills of alpha 0.45 and
// more that cover less than half of the screen; faint guides and backgrounds
// may run under a text, and so may a plate drawn for the text right before it.
// One line per clash, empty when there is none.
std::vector<std::string> textClashes(const gfx::Recorder& rec, const gfx::Rect& screen);

class VizViewTest : public MeterTest {
protected:
    // Every text drawn, in order.
    std::vector<std::string> texts() const;
    bool drew(const std::string& text) const;
    // The colour a text was drawn in, "" when it was not drawn.
    std::string textColor(const std::string& text) const;
    // Fills of this colour whose path is an axis-aligned rectangle, as rectangles.
    std::vector<gfx::Rect> rectFills(int rgb, double alpha) const;
    // Whether any recorded operation carries a coordinate that is not a number.
    bool anyNaN() const;

    ui::viz::VizState state;
};

}  // namespace zul::test

#pragma once
// The live values a kit's drawDynamic receives on every repaint. The three
// lookups read the panel's parameters and are valid only during that call.
#include <array>
#include <functional>

namespace zul::ui::device {

struct DevState {
    // Normalised 0..1 value of the kit module's parameter of that name; 0 when there is none.
    std::function<float(const char*)> norm;
    // The parameter's plain value; NaN when there is none.
    std::function<float(const char*)> raw;
    // The kit module is powered.
    bool on = true;
    // Smoothed values of needle 0 and 1 in their meters' units; -21 at rest.
    std::array<float, 2> needle{-21.0f, -21.0f};
    // The parameter has a locking switch and that switch is at least 0.5.
    std::function<bool(const char*)> locked;
};

}  // namespace zul::ui::device

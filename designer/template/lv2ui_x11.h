#pragma once
// What the X server says of a host's window: its size and where it lies on
// the screen. Asked over our application's own X connection; nothing on a
// platform without X (the offscreen platform of tests).
//
// Main thread only.
#include <cstdint>
#include <optional>
#include <vector>

#include <QPoint>

#include "core/panel/panel_fit.h"

namespace zul::plugin::lv2ui {

// A window's ancestors up to its top-level window, as shownSize last found
// them. Finding them takes a round trip to the X server per level; their
// sizes, once known, are asked in one. They are found again now and then (a
// host may move its child window into another), and when one has gone.
struct Ancestry {
    std::uintptr_t window = 0;
    std::vector<std::uint32_t> chain;  // the window, then each ancestor below the root
    int looks = 0;                     // sizes asked since they were found
    static constexpr int kLooksBetweenWalks = 16;
};

// How much of the window, from its top-left corner, its ancestors up to its
// top-level window leave in view: its size cut at the right and bottom edges
// of each of them (a host may give its child window more than it shows).
// None without X or when the window is gone. `known` is the window's
// ancestry, kept from one call to the next.
std::optional<ui::Pixels> shownSize(std::uintptr_t window, Ancestry& known);
// The window's top-left corner in the coordinates of its screen's root window.
std::optional<QPoint> windowOrigin(std::uintptr_t window);

}  // namespace zul::plugin::lv2ui

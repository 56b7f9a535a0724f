#pragma once
// What the X server says of a host's window: its size and where it lies on
// the screen. Asked over our application's own X connection; nothing on a
// platform without X (the offscreen platform of tests).
//
// Main thread only.
#include <cstdint>
#include <optional>

#include <QPoint>

#include "core/panel/panel_fit.h"

namespace zul::plugin::lv2ui {

// How much of the window, from its top-left corner, its ancestors up to its
// top-level window leave in view: its size cut at the right and bottom edges
// of each of them (a host may give its child window more than it shows).
// None without X or when the window is gone.
std::optional<ui::Pixels> shownSize(std::uintptr_t window);
// The window's top-left corner in the coordinates of its screen's root window.
std::optional<QPoint> windowOrigin(std::uintptr_t window);

}  // namespace zul::plugin::lv2ui

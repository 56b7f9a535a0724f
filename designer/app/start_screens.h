#pragma once
// Where the start screens place their cards and buttons in a view's bounds.
#include <vector>

#include "platform/gfx/geometry.h"

namespace app {

struct ScreenLayout {
    std::vector<zul::gfx::Rect> cards;  // by card index (template index, or format card 0..2)
    zul::gfx::Rect first;               // the gallery's surprise button; the chooser's continue button (or empty)
    zul::gfx::Rect second;              // the gallery's keep button
};

// The template gallery: four cards a row, at most 300 wide.
ScreenLayout galleryLayout(zul::gfx::Rect bounds);
// The format chooser: three cards in a row, at most 360 wide; the continue
// button only for a design that had slots when the chooser opened.
ScreenLayout formatsLayout(zul::gfx::Rect bounds, bool hasSlots);

}  // namespace app

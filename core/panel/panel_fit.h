#pragma once
// How big a panel opens where room is short: the zoom at which it fits the
// room it has, and the frame that shows it, with scroll bars where it does
// not fit even at the smallest zoom. Pure rules, in whole pixels.
#include "platform/gfx/geometry.h"

namespace zul::ui {

// The smallest zoom a panel opens at, fitted or picked in the size box.
inline constexpr double kSmallestZoom = 0.5;

struct Pixels {
    int w = 0, h = 0;
    friend bool operator==(const Pixels&, const Pixels&) = default;
};

// The room a plug-in's panel has on a screen whose available area is
// `available`: less what a host's window adds around it (its frame and
// title, and its own bar of presets and switches, kHostChrome).
inline constexpr Pixels kHostChrome{40, 160};
Pixels roomOnScreen(Pixels available);

// The zoom a panel of `base` size (panel units, zoom 1) opens at in `room`:
// the preferred zoom (the one the user picked, else the design's) when the
// whole panel fits there, else the largest whole percent at which it fits,
// but never below kSmallestZoom: a panel that does not fit even then scrolls.
// Fitting only ever lowers the zoom. An empty panel or room leaves the
// preferred zoom; a preferred zoom that is no positive number reads as 1.
double fittedZoom(gfx::Size base, Pixels room, double preferred);

// The frame that shows a panel of `panel` pixels in `room`: the panel's own
// size where it fits, else cut to the room, with `bar` pixels for a scroll
// bar across each side that scrolls (a bar may make the other side scroll too).
struct Frame {
    Pixels size;
    bool scrollsX = false, scrollsY = false;
    friend bool operator==(const Frame&, const Frame&) = default;
};
Frame frameFor(Pixels panel, Pixels room, int bar);

}  // namespace zul::ui

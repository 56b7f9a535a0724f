#pragma once
// The runtime pointer and key rules of the panel as pure functions: knob
// travel, scroll and key steps, the preset arrows' wrap, the size box's steps and the EQ
// curve display's band dots. Panel units (points at zoom 1, y down).
#include <cstddef>

#include "platform/gfx/geometry.h"

namespace zul::ui {

// Panel units of pointer travel for a knob's whole 0..1 range: 180, or 900
// when fine (shift), for a continuous parameter; max(60, 22 n) for one with n
// value names, fine or not.
double knobTravel(bool fine, std::size_t valueNames);

// The knob position after a drag from start to p that began at position
// norm0: moving up raises it, sideways counts a quarter; clamped to 0..1.
float knobDragPosition(float norm0, gfx::Point start, gfx::Point p, bool fine, std::size_t valueNames);

// The knob position change of one scroll of dy (points when precise, else
// lines): dy/300 or dy/30 for a continuous parameter; for one with n value
// names one entry, ±1/max(1, n − 1), or nothing when that change is 0.02 or less.
float scrollStep(double dy, bool precise, std::size_t valueNames);

// The knob position change of one key on a focused control (its sign is the
// caller's): an arrow moves a continuous parameter by 1/100 of its travel
// (1/1000 when fine), a page key by 1/10 (1/100 when fine); a parameter with n
// value names moves one entry an arrow and a quarter of its entries (at least
// one) a page key, fine or not.
float keyStep(bool page, bool fine, std::size_t valueNames);

// The zoom factor of one command-scroll of dy: e^(dy/200) precise, e^(dy/20) by lines.
double wheelZoomFactor(double dy, bool precise);

// The preset a step from cur selects among count presets: the next or the
// previous, wrapping; 0 from no preset (cur < 0) either way. count > 0.
int presetAfter(int cur, int count, bool forwards);

// The size box's next zoom: the first of 0.5, 0.75, 1, 1.25, 1.5 above
// scale + 0.01; 0.5 after 1.5.
double nextSizeStep(double scale);

// --- EQ curve display ----------------------------------------------------------
// The plot spans 20 Hz … 20 kHz logarithmically across its width and ±18 dB
// over its half height less 4.

// Where a band at freq (Hz) and gain (dB) shows its dot.
gfx::Point eqDotAt(double freq, double gain, const gfx::Rect& plot);
// The frequency a dot dragged to x sets: whole hertz, 20 left of the plot, 20 kHz right of it.
double eqFreqAt(double x, const gfx::Rect& plot);
// The gain a dot dragged to y sets: tenths of a dB, limited to ±18.
double eqGainAt(double y, const gfx::Rect& plot);
// The Q after one scroll of dy over the display, limited to lo..hi.
float eqQAfterScroll(float q, double dy, bool precise, float lo, float hi);

}  // namespace zul::ui

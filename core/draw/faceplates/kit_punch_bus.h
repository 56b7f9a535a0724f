#pragma once
// Art of the PUNCH BUS COMP kit: a charcoal 2U stereo bus compressor on a
// 1160 × 336 canvas with round-slotted dark ears, four small slotted screws,
// the brand line, and four sky-blue framed sections (COMPRESSOR, TONE,
// OUTPUT, METER) holding knurled black knobs with aluminium caps, LED step
// selectors with push buttons, lit push switches and the black VU
// (black_vu.h). At the named constants of the kit record (device_kits.h);
// each group's art is drawn at its unmoved position, translated by the
// group's offset. Groups: 0 BRAND, 1 COMP, 2 TONE, 3 OUTPUT, 4 METER.
#include <cstdint>
#include <span>
#include <string_view>

#include "core/draw/faceplates/device_kits.h"
#include "core/draw/faceplates/device_state.h"

namespace zul::ui::device::punch {

// The unchanging art, for the panel's cached static layer.
void drawStatic(zul::gfx::Context& ctx, const Offsets& offsets);
// The live parts: knobs at their values, the selectors' LEDs and caps, the
// push switches and the whole black VU (needle 0, dB; legend by "METER").
void drawDynamic(zul::gfx::Context& ctx, const Offsets& offsets, const DevState& state);

// A rounded section frame with its title on a tab that hides the frame line behind it.
void section(zul::gfx::Context& ctx, const Rect& r, std::string_view title);
// A control title centred on (x, y), size + 1 type.
void title(zul::gfx::Context& ctx, std::string_view text, double x, double y, double size);
// The scale round a knob of radius r: 11 ticks over 270 degrees (or one dot
// a label) and the labels spread over that sweep.
void apiScale(zul::gfx::Context& ctx, Point c, double r, std::span<const std::string_view> labels, bool dots);
// A knurled black knob of radius r pointing at v: -135 degrees for v below 0
// (or NaN), +135 from 1 up; its 28 knurl dots turn with it.
void apiKnob(zul::gfx::Context& ctx, Point c, double r, double v);

// A selector's option rows: the first at anchor y − 42 for three options,
// − 26 otherwise, then one every 24; its push button 4 below the row after the last.
double selectorFirstRow(Point anchor, std::size_t options);
double selectorButtonY(Point anchor, std::size_t options);
// A selector's title (20 above its first row) and push-button well.
void selStatic(zul::gfx::Context& ctx, Point c, std::span<const std::string_view> options, std::string_view titleText);
// A selector's LEDs (the selected one lit in the colour; none when
// `selected` is outside the options), option texts and push-button cap.
void selDynamic(zul::gfx::Context& ctx, Point c, std::span<const std::string_view> options, int selected,
                std::uint32_t colour);
// A lit ON / OFF push switch centred on c.
void pushSwitch(zul::gfx::Context& ctx, Point c, bool on, std::uint32_t colour);

}  // namespace zul::ui::device::punch

#pragma once
// Small pieces the visualiser views share inside their canvas: values read by
// name with a fallback, the level as an amplitude, numbers formatted for
// captions in the C locale, and one-call strokes and fills in 0xRRGGBB colours.
#include <cmath>
#include <span>
#include <string>

#include "core/draw/meters/viz_state.h"
#include "platform/gfx/context.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/path.h"

namespace zul::ui::viz {

inline constexpr double kPi = 3.14159265358979323846;

// The named value when it is finite, else fallback.
inline double valueOr(const In& in, const char* name, double fallback) {
    const float v = in.value(name);
    return std::isfinite(v) ? v : fallback;
}
// The first of two names whose value is finite, else fallback.
inline double valueOr(const In& in, const char* first, const char* second, double fallback) {
    const float v = in.value(first);
    return std::isfinite(v) ? v : valueOr(in, second, fallback);
}
// Whether the named value is finite and at least 0.5 (a switch that is on).
inline bool switchOn(const In& in, const char* name) {
    const float v = in.value(name);
    return std::isfinite(v) && v >= 0.5f;
}

// 10^(dB/20); a level that is not a number counts as silence, so it never reaches a smoothed state.
inline double amplitude(double dB) {
    return std::isnan(dB) ? 0.0 : std::pow(10.0, dB / 20);
}
// min(k·10^(level/20), 1) while the input is active, else 0: the loudness most views smooth or show.
inline double loudness(const In& in, double k) {
    return in.active ? std::fmin(k * amplitude(in.level), 1.0) : 0.0;
}

// Moves the state's energy the step fraction of the way to loudness(in, k) and returns it.
inline double followLoudness(const In& in, VizState& state, double k, double step) {
    state.energy += static_cast<float>(step * (loudness(in, k) - state.energy));
    return state.energy;
}

// Rounded half away from zero, saturated to the int range (NaN gives 0).
int roundInt(double v);
// Truncated towards zero, saturated to the int range (NaN gives 0).
int truncInt(double v);
// "%.Nf" in the C locale.
std::string fixed(double v, int decimals);
// "%d", and "%+d" with signed.
std::string whole(int v, bool sign = false);
// A frequency caption: "%.1f kHz" of f/1000 from 1 kHz up, else "%d Hz" of f rounded.
std::string hertzText(double f);

// Stroke and fill helpers: colour 0xRRGGBB at alpha, the context's line cap and joins as they are.
void strokeLine(zul::gfx::Context& ctx, zul::gfx::Point a, zul::gfx::Point b, int color, double alpha, double width);
void strokePath(zul::gfx::Context& ctx, const zul::gfx::Path& path, int color, double alpha, double width);
void fillPath(zul::gfx::Context& ctx, const zul::gfx::Path& path, int color, double alpha);
void fillRect(zul::gfx::Context& ctx, const zul::gfx::Rect& r, int color, double alpha);
// Each rectangle filled in turn, as fillRect on each would.
void fillRects(zul::gfx::Context& ctx, std::span<const zul::gfx::Rect> rects, int color, double alpha);
// The disc of radius r round c.
void fillDisc(zul::gfx::Context& ctx, zul::gfx::Point c, double r, int color, double alpha);
// An open polyline through the points; empty for no points.
zul::gfx::Path polyline(std::span<const zul::gfx::Point> points);

}  // namespace zul::ui::viz

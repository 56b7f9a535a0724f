/*
 * Turns pointer, wheel and key input into knob positions, zoom factors, preset indices and EQ
 * values. The functions hold no state: the caller passes the current value and keeps the result.
 * Knob drags take their travel from knobTravel, and eqFreqAt and eqGainAt undo eqDotAt up to
 * rounding and limits.
 */
#include "core/panel/input_rules.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zul::ui {

double knobTravel(bool fine, std::size_t valueNames) {
    if (valueNames == 0) return fine ? 900 : 180;
    // One or two names stay at the floor of 60; three give 66.
    return std::max(60.0, 22.0 * static_cast<double>(valueNames));
}

float knobDragPosition(float norm0, gfx::Point start, gfx::Point p, bool fine, std::size_t valueNames) {
    const float travel = static_cast<float>(knobTravel(fine, valueNames));
    // Right and up both count as positive: 40 right and 10 up make 10 + 10 = 20, or 20/180 of the
    // range.
    const float moved = static_cast<float>(p.x - start.x) * 0.25f + static_cast<float>(start.y - p.y);
    return std::clamp(norm0 + moved / travel, 0.0f, 1.0f);
}

float scrollStep(double dy, bool precise, std::size_t valueNames) {
    const double d = precise ? dy / 300 : dy / 30;
    if (valueNames == 0) return static_cast<float>(d);
    if (std::abs(d) <= 0.02) return 0;
    const double entry = 1.0 / std::max(1.0, static_cast<double>(valueNames) - 1);
    return static_cast<float>(d > 0 ? entry : -entry);
}

float keyStep(bool page, bool fine, std::size_t valueNames) {
    if (valueNames == 0) return (page ? 0.1f : 0.01f) * (fine ? 0.1f : 1.0f);
    const double intervals = std::max(1.0, static_cast<double>(valueNames) - 1);
    // Nine names make 8 intervals, so a page key moves 2 entries, a change of 0.25.
    const double entries = page ? std::max(1.0, std::round(intervals / 4)) : 1.0;
    return static_cast<float>(entries / intervals);
}

double wheelZoomFactor(double dy, bool precise) {
    return std::exp(precise ? dy / 200 : dy / 20);
}

int presetAfter(int cur, int count, bool forwards) {
    if (cur < 0) return 0;
    // The added multiples of count keep the left side of % from going negative: back from 0 among
    // 5 gives 9 % 5 = 4.
    return forwards ? (cur + count + 1) % count : (cur + 2 * count - 1) % count;
}

double nextSizeStep(double scale) {
    static constexpr std::array<double, 5> kSteps = {0.5, 0.75, 1.0, 1.25, 1.5};
    // The margin keeps a scale just under a step from selecting that step again: 0.999 goes on to
    // 1.25.
    const double t = scale + 0.01;
    for (double step : kSteps)
        if (step > t) return step;
    return kSteps.front();
}

gfx::Point eqDotAt(double freq, double gain, const gfx::Rect& plot) {
    return {plot.x + plot.w * std::log(freq / 20) / std::log(1000.0),
            plot.y + plot.h / 2 - (gain / 18) * (plot.h / 2 - 4)};
}

double eqFreqAt(double x, const gfx::Rect& plot) {
    const double u = (x - plot.x) / plot.w;
    return u < 0 ? 20 : std::round(20 * std::pow(1000.0, std::min(u, 1.0)));
}

double eqGainAt(double y, const gfx::Rect& plot) {
    const double v = (plot.y + plot.h / 2 - y) / (plot.h / 2 - 4) * 18;
    return v < -18 ? -18 : std::round(std::min(v, 18.0) * 10) / 10;
}

float eqQAfterScroll(float q, double dy, bool precise, float lo, float hi) {
    const float d = static_cast<float>(precise ? dy / 60 : dy / 6);
    // Q is multiplied, not added to, so equal scrolls up and down cancel; one line is about 4
    // percent.
    const float v = q * std::exp(0.25f * d);
    return std::min(std::max(v, lo), hi);
}

}  // namespace zul::ui

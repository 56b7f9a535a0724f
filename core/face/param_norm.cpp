/*
 * Converts a parameter's value to a knob position and back; both directions ask isLogParam first,
 * so they agree on the curve.
 */
#include "core/face/param_norm.h"

#include <algorithm>
#include <cmath>

namespace zul::ui {

bool isLogParam(const FlatParam& p) {
    // The negated test also turns away a NaN min.
    if (!(p.min > 0.0f) || !p.labels.empty()) return false;
    switch (p.unit) {
        case Unit::Hertz:
        case Unit::Ratio:
            return true;
        case Unit::Milliseconds:
        case Unit::Seconds:
            return p.max / p.min > 20.0f;
        default:
            return false;
    }
}

float toNorm(const FlatParam& p, float value) {
    if (!(p.min < p.max)) return 0.0f;
    // A NaN value has no position; the knob shows its start.
    if (std::isnan(value)) return 0.0f;
    if (isLogParam(p)) {
        // Raising value to min keeps the logarithm at 0 or more, so only the top needs a limit. In
        // a range of 20..2000 Hz, 200 gives ln 10 / ln 100 = 0.5.
        const float pos = std::log(std::max(value, p.min) / p.min) / std::log(p.max / p.min);
        return std::min(pos, 1.0f);
    }
    return std::clamp((value - p.min) / (p.max - p.min), 0.0f, 1.0f);
}

float fromNorm(const FlatParam& p, float position) {
    // NaN counts as the lowest position.
    const float t = std::isnan(position) ? 0.0f : std::clamp(position, 0.0f, 1.0f);
    float value = isLogParam(p) ? p.min * std::pow(p.max / p.min, t) : p.min + (p.max - p.min) * t;
    if (!p.labels.empty() || p.unit == Unit::List) value = std::round(value);
    return value;
}

}  // namespace zul::ui

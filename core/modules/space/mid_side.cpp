/*
 * Splits stereo into mid and side, filters the side, scales both and joins them again. Gains and
 * filter designs are worked out once per call of run(), and the filter states carry over between
 * calls until clear().
 */
#include "core/modules/space/mid_side.h"

#include <algorithm>
#include <cmath>

#include "core/modules/space/cookbook.h"

namespace zul::modules {

MidSide::MidSide() {
    mid_ = addKnob("MID", -18, 12, 0, Unit::Decibels);
    side_ = addKnob("SIDE", -18, 12, 0, Unit::Decibels);
    lowCut_ = addKnob("SIDE LOW CUT", 20, 500, 20, Unit::Hertz);
    air_ = addKnob("SIDE AIR", 0, 12, 0, Unit::Decibels);
    monitor_ = addList("MONITOR", {"Stereo", "Mid Only", "Side Only"}, 0);
    addLevelMeter();
    // Values follow the order of the controls above: MID, SIDE, SIDE LOW CUT, SIDE AIR, MONITOR.
    preset("Default", {0, 0, 20, 0, 0});
    preset("Wider", {0, 4, 150, 3, 0});
    preset("Focus Center", {2, -4, 20, 0, 0});
    preset("Clean Lows", {0, 0, 200, 0, 0});
}

void MidSide::clear() {
    lowCutSection_.clear();
    airSection_.clear();
}

void MidSide::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    const auto value = [this](int i) { return valueList[static_cast<std::size_t>(i)]; };
    const float gm = std::pow(10.0f, value(mid_) / 20.0f);
    // One channel has no side, so just the mid gain applies.
    if (channels < 2) {
        for (unsigned n = 0; n < frames; ++n) out[0][n] = in[0][n] * gm;
        return;
    }
    const float lowCut = value(lowCut_);
    const float air = value(air_);
    cookbookHighPass(lowCutSection_, lowCut, sampleRate, 1.4);
    // The corner stays below half the sample rate: at 16 kHz it is 7200 Hz. The gain is passed as
    // the square root of the linear gain, hence 40 and not 20.
    cookbookHighShelf(airSection_, std::min(0.45 * sampleRate, 9000.0), sampleRate, 1.4, std::pow(10.0, air / 40.0));
    const float gs = std::pow(10.0f, value(side_) / 20.0f);
    const long mode = std::lround(value(monitor_));
    // A skipped filter keeps its state until it is used again.
    const bool cut = lowCut > 21.0f;
    const bool shelf = air > 0.01f;

    for (unsigned n = 0; n < frames; ++n) {
        const float l = in[0][n], r = in[1][n];
        float side = (l - r) * 0.5f;
        if (cut) side = tickf(lowCutSection_, side);
        if (shelf) side = tickf(airSection_, side);
        float mid = (l + r) * 0.5f * gm;
        // The side filters have already run here, so their states stay current while the side is
        // muted.
        if (mode == 1) {
            side = 0.0f;
        } else {
            side *= gs;
            if (mode == 2) mid = 0.0f;
        }
        // Undoes the halving above: left 1 and right 0.5 give mid 0.75 and side 0.25, which rejoin
        // as 1 and 0.5. With the side alone, the outputs are opposite in sign.
        out[0][n] = mid + side;
        out[1][n] = mid - side;
    }
}

}  // namespace zul::modules

#pragma once
// Histories and readings of PUMP CURVE, DEESS OLED, LIMITER VIEW and GATE VIEW (drawn by viz_dynamics.cpp).
#include <cstddef>

#include "core/draw/meters/viz_state.h"

namespace zul::ui::viz {

// One frame of a single history: refilled with n idle entries when it holds
// another count, then scrolled left by one with newest as its last entry.
void scrollHistory(VizState& state, std::size_t n, float idle, float newest);
// One frame of the limiter and gate views' two histories (levels in history,
// reductions in the rings' a, b always 0): both are refilled with their idle
// entries when either holds another count than n, then both scroll by one.
void scrollHistories(VizState& state, std::size_t n, float idleLevel, float level, float reduction);

// LIMITER VIEW's readings: the output levels ("OUT L", else the input level;
// "OUT R", else OUT L) and the total reduction CLEAN GR + DENSITY GR, plus
// GAIN REDUCTION where there is no CLEAN GR, floored at -24 dB.
struct LimiterReading {
    double outL, outR;
    double peak;       // max(outL, outR)
    double reduction;  // dB, -24 … 0
};
LimiterReading limiterReading(const In& in);

// The limiter's level colours: green below -18 dB through yellow (-9) and orange (-3) to red at 0 dB.
int levelRamp(double dB);

// GATE VIEW: a reduction above -min(0.5·range, 6) dB counts as open (range at least 1).
double gateOpenLimit(double range);

}  // namespace zul::ui::viz

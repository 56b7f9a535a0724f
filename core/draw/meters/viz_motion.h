#pragma once
// The moving parts of TRANSIENT SCOPE, TAPE REELS and GONIOMETER (drawn by viz_motion.cpp).
#include <cstdint>

#include "core/draw/meters/viz_state.h"

namespace zul::ui::viz {

// Corner abscissas of the transient envelope on a canvas w wide: the attack
// starts at x1 and peaks at x2, the peak holds to x3 (later for a slower
// "ATTACK TIME", ms) and the release reaches the sustain at x4 (later for a
// longer "RELEASE TIME", ms).
struct EnvelopeCorners {
    double x1, x2, x3, x4;
};
EnvelopeCorners transientCorners(double attackMs, double releaseMs, double w);

// Tape speed of a "SPEED" index rounded half away from zero: below 1 half speed
// "7.5 IPS", 1 (or missing) "15 IPS", above 1 double speed "30 IPS".
struct ReelSpeed {
    double factor;
    const char* caption;
};
ReelSpeed reelSpeed(const In& in);

// One frame of the reels: they spin while the input is active above -55 dB and
// "STOP" is not on; a spinning frame adds factor·Δ·5·(1 + wobble·sin(3.4·time))
// to phase, Δ the time since the previous frame but at most 0.1 s (0 on the
// first frame). lastTime always becomes time. Returns whether they spin.
bool turnReels(const In& in, VizState& state, double factor, double wobble);

// The goniometer's stereo width: "WIDTH"/100, else 10^((SIDE − MID)/20) from
// the published ones (1 when neither is), 0 while "MONO" is on.
double gonioWidth(const In& in);
// Moves the state's correlation a fifth of the way to (1 − W²)/(1 + W²) and returns it.
double followCorrelation(VizState& state, double width);
// The dot generator's start for a frame: seed + ⌊30·time⌋, wrapping in 32 bits,
// so frames within one thirtieth of a second draw the same cloud.
std::uint32_t gonioStart(int seed, double time);

}  // namespace zul::ui::viz

#pragma once
// Timing, onsets and repeats of ECHO VIEW and PINGPONG VIEW (drawn by viz_delays.cpp).
#include <vector>

#include "core/draw/meters/viz_state.h"

namespace zul::ui::viz {

// The delay as the views read it: "SYNC", "NOTE" and "TIME" give the delay D
// (a note's beats at 120 BPM when synced, else TIME ms) and the span S shown.
struct DelayTiming {
    bool sync;
    int note;  // 0 … 14, a row of noteLabel
    double delayMs;
    double spanMs;
};
// ECHO VIEW: sync off, note 7 (1/8) and 350 ms when missing; span 5.5·D within 500 … 6000 ms.
DelayTiming echoTiming(const In& in);
// PINGPONG VIEW: sync on, note 8 (1/8 D) and 350 ms when missing; span 7.5·D within 600 … 7000 ms.
DelayTiming pingPongTiming(const In& in);
// "1/1", "1/2", "1/2 D", … "1/64" of a note index 0 … 14.
const char* noteLabel(int note);

// Onsets from the display level, once per draw: an onset is taken (lastTime =
// time) when the active input rises above 0.08 of 4·amplitude while the smoothed
// energy is below 0.05; energy then moves 30 % towards min(4·amplitude, 1) (0
// while inactive). Returns the age of the last onset in ms.
double detectOnset(const In& in, VizState& state);

// One echo tap: its time after the onset (ms) and height 0..1.
struct Tap {
    double timeMs;
    double amplitude;
};
// The taps 0, D, 2D, … up to the span (at most 40): the gain falls by fbDamp per
// tap, shown up to 1; the train stops at the first tap below 0.02.
std::vector<Tap> echoTaps(double delayMs, double spanMs, double fbDamp);

// One ping-pong repeat on the canvas.
struct Hit {
    double x, y;
    double amplitude;
    double timeMs;
    bool left;
};
// Repeats 1, 2, … (at most 59) at i·D up to the span, odd ones on the left lane
// (y = 17 at full height), even ones on the right (y = h − 15), from the centre
// line between them: the first with amplitude 1 − duck/200, then q, q², … up to
// 1, stopping below 0.03. None when D exceeds the span or the first repeat is below 0.03.
std::vector<Hit> pingPongHits(double delayMs, double spanMs, double q, double duck, double w, double h);

}  // namespace zul::ui::viz

#pragma once
// Sweeps and responses of CHORUS VIEW, FLANGER VIEW and PHASER VIEW (drawn by viz_modulation.cpp).
#include "core/draw/meters/viz_state.h"

namespace zul::ui::viz {

// CHORUS VIEW's voice count: "VOICES" rounded half away from zero, clamped to 0 … 2, plus one.
int chorusVoices(const In& in);

// FLANGER VIEW's sweep at the input's time: a triangle -1 … 1 at "RATE" Hz and
// the delay "MANUAL"·(1 + 0.9·DEPTH/100·triangle) ms, held at 0.05 ms or more.
struct FlangerSweep {
    double triangle;
    double tauMs;
};
FlangerSweep flangerSweep(const In& in);
// The flanger's level at f Hz, dB: (1 − mix) + 0.7·mix·(1 + H), H = E/(1 − g·E), E = e^(−j2πf·tau);
// feedback g and mix as fractions, floored at -90 dB.
double flangerDb(double f, double tauMs, double feedback, double mix);

// PHASER VIEW's stage count: "STAGES" rounded and clamped to 0 … 3 picks 4, 6, 8 or 12.
int phaserStages(const In& in);
// PHASER VIEW's notch centre at the input's time: "CENTER"·2^(2.5·sin(2π·phase)·DEPTH/100) Hz.
double phaserCentre(const In& in);
// The phaser's level at f Hz, dB: (1 − mix) + mix·H, H = E/(1 − g·E), E = e^(−j·2N·atan(f/fc)); floored at -90 dB.
double phaserDb(double f, double fc, int stages, double feedback, double mix);

}  // namespace zul::ui::viz

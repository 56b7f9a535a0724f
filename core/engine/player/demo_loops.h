#pragma once
// Four synthesised ten-second loops that play when the stored sample is missing.
#include <vector>

#include "core/engine/player/loop.h"

namespace app {

// "FULL MIX", "DRUMS + BASS", "VOCAL LINE", "PIANO CHORDS", in that order:
// 96 bpm, 16 beats, sampleRate × 10 frames (truncated), each peaking at 0.5.
// Deterministic: every call at one rate gives the same samples. Main thread.
std::vector<Loop> makeDemoLoops(double sampleRate);

}  // namespace app

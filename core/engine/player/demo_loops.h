#pragma once
// Four synthesised ten-second loops that play when the stored sample is missing.
#include <vector>

#include "core/engine/player/loop.h"

namespace zul {

// "FULL MIX", "DRUMS + BASS", "VOCAL LINE", "PIANO CHORDS", in that order:
// 96 bpm, 16 beats, sampleRate × 10 frames (truncated), each peaking at 0.5.
// Deterministic: every call at one rate gives the same samples. Main thread.
std::vector<Loop> makeDemoLoops(double sampleRate);

// The same loops, synthesised once per process for the rate last asked for
// and shared read-only afterwards: every player of a process (the designer's,
// its previews', a test's) copies them instead of synthesising them again.
// Main thread.
const std::vector<Loop>& sharedDemoLoops(double sampleRate);

}  // namespace zul

#pragma once
// The player's stored loops: the sample in the resources, else the demo loops.
#include <filesystem>
#include <vector>

#include "core/engine/player/loop.h"

namespace zul {

// The stored sample "KORVANDE_sample01.aif" in the resources folder; empty when absent.
std::filesystem::path sampleResource();

// One loop "KORVANDE SAMPLE" read from `sampleFile` at `sampleRate` Hz; when
// that file is empty, missing or unreadable, the four demo loops. Main thread.
std::vector<Loop> makeStoredLoops(double sampleRate, const std::filesystem::path& sampleFile);

}  // namespace zul

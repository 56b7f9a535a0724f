#pragma once
// Reading a user's audio file (or the stored sample) into a loop.
#include <filesystem>

#include "core/engine/player/loop.h"

namespace zul {

// Reads `file` at `sampleRate` Hz into `loop`, named after the file (extension
// included). Mono goes to both channels, of more channels the first two are
// kept; reading stops after the first 600 s plus at most one block of 8192
// frames. Returns true when more than 1024 frames were read; on false `loop`
// is left untouched. Main thread.
bool loadAudioFile(const std::filesystem::path& file, double sampleRate, Loop& loop);

}  // namespace zul

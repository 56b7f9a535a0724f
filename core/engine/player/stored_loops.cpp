/*
 * Picks the player's loops: a single loop from the sample file, or a copy of the shared demo set
 * when the path is empty or loading fails.
 */
#include "core/engine/player/stored_loops.h"

#include "core/engine/player/audio_file.h"
#include "core/engine/player/demo_loops.h"
#include "platform/paths/paths.h"

namespace zul {

std::filesystem::path sampleResource() { return zul::paths::resource("KORVANDE_sample01", "aif"); }

std::vector<Loop> makeStoredLoops(double sampleRate, const std::filesystem::path& sampleFile) {
    Loop sample;
    if (sampleFile.empty() || !loadAudioFile(sampleFile, sampleRate, sample)) return sharedDemoLoops(sampleRate);
    // Replaces the file name that loadAudioFile put there.
    sample.name = "KORVANDE SAMPLE";
    std::vector<Loop> loops;
    loops.push_back(std::move(sample));
    return loops;
}

}  // namespace zul

// The audio file reader: any bytes as a user's audio file, read into a loop
// at one of three sample rates chosen by the input's length (low ones, so
// that a small file claiming ten minutes stays quick to read).
#include <cstddef>
#include <cstdint>

#include "core/engine/player/audio_file.h"
#include "fuzz/fuzz_input.h"

using zul::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static constexpr double kRates[] = {8000.0, 11025.0, 22050.0};
    const double rate = kRates[size % 3];
    zul::Loop loop;
    if (!zul::loadAudioFile(zul::fuzz::asFile(data, size), rate, loop)) {
        require(loop.left.empty() && loop.right.empty());
        return 0;
    }
    require(loop.left.size() > 1024 && loop.right.size() == loop.left.size());
    require(loop.left.size() <= static_cast<std::size_t>(rate * 600) + 8192);
    return 0;
}

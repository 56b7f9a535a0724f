#pragma once
// The host's song position as one record, handed to the engine between
// blocks on the render thread (see Engine::setTransport).
#include <cmath>

namespace zul {

// The host's song position, as an LV2 time:Position gives it.
struct Transport {
    double bpm = 0;          // beats per minute; <= 0 or non-finite: unchanged
    double speed = 0;        // 0 stopped, 1 rolling (other values: rolling at that speed)
    double bar = 0;          // 0-based bar
    double barBeat = 0;      // beat within the bar, fractional
    double beatsPerBar = 4;
    double beatUnit = 4;
    bool hasPosition = false; // bar/barBeat valid
};

// True while the song rolls and says where it is (within a billion bars and
// beats, which keeps every beat count exact): modules whose cycle runs in
// beats then follow the position instead of running free.
inline bool followsSong(const Transport& t) {
    return t.hasPosition && t.speed != 0.0 && std::isfinite(t.speed) && std::fabs(t.bar) < 1e9 &&
           std::fabs(t.barBeat) < 1e9 && std::fabs(t.beatsPerBar) < 1e3;
}

// Beats since the start of the song (bar 0, beat 0): bar × beatsPerBar +
// barBeat, with a bar of 4 beats when beatsPerBar is not above 0.
inline double songBeats(const Transport& t) {
    const double perBar = t.beatsPerBar > 0.0 ? t.beatsPerBar : 4.0;
    return t.bar * perBar + t.barBeat;
}

}  // namespace zul

#pragma once
// Echo family: "DLY_ANALOG" (dark, saturated repeats), "DLY_PINGPONG"
// (repeats that change side), "DLY_SLAP" (half feedback) and "DLY_MULTI"
// (three taps per side). A slow 0.35 Hz modulation of the read positions,
// tone and 60 Hz high-pass filters in the loop. Produces the wet signal; the
// base blends it by MIX.
#include <cstdint>

#include "core/engine/dsp/biquad.h"
#include "core/modules/space/echo_common.h"

namespace zul::modules {

class Echo : public EchoCommon {
public:
    // Model 0 belongs to the enumeration but no key uses it; it is taken as Analog.
    enum class Model : std::int32_t { None = 0, Analog, PingPong, Slap, Multi };

    explicit Echo(Model model);

    void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;
    void clear() override;
    // The modulation's phases where a run from the song's start would have them.
    void followSong(double seconds) override;
    // A synced echo takes a new tempo at once, as a switch: its delay does
    // not glide there.
    void setTempo(double bpm) override;

private:
    Model model_;
    dsp::Biquad tone_[2], highPass_[2];
    double phase_ = 0.0;  // modulation, cycles
};

}  // namespace zul::modules

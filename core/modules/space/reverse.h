#pragma once
// Reverse ("CR_REVERSE"): two taps play tempo-sized chunks of the input
// backwards at normal speed, half a chunk apart, under half-sine windows that
// hide their jumps; FEEDBACK sends the result back into the line.
// MIX blends by the base.
#include "core/engine/beat_sync.h"
#include "core/engine/native.h"
#include "core/modules/space/delay_memory.h"

namespace zul::modules {

class Reverse : public Native {
public:
    Reverse();

    void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;
    void init() override;
    void clear() override;
    // While the song rolls, chunks start on the song's beat grid (a chunk
    // of SIZE beats, starting again on every bar or group of bars it
    // spans), unless the chunk is held to its shortest or longest length.
    // A correction of a few samples is taken in over the next 40 ms; a jump
    // while the song rolled crossfades from the old place over 10 ms; when
    // the song starts rolling, what came before is heard as silence.
    void setTransport(const Transport& t) noexcept override;

    // Chunk length in samples at the current settings, tempo and rate.
    float chunkSamples() const;

private:
    int iSize_, iFeedback_;
    DelayRing line_[2];
    // 0..1 through the chunk, counted in double precision: a float's steps of
    // 1/L would drift hundreds of samples a bar off the song's grid.
    double phase_ = 0.0;
    double oldPhase_ = 0.0;     // the place before a jump, faded out over fadeLeft_ frames
    int fadeLeft_ = 0;
    int fadeFrames_ = 1;
    bool rolled_ = false;       // the song rolled at the last position
    std::size_t fresh_ = 0;     // samples written since the song started (saturating)
    sync::PhaseSlew slew_;
};

}  // namespace zul::modules

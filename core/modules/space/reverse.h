#pragma once
// Reverse ("CR_REVERSE"): two taps play tempo-sized chunks of the input
// backwards at normal speed, half a chunk apart, under half-sine windows that
// hide their jumps; FEEDBACK sends the result back into the line.
// MIX blends by the base.
#include "core/engine/native.h"
#include "core/modules/space/delay_memory.h"

namespace zul::nat {

class Reverse : public Native {
public:
    Reverse();

    void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;
    void init() override;
    void clear() override;
    // While the song rolls, chunks start on the song's beat grid (a chunk
    // of SIZE beats from the song's start), unless the chunk is held to
    // its shortest or longest length.
    void setTransport(const Transport& t) noexcept override;

    // Chunk length in samples at the current settings, tempo and rate.
    float chunkSamples() const;

private:
    int iSize_, iFeedback_;
    DelayRing line_[2];
    double phase_ = 0.0;  // 0..1 through the chunk
};

}  // namespace zul::nat

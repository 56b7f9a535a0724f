#pragma once
// Common part of the two pitch modules: one pitch engine per instance, its
// latency and the meters of their own.
// The engine's output is the module's output (no MIX, no OUTPUT).
#include "core/engine/native.h"
#include "core/modules/space/pitch_engine.h"

namespace zul::modules {

class PitchModule : public Native {
public:
    void init() override;
    void clear() override;
    // The engine's whole-sample latency over the rate; 0 before prepare.
    double latencySeconds() const override;

    const dwp::Engine& engine() const { return engine_; }

protected:
    PitchModule();

    // Appends a meter of the module's own (unit Generic, resting at 0).
    int addMeter(const char* name, float min, float max);
    void setMeter(int index, double value);
    // Runs the engine over one block; a single channel is processed as mono.
    void render(const float* const* in, float* const* out, unsigned channels, unsigned frames,
                const dwp::Engine::Prm& prm);
    float value(int index) const { return valueList[static_cast<std::size_t>(index)]; }
    // A list control's value to the nearest index, clamped to lo..hi.
    int index(int param, int lo, int hi) const;

    dwp::Engine engine_;
};

}  // namespace zul::modules

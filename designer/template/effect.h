#pragma once
// The effect an exported plug-in runs: the engine built from the design its
// bundle carries. Wrapped by the plain-C entry point ZULFactory (zul_effect.h).
#include <filesystem>
#include <memory>

#include "core/document/design.h"
#include "core/engine/engine.h"
#include "core/engine/transport.h"

namespace zul::plugin {

class Effect {
public:
    // The effect of the design in "Contents/Resources/design.json" of the
    // bundle, read within the bounds the designer reads a design file in
    // (readBundleDesign: at most kMaxDesignFileBytes) and built as the designer builds its chain (at
    // most kMaxSlots modules); null when that cannot be read or holds no
    // design. Allocates.
    static std::unique_ptr<Effect> fromBundle(const std::filesystem::path& bundle);
    // The effect of a design already read. Allocates.
    static std::unique_ptr<Effect> fromDesign(const Json& design);

    // Readies the engine for blocks of up to maxFrames (1..Engine::kMaxBlock)
    // frames of `channels` (1 or 2) at sampleRate (Hz, within
    // Engine::kMinSampleRate..kMaxSampleRate); false for
    // values outside those ranges, and the effect then processes nothing (also
    // when the engine throws midway).
    bool prepare(double sampleRate, unsigned maxFrames, unsigned channels);

    // Returns every module to its state after prepare (audio history,
    // modulation phases, random generators); values, tempo and bypass stay.
    // Nothing before a successful prepare. Allocates nothing.
    void reset(const float* values = nullptr) noexcept { engine_.reset(values); }

    // The host's song, master bypass and offline rendering, handed to the
    // engine between two process calls on the audio thread (constant time,
    // no allocation; see Engine).
    void setTransport(const Transport& song) noexcept { engine_.setTransport(song); }
    void setBypassed(bool bypassed) noexcept { engine_.setBypassed(bypassed); }
    void setOffline(bool offline) noexcept { engine_.setOffline(offline); }

    // One block of any length, in place or not; nothing before a successful
    // prepare. Real-time safe.
    void process(const float* const* in, float* const* out, unsigned frames) noexcept;
    // The same, with the controls read from and the meters written to
    // `values` (one per flat entry) in place of the engine's live values.
    void process(const float* const* in, float* const* out, unsigned frames, float* values) noexcept;

    // By how many frames the output lags the input now: the chain's latency
    // as the engine aligns its dry path to it, plus the safety limiter's
    // delay. 0 before a successful prepare. Audio thread.
    unsigned latencyFrames() const noexcept;

    const std::vector<FlatParam>& params() const { return engine_.params(); }

private:
    Engine engine_;
    unsigned channels_ = 0;  // 0: not prepared
};

// The bundle of an executable at "<bundle>/Contents/MacOS/<name>".
std::filesystem::path bundleOfExecutable(const std::filesystem::path& executable);

}  // namespace zul::plugin

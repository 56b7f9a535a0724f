/*
 * Builds an engine from a design's JSON and runs audio blocks through it. The channel count
 * doubles as the readiness flag: while it is 0, both process calls leave the output untouched and
 * the latency reads 0. Only a successful prepare sets it.
 */
#include "designer/template/effect.h"

#include <algorithm>
#include <cmath>

#include "core/engine/chain_setup.h"
#include "core/engine/flush_to_zero.h"
#include "core/modules/factories.h"
#include "designer/template/bundle_design.h"

namespace zul::plugin {

std::unique_ptr<Effect> Effect::fromBundle(const std::filesystem::path& bundle) {
    // Within the bounds the designer opens a design file in.
    const auto design = readBundleDesign(bundle);
    if (!design) return nullptr;
    return fromDesign(*design);
}

std::unique_ptr<Effect> Effect::fromDesign(const Json& design) {
    auto effect = std::make_unique<Effect>();
    effect->engine_.build(chainFromDesign(design), makeModule);
    return effect;
}

bool Effect::prepare(double sampleRate, unsigned maxFrames, unsigned channels) {
    // Cleared first, so a refused or throwing call also revokes an earlier successful prepare.
    channels_ = 0;
    if (!Engine::supportsRate(sampleRate)) return false;
    if (maxFrames < 1 || maxFrames > Engine::kMaxBlock || channels < 1 || channels > 2) return false;
    if (!engine_.prepare(sampleRate, maxFrames, channels)) return false;
    channels_ = channels;
    return true;
}

void Effect::process(const float* const* in, float* const* out, unsigned frames) noexcept {
    if (channels_ == 0) return;
    const FlushToZeroScope ftz;
    engine_.process(in, out, channels_, channels_, frames);
}

void Effect::process(const float* const* in, float* const* out, unsigned frames, float* values) noexcept {
    if (channels_ == 0) return;
    const FlushToZeroScope ftz;
    engine_.process(in, out, channels_, channels_, frames, values, values);
}

unsigned Effect::latencyFrames() const noexcept {
    if (channels_ == 0) return 0;
    // Rounded and bounded as the engine bounds the delay of its dry path.
    double seconds = 0.0;
    for (const Engine::Slot& slot : engine_.slots()) seconds += slot.module->latencySeconds();
    const double frames = seconds * engine_.sampleRate();
    // A larger prepared block leaves less of the ring for delay, which lowers this cap.
    const double limit = std::min(Engine::kMaxChainLatency, Engine::kDryRingLength - engine_.maxFrames());
    // A NaN fails the comparison and gives 0; 0.0015 s at 44100 Hz is 66.15, so 66.
    const unsigned chain = frames > 0.0 ? static_cast<unsigned>(std::lround(std::min(frames, limit))) : 0u;
    // A negative delay would wrap to a huge count in the cast, so it counts as 0.
    return chain + static_cast<unsigned>(std::max(0, engine_.limiterDelay()));
}

std::filesystem::path bundleOfExecutable(const std::filesystem::path& executable) {
    // Drops the name, MacOS and Contents: /p/b/Contents/MacOS/x gives /p/b.
    return executable.parent_path().parent_path().parent_path();
}

}  // namespace zul::plugin

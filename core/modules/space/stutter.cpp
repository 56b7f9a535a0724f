#include "core/modules/space/stutter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/engine/beat_sync.h"
#include "core/engine/dsp/rate_scale.h"
#include "core/modules/space/time_fx.h"

namespace zul::modules {
namespace {

enum Trigger { kOff = 0, kAlways, kEvery2nd, kLastBeat, kRandom };

// A position update closer than this to where the module stands corrects
// its phase only; a farther one is a jump (relocation, loop).
constexpr double kDriftBeats = 0.05;

}  // namespace

Stutter::Stutter() {
    iTrigger_ = addList("TRIGGER", {"Off", "Always", "Every 2nd Beat", "Last Beat", "Random"}, 2);
    iSlice_ = addList("SLICE", noteNames(), 10);
    iDecay_ = addKnob("DECAY", 0, 100, 10, Unit::Percent);
    iGate_ = addKnob("GATE", 10, 100, 90, Unit::Percent);
    mixIndex = addKnob("MIX", 0, 100, 100, Unit::Percent);
    addLevelMeter();
    preset("Default", {2, 10, 10, 90, 100});
    preset("Machine Gun", {1, 13, 0, 70, 100});
    preset("Fill Roll", {3, 11, 20, 100, 100});
    preset("Glitchy", {4, 10, 30, 80, 100});
}

void Stutter::init() {
    for (auto& b : capture_) b.assign(static_cast<std::size_t>(sampleRate * 4.5), 0.0f);
}

void Stutter::clear() {
    write_ = 0;
    wrapped_ = false;
    sliceStart_ = 0;
    position_ = 0;
    repeats_ = 0;
    seed_ = kSeed;
    active_ = false;
    beatPhase_ = 0.0;
    beats_ = 0;
    beat_ = 0;
    perBar_ = 4;
    fresh_ = SIZE_MAX;
    sliceValid_ = -64;
    rolled_ = false;
    env_ = 0.0f;
}

void Stutter::setTempo(double bpm) {
    const double before = tempo;
    Native::setTempo(bpm);
    if (tempo != before) beatPhase_ *= before / tempo;
}

void Stutter::setTransport(const Transport& t) noexcept {
    const bool rolled = rolled_;
    rolled_ = followsSong(t);
    if (!rolled_) return;
    const int perBar = static_cast<int>(std::max(1L, std::lround(sync::barBeats(t))));
    if (!rolled || perBar != perBar_) {
        // A new start: the song takes over from the first sample on.
        if (!rolled) {
            fresh_ = 0;
            env_ = 0.0f;
        }
        perBar_ = perBar;
        beats_ = std::numeric_limits<std::int64_t>::min() / 2;  // no small correction from here
    }
    const double E = 60.0 / tempo * sampleRate;
    // Where the state must stand so that the next sample lands on the song's position.
    const double target = songBeats(t) - 1.0 / E;
    const double own = static_cast<double>(beats_) + beatPhase_ / E;
    if (std::fabs(target - own) < kDriftBeats) {
        // At or past a beat the next sample fires it; a beat already fired
        // waits for the song instead of firing again.
        beatPhase_ = std::max(0.0, (target - static_cast<double>(beats_)) * E);
        return;
    }
    const double whole = std::floor(target);
    beats_ = static_cast<std::int64_t>(whole);
    beatPhase_ = (target - whole) * E;
    beat_ = static_cast<int>(((beats_ % perBar_) + perBar_) % perBar_);
    seed_ = sync::lcgAfter(kSeed, static_cast<std::uint64_t>(beats_));
    active_ = false;
}

void Stutter::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    const std::size_t L = capture_[0].size();
    if (L == 0) return;
    const double fs = sampleRate;
    // The shortest slice and gate, the slice's edge ramps and the fade in
    // and out: 32, 16 and 64 samples and a step of 0.01 at 48 kHz, as long
    // in time at other rates.
    const auto samples = [fs](double at48k) { return static_cast<int>(std::lround(dsp::samplesAtRate(at48k, fs))); };
    const int g = std::max(samples(32.0), static_cast<int>(noteSeconds(valueList[iSlice_], tempo) * fs));
    const int F = std::max(samples(16.0), static_cast<int>(static_cast<float>(g) * valueList[iGate_] / 100.0f));
    const auto rampLength = static_cast<float>(samples(64.0));
    const float fade = dsp::stepAtRate(0.01f, fs);
    const double E = 60.0 / tempo * fs;
    const int mode = listIndex(valueList[iTrigger_], 4);
    const float decayBase = 1.0f - valueList[iDecay_] / 100.0f;
    const bool fits = L > static_cast<std::size_t>(g);

    for (unsigned n = 0; n < frames; ++n) {
        for (unsigned c = 0; c < channels; ++c) capture_[c][write_] = in[c][n];

        if (beatPhase_ + 1.0 >= E) {
            const int H = beat_;
            beat_ = (H + 1) % perBar_;
            ++beats_;
            seed_ = seed_ * 1664525u + 1013904223u;
            beatPhase_ = beatPhase_ + 1.0 - E;
            bool trigger = false;
            switch (mode) {
                case kAlways: trigger = true; break;
                case kEvery2nd: trigger = H % 2 == 0; break;
                case kLastBeat: trigger = beat_ == perBar_ - 1; break;
                case kRandom: trigger = seed_ <= 1509949439u; break;
                default: break;
            }
            if (trigger && fits) {
                active_ = true;
                sliceStart_ = (write_ + L - static_cast<std::size_t>(g)) % L;
                sliceValid_ = fresh_ < static_cast<std::size_t>(g) ? g - static_cast<int>(fresh_) : -64;
                position_ = 0;
                repeats_ = 0;
            } else if (!(trigger && mode == kAlways)) {
                // "Always" with a slice too long for the capture leaves everything as it was.
                active_ = false;
            }
        } else {
            beatPhase_ += 1.0;
        }

        env_ += ((active_ ? 1.0f : 0.0f) - env_) * fade;
        if (env_ > 0.001f) {
            const int c0 = position_;
            const float gate = c0 < F ? 1.0f : 0.0f;
            const float ramp = std::clamp(static_cast<float>(std::min(F - c0, c0)) / rampLength, 0.0f, 1.0f);
            const float decay = std::pow(decayBase, static_cast<float>(repeats_));
            const std::size_t at = (sliceStart_ + static_cast<std::size_t>(c0)) % L;
            // Slots not written since the last clear hold silence; what was
            // captured in this song fades in from its first sample.
            const bool held = wrapped_ || at <= write_;
            const float heard = std::clamp(static_cast<float>(c0 - sliceValid_ + 1) / rampLength, 0.0f, 1.0f);
            for (unsigned c = 0; c < channels; ++c)
                out[c][n] = in[c][n] * (1.0f - env_) +
                            decay * gate * heard * (held ? capture_[c][at] : 0.0f) * ramp * env_;
        } else {
            for (unsigned c = 0; c < channels; ++c) out[c][n] = in[c][n];
        }
        if (active_ && ++position_ >= g) {
            position_ = 0;
            ++repeats_;
        }
        write_ = (write_ + 1) % L;
        wrapped_ = wrapped_ || write_ == 0;
        if (fresh_ < L) ++fresh_;
    }
}

}  // namespace zul::modules

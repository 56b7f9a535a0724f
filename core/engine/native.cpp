/*
 * Runs the shared part of a native module around the subclass's run(). Declaration calls fill the
 * parameter and value lists in step, and setParam and the meters later write into the value list.
 * prepare sizes the buffers and resets; process then splits each host block into chunks, and
 * block() runs the subclass, blends in the dry copy, applies the output gain and updates the level
 * meter. The smoothers and the meter hold carry over from chunk to chunk until a reset.
 */
#include "core/engine/native.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/engine/block_math.h"
#include "core/engine/dsp/one_pole.h"
#include "core/engine/flush_to_zero.h"

namespace zul::modules {

const std::vector<std::string>& noteNames() {
    static const std::vector<std::string> names = {
        "1/1", "1/2",  "1/2 D",  "1/2 T",  "1/4",  "1/4 D", "1/4 T", "1/8",
        "1/8 D", "1/8 T", "1/16", "1/16 D", "1/16 T", "1/32", "1/64",
    };
    return names;
}

double noteBeats(int index) {
    // The order must match noteNames. A dotted note lasts 1.5 times the plain one and a triplet
    // two thirds: "1/4" is 1, "1/4 D" 1.5 and "1/4 T" 2/3.
    static constexpr double kBeats[15] = {
        4.0, 2.0, 3.0, 4.0 / 3.0, 1.0, 1.5, 2.0 / 3.0, 0.5, 0.75, 1.0 / 3.0, 0.25, 0.375, 1.0 / 6.0, 0.125, 0.0625,
    };
    return kBeats[std::clamp(index, 0, 14)];
}

int Native::append(ParamInfo info) {
    const int index = static_cast<int>(paramList.size());
    // The default is read before info is moved from. Both lists grow together, so one index serves
    // for both.
    valueList.push_back(info.def);
    paramList.push_back(std::move(info));
    return index;
}

int Native::addKnob(std::string name, float min, float max, float def, Unit unit) {
    ParamInfo p;
    p.name = std::move(name);
    p.min = min;
    p.max = max;
    p.def = def;
    p.unit = unit;
    return append(std::move(p));
}

int Native::addList(std::string name, std::vector<std::string> items, int def) {
    ParamInfo p;
    p.name = std::move(name);
    p.min = 0.0f;
    // Two items give a maximum of 1, the index of the last one.
    p.max = static_cast<float>(items.size()) - 1.0f;
    p.def = static_cast<float>(def);
    p.unit = Unit::List;
    p.labels = std::move(items);
    return append(std::move(p));
}

int Native::addSwitch(std::string name, bool on) {
    return addList(std::move(name), {"Off", "On"}, on ? 1 : 0);
}

int Native::addLevelMeter() {
    ParamInfo p;
    p.name = "LEVEL";
    p.min = -60.0f;
    p.max = 6.0f;
    p.def = -60.0f;
    p.unit = Unit::Decibels;
    p.isMeter = true;
    // A stored index of 0 or more is what makes block() write this meter.
    levelIndex = append(std::move(p));
    return levelIndex;
}

int Native::addGRMeter() {
    ParamInfo p;
    p.name = "GAIN REDUCTION";
    p.min = -30.0f;
    p.max = 0.0f;
    p.def = 0.0f;
    p.unit = Unit::Decibels;
    p.isMeter = true;
    grIndex = append(std::move(p));
    return grIndex;
}

void Native::preset(std::string name, std::vector<float> values) {
    presetList.push_back(PresetInfo{std::move(name), std::move(values)});
}

void Native::setParam(int index, float value) {
    if (index < 0 || index >= static_cast<int>(valueList.size())) return;
    const ParamInfo& p = paramList[static_cast<std::size_t>(index)];
    if (p.isMeter) return;
    // Runs before the clamp, since NaN would pass both comparisons below.
    if (!std::isfinite(value)) value = p.def;
    if (value < p.min) value = p.min;
    if (value > p.max) value = p.max;
    valueList[static_cast<std::size_t>(index)] = value;
}

float Native::param(int index) const {
    if (index < 0 || index >= static_cast<int>(valueList.size())) return 0.0f;
    return valueList[static_cast<std::size_t>(index)];
}

void Native::setTempo(double bpm) {
    // Both bounds are exclusive, and NaN fails the test too; a rejected tempo leaves the previous
    // one in force.
    if (bpm > 20.0 && bpm < 999.0) tempo = bpm;
}

void Native::prepare(double rate, unsigned maxFrames, unsigned channelCount) {
    sampleRate = rate;
    // Chunks hold at least 64 frames: a maximum of 32 gives 64, and 512 stays 512.
    blockSize = maxFrames >= 65 ? maxFrames : 64;
    channels = channelCount < 2 ? 1 : 2;
    for (auto& buffer : dry) buffer.assign(blockSize, 0.0f);
    smoothCoeff = dsp::onePoleCoefficient(0.02f, static_cast<float>(sampleRate));
    // init needs the rate and block size set above, and reset must follow it because clear() works
    // on the buffers init sized.
    init();
    reset();
}

void Native::setTransport(const Transport& t) noexcept {
    double seconds = 0.0;
    if (song_.moved(t, tempo, seconds)) followSong(seconds);
}

void Native::settle() noexcept {
    // Uses the same dB to linear rule as block(): -6 dB gives about 0.501. A missing control
    // counts as unity gain, or as fully wet for the mix below.
    gainSmooth = outputIndex >= 0 ? std::pow(10.0f, 0.05f * valueList[static_cast<std::size_t>(outputIndex)]) : 1.0f;
    mixSmooth = mixIndex >= 0 ? valueList[static_cast<std::size_t>(mixIndex)] / 100.0f : 1.0f;
}

void Native::reset() {
    song_.clear();
    // Starting the smoothers at their controls keeps the first block after a reset from gliding
    // in.
    settle();
    levelHold = 0.0f;
    clear();
}

void Native::process(const float* const* in, float* const* out, unsigned channelCount, unsigned frames) {
    // Unprepared (no dry buffers): process must not run; leave the buffers alone.
    if (frames == 0 || dry[0].size() < blockSize) return;
    FlushToZeroScope ftz;
    // The song position advances once by the whole host block, before it is cut into chunks.
    song_.advance(frames, sampleRate);
    const unsigned n = std::min(channelCount, 2u);
    const float* inPtr[2] = {nullptr, nullptr};
    float* outPtr[2] = {nullptr, nullptr};
    if (n > 0) {
        // With one channel both entries point to channel 0, but n stays 1, so it is still
        // processed once. Channels past the second are left untouched.
        const unsigned second = n >= 2 ? 1 : 0;
        inPtr[0] = in[0];
        outPtr[0] = out[0];
        inPtr[1] = in[second];
        outPtr[1] = out[second];
    }
    // With a block size of 512, 1000 frames run as chunks of 512 and 488.
    for (unsigned start = 0; start < frames; start += blockSize) {
        const unsigned count = std::min(frames - start, blockSize);
        const float* chunkIn[2] = {inPtr[0] ? inPtr[0] + start : nullptr, inPtr[1] ? inPtr[1] + start : nullptr};
        float* chunkOut[2] = {outPtr[0] ? outPtr[0] + start : nullptr, outPtr[1] ? outPtr[1] + start : nullptr};
        block(chunkIn, chunkOut, n, count);
    }
}

namespace {

// Output stage over one channel at settled gains: y = wet × gain, or the
// blend dry + (wet - dry) × mix times gain; a non-finite y becomes 0.
// Returns the largest |y|.
float finishSettled(float* out, const float* dry, unsigned count, float mix, float gain) {
    using namespace block;
    const Float4 big = splat(std::numeric_limits<float>::max());
    Float4 held = {};
    unsigned i = 0;
    // The count is rounded down to a multiple of four: of 10 frames, 8 go through here and the
    // last 2 through the scalar loop.
    for (; i < (count & ~3u); i += 4) {
        const Float4 wet = load4(out + i);
        Float4 y;
        if (dry) {
            const Float4 d = load4(dry + i);
            y = ((wet - d) * mix + d) * gain;
        } else {
            y = wet * gain;
        }
        // Infinity and NaN both fail this comparison, so those lanes become zero before they are
        // stored or reach the peak.
        y = abs4(y) <= big ? y : Float4{};
        store4(out + i, y);
        held = max4(held, abs4(y));
    }
    float peak = largest(held);
    for (; i < count; ++i) {
        float y = dry ? ((out[i] - dry[i]) * mix + dry[i]) * gain : out[i] * gain;
        if (!std::isfinite(y)) y = 0.0f;
        out[i] = y;
        peak = std::max(peak, std::fabs(y));
    }
    return peak;
}

}  // namespace

void Native::block(const float* const* in, float* const* out, unsigned n, unsigned count) {
    const bool withMix = mixIndex >= 0;
    float mixTarget = 1.0f;
    if (withMix) {
        // The copy must come before run(), which may overwrite its input when working in place.
        for (unsigned c = 0; c < n; ++c) std::memcpy(dry[c].data(), in[c], count * sizeof(float));
        run(in, out, n, count);
        mixTarget = valueList[static_cast<std::size_t>(mixIndex)] / 100.0f;
    } else {
        run(in, out, n, count);
    }
    if (outputIndex >= 0) {
        const float db = valueList[static_cast<std::size_t>(outputIndex)];
        // Recomputes the power only when the control has changed. The initial NaN equals nothing,
        // so the first chunk always computes it.
        if (!(db == gainDb)) {
            gainDb = db;
            gainTarget = std::pow(10.0f, db / 20.0f);
        }
    }
    // One-pole smoothing with a 20 ms time constant per sample, stepped per
    // sample while a step still moves a value.
    const float a = smoothCoeff;

    float peak = 0.0f;
    // The constant-gain path needs both glides finished; if either still moves, the loop below
    // steps both.
    if (block::glideSettled(gainSmooth, gainTarget, a) && block::glideSettled(mixSmooth, mixTarget, a)) {
        for (unsigned c = 0; c < n; ++c)
            peak =
                std::max(peak, finishSettled(out[c], withMix ? dry[c].data() : nullptr, count, mixSmooth, gainSmooth));
    } else {
        for (unsigned i = 0; i < count; ++i) {
            // The smoothers step once per frame, outside the channel loop, so both channels get
            // the same gain and mix.
            gainSmooth += (gainTarget - gainSmooth) * a;
            mixSmooth += (mixTarget - mixSmooth) * a;
            for (unsigned c = 0; c < n; ++c) {
                float y =
                    withMix ? ((out[c][i] - dry[c][i]) * mixSmooth + dry[c][i]) * gainSmooth : out[c][i] * gainSmooth;
                if (!std::isfinite(y)) y = 0.0f;
                out[c][i] = y;
                peak = std::max(peak, std::fabs(y));
            }
        }
    }

    if (levelIndex >= 0) {
        // The hold decays per chunk rather than per second: after a peak of 1.0, a silent chunk
        // leaves 0.92, about 0.7 dB lower.
        levelHold = std::max(levelHold * 0.92f, peak);
        // The floor keeps the logarithm finite in silence; it gives -180 dB, which the clamp
        // raises to -60.
        const float db = 20.0f * std::log10(std::max(1e-9f, levelHold));
        // Written straight to the list because setParam refuses meters.
        valueList[static_cast<std::size_t>(levelIndex)] = std::clamp(db, -60.0f, 6.0f);
    }
}

}  // namespace zul::modules

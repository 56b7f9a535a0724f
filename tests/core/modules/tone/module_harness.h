#pragma once
// Drives a module the way the engine does (prepare, setParam by name,
// in-place blocks) and measures what comes out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <string_view>
#include <vector>

#include "core/engine/module.h"
#include "core/modules/registry.h"
#include "core/modules/tone/biquad.h"
#include "tone_test_util.h"
#include "tests/support/alloc_counter.h"

namespace zul::test {

inline std::unique_ptr<Module> makeTone(std::string_view key) {
    for (const auto& row : toneFactories())
        if (row.key == key) return row.make();
    ADD_FAILURE() << "no tone factory for " << key;
    return nullptr;
}

// Index of the parameter (not meter unless asked) called name; -1 if none.
inline int indexOf(const Module& m, std::string_view name, bool meter = false) {
    const auto& ps = m.params();
    for (size_t i = 0; i < ps.size(); ++i)
        if (ps[i].name == name && ps[i].isMeter == meter) return static_cast<int>(i);
    return -1;
}

inline void set(Module& m, std::string_view name, float value) {
    const int i = indexOf(m, name);
    ASSERT_GE(i, 0) << name;
    m.setParam(i, value);
}

struct Knob {
    const char* name;
    float value;
};

// A tone module with the given knobs set, prepared for blocks of 512 frames.
inline std::unique_ptr<Module> make(std::string_view key, std::initializer_list<Knob> knobs, double fs = 48000,
                                    unsigned channels = 2) {
    auto m = makeTone(key);
    for (const auto& k : knobs) set(*m, k.name, k.value);
    m->prepare(fs, 512, channels);
    return m;
}

inline float meter(const Module& m, std::string_view name) { return m.param(indexOf(m, name, true)); }

inline void applyPreset(Module& m, std::string_view name) {
    for (const auto& p : m.presets())
        if (p.name == name) {
            for (size_t i = 0; i < p.values.size(); ++i) m.setParam(static_cast<int>(i), p.values[i]);
            return;
        }
    ADD_FAILURE() << "no preset " << name;
}

// Processes the channels in place, in engine-sized blocks.
inline void processInPlace(Module& m, std::vector<std::vector<float>>& chans, unsigned block = 512) {
    const unsigned frames = static_cast<unsigned>(chans[0].size());
    for (unsigned start = 0; start < frames; start += block) {
        const unsigned n = std::min(block, frames - start);
        float* ptr[2] = {chans[0].data() + start, chans.size() > 1 ? chans[1].data() + start : nullptr};
        m.process(ptr, ptr, static_cast<unsigned>(chans.size()), n);
    }
}

// Gain in dB of the module for a sine at freq (same signal on every channel),
// measured on channel 0 over the second half of `seconds`.
inline double sineGainDb(Module& m, double freq, double fs, double amp = 0.25, double seconds = 0.25,
                         unsigned channels = 2) {
    const int frames = static_cast<int>(seconds * fs);
    std::vector<std::vector<float>> chans(channels, sine(freq, fs, frames, amp));
    processInPlace(m, chans);
    // A whole number of periods of the second half, so the correlation is exact.
    const int from = frames / 2;
    const double periods = std::floor((frames - from) * freq / fs);
    const int to = periods >= 1 ? from + static_cast<int>(std::lround(periods * fs / freq)) : frames;
    return db(toneAmplitude(chans[0].data(), from, std::min(to, frames), freq, fs) / amp);
}

inline std::complex<double> response(const modules::Co& c, double freq, double fs) {
    const std::complex<double> z1 = std::polar(1.0, -2.0 * std::numbers::pi * freq / fs);
    return (double(c.b0) + double(c.b1) * z1 + double(c.b2) * z1 * z1) / (1.0 + double(c.a1) * z1 + double(c.a2) * z1 * z1);
}

// Gain in dB of a chain of sections at freq.
inline double chainDb(std::initializer_list<modules::Co> sections, double freq, double fs) {
    std::complex<double> h = 1.0;
    for (const auto& c : sections) h *= response(c, freq, fs);
    return db(std::abs(h));
}

// True when every sample of a equals b exactly.
inline bool bitExact(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// A deterministic, loud, broadband test signal (xorshift32 noise).
inline std::vector<float> noise(int frames, float amp = 0.5f, unsigned seed = 0x2545F491u) {
    std::vector<float> v(frames);
    for (float& x : v) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        x = amp * (static_cast<float>(seed) / 4294967296.0f * 2.0f - 1.0f);
    }
    return v;
}

// Renders stereo noise through two fresh modules of `key` set to preset
// `preset` and prepared at 48 kHz for 1024 frames: one in place, one with
// separate buffers. Expects both to agree sample for sample and processing
// and reset to allocate nothing; returns the left output.
inline std::vector<float> renderInPlaceAndApart(std::string_view key, size_t preset, int frames = 3000) {
    auto a = makeTone(key);
    auto b = makeTone(key);
    for (auto* m : {a.get(), b.get()}) {
        const auto& p = m->presets()[preset].values;
        for (size_t i = 0; i < p.size(); ++i) m->setParam(static_cast<int>(i), p[i]);
        m->prepare(48000, 1024, 2);
    }
    const auto inL = noise(frames, 0.9f, 1u);
    const auto inR = noise(frames, 0.9f, 7u);
    std::vector<std::vector<float>> inPlace = {inL, inR};
    std::vector<float> outL(frames), outR(frames);
    {
        AllocationScope scope;
        processInPlace(*a, inPlace, 1024);
        for (int start = 0; start < frames; start += 1024) {
            const unsigned n = std::min(1024, frames - start);
            const float* in[2] = {inL.data() + start, inR.data() + start};
            float* out[2] = {outL.data() + start, outR.data() + start};
            b->process(in, out, 2, n);
        }
        a->reset();
        EXPECT_EQ(scope.count(), 0u);
    }
    EXPECT_TRUE(bitExact(inPlace[0], outL));
    EXPECT_TRUE(bitExact(inPlace[1], outR));
    return outL;
}

// True when a mono run of `key` gives exactly the left output of a stereo run
// with the same left input.
inline bool monoRunsLikeLeftOfStereo(std::string_view key, int frames = 2048) {
    auto mono = makeTone(key);
    auto stereo = makeTone(key);
    mono->prepare(48000, 512, 1);
    stereo->prepare(48000, 512, 2);
    std::vector<std::vector<float>> m = {noise(frames, 0.5f, 3u)};
    std::vector<std::vector<float>> s = {m[0], noise(frames, 0.5f, 5u)};
    processInPlace(*mono, m);
    processInPlace(*stereo, s);
    return bitExact(m[0], s[0]);
}

}  // namespace zul::test

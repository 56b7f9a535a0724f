#include "core/modules/space/phaser.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/engine/dsp/rate_scale.h"
#include "core/modules/dynamics/decibels4.h"
#include "core/modules/space/residue.h"
#include "core/modules/space/sine2.h"
#include "core/modules/space/time_fx.h"

namespace zul::modules {

namespace {

using block::Double2;
using block::Float4;
using Loop = Phaser::Loop;

// The all-pass coefficient of channel c at oscillator phase `phase`: the C
// library's sine, power of two and tangent in double precision.
__attribute__((noinline, cold)) float coefficient(double phase, unsigned c, double octaves, double center, double fs) {
    // The second channel's sweep runs a fifth of a cycle ahead.
    const double e = std::exp2(octaves * std::sin(2.0 * std::numbers::pi * (0.2 * c + phase)));
    const double fc = std::min(0.45 * fs, e * center);
    const double g = std::tan(std::numbers::pi * fc / fs);
    return static_cast<float>((g - 1.0) / (g + 1.0));
}

// How far the quick coefficient of two channels may lie from coefficient()
// before rounding to float: the quick sine, power and tangent are each within
// 1e-13 of the library's, which the tangent (at most 0.45 pi, where its
// condition number is 9.2) makes at most 1.2e-12 of g, and (g - 1)/(g + 1)
// moves by at most half of that; this bound keeps a margin of six above it.
constexpr double kQuickBound = 4e-12;

// The coefficients of both channels at once, by sinCos2 and exp10x2 instead
// of the library: where the quick value and the bound round to the same float
// on both sides, that float is coefficient()'s too; elsewhere (about one
// frame in ten thousand) coefficient() is called.
// `sweep` holds the sines of the two channels' sweep angles (within 1e-14).
inline __attribute__((always_inline)) void coefficients(Double2 sweep, double phase, double octaves, double center,
                                                        double fs, float& left, float& right) {
    const Double2 e = dyn::detail::exp10x2(octaves * sweep * 0.30102999566398119521);
    Double2 fc = e * center;
    fc = fc < 0.45 * fs ? fc : Double2{0.45 * fs, 0.45 * fs};
    Double2 sine, cosine;
    sinCos2(std::numbers::pi * fc / fs, sine, cosine);
    // (g - 1)/(g + 1) with g = sine/cosine.
    const Double2 a = (sine - cosine) / (sine + cosine);
    using Float2 = float __attribute__((vector_size(8)));
    const Float2 lo = __builtin_convertvector(a - kQuickBound, Float2);
    const Float2 hi = __builtin_convertvector(a + kQuickBound, Float2);
    left = lo[0] == hi[0] ? lo[0] : coefficient(phase, 0, octaves, center, fs);
    right = lo[1] == hi[1] ? lo[1] : coefficient(phase, 1, octaves, center, fs);
}

// advancePhase for a phase in [0, 1) and a step in [0, 1): their sum lies
// in [0, 2), whose whole part is 0 or 1 (a shorter chain than the floor).
inline double advanceShort(double phase, double inc) {
    const double x = phase + inc;
    return x >= 1.0 ? x - 1.0 : x - 0.0;
}

// Both channels' stages in lanes 0 and 1, with the operations of the
// one-channel loop in Phaser::run.
// `loop` holds the latest outputs, newest at loop.at - 1; the feedback
// takes the one `loop.delay` frames back (the last one at 48 kHz).
template <int Stages, bool Delayed>
void runStereo(const float* const* in, float* const* out, unsigned frames, float (&state)[2][12], Loop& loop,
               double& phase, double inc, double octaves, double center, double fs, float feedback) {
    Float4 s[Stages];
    for (int k = 0; k < Stages; ++k) s[k] = Float4{state[0][k], state[1][k], 0.0f, 0.0f};
    const unsigned newest = (loop.at + Loop::kSize - 1) % Loop::kSize;
    Float4 last = {loop.y[0][newest], loop.y[1][newest], 0.0f, 0.0f};
    const double turnSin = std::sin(2.0 * std::numbers::pi * inc), turnCos = std::cos(2.0 * std::numbers::pi * inc);
    // The coefficients run kAhead frames ahead of the stages in the same
    // loop, so that their long chains overlap the stages' feedback loop.
    // The sweep turns by the same angle every frame: its sines are turned
    // frame by frame from those taken afresh every kTurns frames (within
    // 1e-14 of the library's after kTurns - 1 turns).
    constexpr unsigned kAhead = 8, kTurns = 32;
    const bool shortStep = inc >= 0.0 && inc < 1.0 && phase >= 0.0 && phase < 1.0;
    float aL[kAhead], aR[kAhead];
    Double2 sine = {}, cosine = {};
    unsigned made = 0;  // frames whose coefficients are made
    const auto make = [&]() __attribute__((always_inline)) {
        phase = shortStep ? advanceShort(phase, inc) : advancePhase(phase, inc);
        if (made % kTurns == 0) {
            sinCos2((2.0 * std::numbers::pi) * (Double2{0.0, 0.2} + phase), sine, cosine);
        } else {
            const Double2 turned = sine * turnCos + cosine * turnSin;
            cosine = cosine * turnCos - sine * turnSin;
            sine = turned;
        }
        const unsigned slot = made % kAhead;
        coefficients(sine, phase, octaves, center, fs, aL[slot], aR[slot]);
        ++made;
    };
    while (made < std::min(frames, kAhead)) make();
    for (unsigned n = 0; n < frames; ++n) {
        const unsigned slot = n % kAhead;
        const Float4 a = {aL[slot], aR[slot], aL[slot], aR[slot]};
        if (made < frames) make();
        if constexpr (Delayed) {
            const unsigned back = (loop.at + Loop::kSize - loop.delay) % Loop::kSize;
            last = Float4{loop.y[0][back], loop.y[1][back], 0.0f, 0.0f};
        }
        Float4 x = Float4{in[0][n], in[1][n], 0.0f, 0.0f} + feedback * last;
        for (int k = 0; k < Stages; ++k) {
            const Float4 y = a * x + s[k];
            s[k] = x - a * y;
            x = y;
        }
        last = x;
        if constexpr (Delayed) {
            loop.y[0][loop.at] = x[0];
            loop.y[1][loop.at] = x[1];
            loop.at = (loop.at + 1) % Loop::kSize;
        }
        out[0][n] = x[0];
        out[1][n] = x[1];
    }
    for (int k = 0; k < Stages; ++k) {
        state[0][k] = s[k][0];
        state[1][k] = s[k][1];
    }
    if constexpr (!Delayed) {
        loop.y[0][loop.at] = last[0];
        loop.y[1][loop.at] = last[1];
        loop.at = (loop.at + 1) % Loop::kSize;
    }
}

}  // namespace

Phaser::Phaser() {
    iRate_ = addKnob("RATE", 0.05f, 8, 0.4f, Unit::Hertz);
    iDepth_ = addKnob("DEPTH", 0, 100, 70, Unit::Percent);
    iStages_ = addList("STAGES", {"4", "6", "8", "12"}, 1);
    iFeedback_ = addKnob("FEEDBACK", -90, 90, 40, Unit::Percent);
    iCenter_ = addKnob("CENTER", 200, 4000, 900, Unit::Hertz);
    mixIndex = addKnob("MIX", 0, 100, 50, Unit::Percent);
    addLevelMeter();
    preset("Default", {0.4f, 70, 1, 40, 900, 50});
    preset("Slow Swirl", {0.15f, 90, 2, 60, 700, 50});
    preset("Funk Pulse", {2, 60, 0, 30, 1200, 50});
    preset("Deep 12", {0.3f, 100, 3, 75, 600, 50});
}

void Phaser::init() {
    // The feedback comes back one frame late at 48 kHz: as late in time at
    // other rates, to the nearest whole frame (never sooner than the next).
    loop_.delay = std::clamp(static_cast<unsigned>(std::lround(dsp::samplesAtRate(1.0, sampleRate))), 1u,
                             Loop::kSize - 1);
}

void Phaser::clear() {
    for (auto& ch : state_) std::fill(std::begin(ch), std::end(ch), 0.0f);
    for (auto& ch : loop_.y) std::fill(std::begin(ch), std::end(ch), 0.0f);
    loop_.at = 0;
    phase_ = 0.0;
}

void Phaser::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    static const int ns[4] = {4, 6, 8, 12};
    const double fs = sampleRate;
    const int stages = ns[listIndex(valueList[iStages_], 3)];
    const double octaves = valueList[iDepth_] / 100.0 * 2.5;
    const double center = valueList[iCenter_];
    const float feedback = valueList[iFeedback_] / 100.0f;
    const double inc = valueList[iRate_] / fs;

    for (unsigned c = 0; c < channels; ++c) {
        for (float& s : state_[c]) dropResidue(s);
        for (float& y : loop_.y[c]) dropResidue(y);
    }
    if (channels == 2) {
        using Run = void (*)(const float* const*, float* const*, unsigned, float(&)[2][12], Loop&, double&, double,
                             double, double, double, float);
        const bool delayed = loop_.delay > 1;
        const Run run = stages == 4   ? (delayed ? runStereo<4, true> : runStereo<4, false>)
                        : stages == 6 ? (delayed ? runStereo<6, true> : runStereo<6, false>)
                        : stages == 8 ? (delayed ? runStereo<8, true> : runStereo<8, false>)
                                      : (delayed ? runStereo<12, true> : runStereo<12, false>);
        run(in, out, frames, state_, loop_, phase_, inc, octaves, center, fs, feedback);
        return;
    }
    for (unsigned n = 0; n < frames; ++n) {
        phase_ = advancePhase(phase_, inc);
        const unsigned back = (loop_.at + Loop::kSize - loop_.delay) % Loop::kSize;
        for (unsigned c = 0; c < channels; ++c) {
            const float a = coefficient(phase_, c, octaves, center, fs);
            float x = in[c][n] + feedback * loop_.y[c][back];
            for (int k = 0; k < stages; ++k) {
                const float y = a * x + state_[c][k];
                state_[c][k] = x - a * y;
                x = y;
            }
            loop_.y[c][loop_.at] = x;
            out[c][n] = x;
        }
        loop_.at = (loop_.at + 1) % Loop::kSize;
    }
}

void Phaser::followSong(double seconds) {
    phase_ = frac(valueList[iRate_] * seconds);
}

}  // namespace zul::modules

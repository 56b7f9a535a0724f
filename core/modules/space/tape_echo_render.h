#pragma once
// The tape echo's loop, one template for both of its builds: included by
// tape_echo.cpp for the plain build (W = 2) and by tape_echo_avx2.cpp, inside
// a region compiled for AVX2 and FMA, for that build (W = 4), so that every
// lambda of the AVX2 instance may take the fused steps.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <utility>

#include "core/engine/block_tanh.h"
#include "core/engine/dsp/biquad_lanes.h"
#include "core/engine/dsp/one_pole.h"
#include "core/engine/dsp/rate_scale.h"
#include "core/modules/space/cookbook.h"
#include "core/modules/space/sine2.h"
#include "core/modules/space/tape_echo.h"
#include "core/modules/space/tape_echo_lanes.h"
#include "core/modules/space/tape_echo_tanh.h"
#include "core/modules/space/time_fx.h"

namespace zul::modules {

template <int W>
inline void TapeEchoPro::render(const float* const* in, float* const* out, unsigned channels,
                                                        unsigned frames) {
    using dsp::BiquadLanes;
    using dsp::Float2;
    using dsp::widen;
    using tape_echo::narrow;
    using tape_echo::roundToFloat;
    constexpr double kTwoPi = 2.0 * std::numbers::pi;

    const double fs = sampleRate;
    const double toneHz = 1800.0 * std::pow(5.5, valueList[iTone] / 100.0);
    // The filters are designed again only when TONE or the rate changes.
    const bool newRate = fs != designedRate_;
    if (newRate || toneHz != designedTone_) {
        for (Loop& l : loop_) {
            cookbookLowPass(l.tone, toneHz, fs, 2.0 * 0.55);
            if (!newRate) continue;
            cookbookHighPass(l.highPass, 110.0, fs, 2.0 * 0.6);
            cookbookPeaking(l.bump, 95.0, fs, 2.0 * 1.1, 1.1547819);
            cookbookHighShelf(l.preEmphasis, 3000.0, fs, 2.0 * 0.7, 1.4125376);
            cookbookHighShelf(l.deEmphasis, 3000.0, fs, 2.0 * 0.7, 0.70794576);
        }
        designedTone_ = toneHz;
        designedRate_ = fs;
    }
    const double target = delayTarget();
    const double glide = dsp::onePoleCoefficient(0.25, fs);
    const int holdLength = static_cast<int>(0.05 * fs);
    // The drift glides toward each held value with a 42 ms time constant.
    const float driftStep = dsp::stepAtRate(0.0005f, fs);
    const float wow = valueList[iKnob5] / 100.0f;
    const float feedback = valueList[iFeedback] / 100.0f;

    // The two sides' loops run in the two lanes of one vector, each lane with
    // tickf's operations and roundings.
    BiquadLanes tone(loop_[0].tone, loop_[1].tone), highPass(loop_[0].highPass, loop_[1].highPass),
        bump(loop_[0].bump, loop_[1].bump), preEmphasis(loop_[0].preEmphasis, loop_[1].preEmphasis),
        deEmphasis(loop_[0].deEmphasis, loop_[1].deEmphasis);
    // Wow and flutter turn by the same angles every frame: their sines are
    // turned frame by frame from sinCos2's values at a sub-block's first
    // frame (within 1e-14 of the sines they replace).
    Double2 turnSin, turnCos;
    sinCos2(Double2{kTwoPi * (0.55 / fs), kTwoPi * (6.3 / fs)}, turnSin, turnCos);

    // Sub-blocks, in passes: the chains that wait on nothing but themselves
    // frame by frame (the delay's glide, wow and flutter's phases and sines,
    // the drift, the duck envelope), the distances and duck gains from them
    // two or four frames at a time, then (while both lines are longer than the
    // sub-block, so that no read reaches a sample written in it) the reads
    // four frames at a time, the loop filters up to the saturation, the
    // saturation four frames at a time, the de-emphasis, the lines' writes and
    // the output.
    constexpr unsigned kSub = 32;
    const double wowStep = 0.55 / fs, flutterStep = 6.3 / fs;
    const bool shortSteps = wowStep < 1.0 && flutterStep < 1.0 && wowPhase_ >= 0.0 && wowPhase_ < 1.0 &&
                            flutterPhase_ >= 0.0 && flutterPhase_ < 1.0;
    const Double2 phaseStep = {wowStep, flutterStep};
    const float duckDepthNow = duckDepth();
    alignas(16) float distance[2][kSub + 3] = {}, y[2][kSub + 3], e[2][kSub + 3] = {},
        u[2][kSub + 3], paired[2 * kSub + 8], ePaired[2 * kSub + 8] = {}, gd[kSub + 3], envelope[kSub + 3];
    // A sub-block's frames from the chains that wait on nothing but
    // themselves. Where the sub-block before took the pipelined path, its loop
    // worked out the next one's beside its filters (their chains overlap).
    struct Chains {
        alignas(16) double delay[kSub + 3], wowSine[kSub + 3], flutterSine[kSub + 3];
        alignas(16) float drift[kSub + 3];
    };
    Chains chains[2];
    Chains* now = &chains[0];
    Chains* ahead = &chains[1];
    unsigned ready = 0;  // frames of *now worked out already
    Double2 phase = {wowPhase_, flutterPhase_};
    Double2 sine = {}, cosine = {};
    // The drift's state in locals, which no store through a pointer can reach.
    std::uint32_t seed = seed_;
    int holdCount = holdCount_;
    float held = held_, driftNow = drift_;
    bool atRest = false;
    double restingDelay = 0.0;
    // A glide at rest holds its delay for the whole sub-block.
    const auto beginChains = [&]() __attribute__((always_inline)) {
        atRest = glideAtRest(target, glide);
        restingDelay = atRest ? glideDelay(target, glide) : 0.0;
    };
    // Frame i of a sub-block (beginChains first, before frame 0).
    const auto stepChains = [&](Chains& c, unsigned i) __attribute__((always_inline)) {
        c.delay[i] = atRest ? restingDelay : glideDelay(target, glide);
        if (shortSteps) {
            // In [0, 2): less its whole part, 1 or 0.
            const Double2 sum = phase + phaseStep;
            phase = sum - (sum >= 1.0 ? Double2{1.0, 1.0} : Double2{0.0, 0.0});
        } else {
            phase = Double2{advancePhase(phase[0], wowStep), advancePhase(phase[1], flutterStep)};
        }
        if (holdCount >= 2) {
            --holdCount;
        } else {
            seed = seed * 1664525u + 1013904223u;
            held = static_cast<float>(seed >> 9) * (1.0f / 4194304.0f) - 1.0f;
            holdCount = holdLength;
        }
        driftNow += (held - driftNow) * driftStep;
        c.drift[i] = driftNow;

        if (i == 0) {
            sinCos2(kTwoPi * phase, sine, cosine);
        } else {
            const Double2 turned = sine * turnCos + cosine * turnSin;
            cosine = cosine * turnCos - sine * turnSin;
            sine = turned;
        }
        c.wowSine[i] = sine[0];
        c.flutterSine[i] = sine[1];
    };
    for (unsigned start = 0; start < frames; start += kSub) {
        const unsigned count = std::min(kSub, frames - start);
        // The input is read where it lies: the output of these frames, which
        // may share its memory, is written after their last read.
        const float* const x[2] = {in[0] + start, in[channels >= 2 ? 1 : 0] + start};

        if (ready != count) {
            beginChains();
            for (unsigned i = 0; i < count; ++i) stepChains(*now, i);
        }
        ready = 0;
        double* const delay = now->delay;
        double* const wowSine = now->wowSine;
        double* const flutterSine = now->flutterSine;
        float* const drift = now->drift;

        // Each frame's speed and distances in a lane, four frames at a time,
        // each four stored whole (a load of four from smaller stores would
        // wait for them to reach the cache). The lanes past a ragged count
        // repeat the last frame: they go nowhere, and they leave the shortest
        // distance as it is.
        for (unsigned i = count; i < (count + 3) / 4 * 4; ++i) {
            delay[i] = delay[count - 1];
            wowSine[i] = wowSine[count - 1];
            flutterSine[i] = flutterSine[count - 1];
            drift[i] = drift[count - 1];
        }
        const double wowDepth = wow;
        // The shortest distance (a NaN passed over, as std::min passes it over).
        block::Float4 lowest = block::splat(std::numeric_limits<float>::infinity());
        for (unsigned i = 0; i < count; i += 4) {
            const auto distancesAt = [&](unsigned j, Double2& dL, Double2& dR) {
                const Double2 speed = 1.0 + wowDepth * (0.0012 * widen(drift[j], drift[j + 1]) +
                                                        0.0035 * Double2{wowSine[j], wowSine[j + 1]} +
                                                        0.00035 * Double2{flutterSine[j], flutterSine[j + 1]});
                dL = Double2{delay[j], delay[j + 1]} * speed;
                dR = dL * 1.0021;
            };
            Double2 dL0, dR0, dL1, dR1;
            distancesAt(i, dL0, dR0);
            distancesAt(i + 2, dL1, dR1);
            const block::Float4 left = __builtin_shufflevector(tape_echo::toFloats(dL0), tape_echo::toFloats(dL1), 0,
                                                               1, 2, 3),
                                right = __builtin_shufflevector(tape_echo::toFloats(dR0), tape_echo::toFloats(dR1),
                                                                0, 1, 2, 3);
            block::store4(distance[0] + i, left);
            block::store4(distance[1] + i, right);
            lowest = left < lowest ? left : lowest;
            lowest = right < lowest ? right : lowest;
        }
        for (unsigned i = count; i < (count + 3) / 4 * 4; ++i) envelope[i] = 0.0f;
        const float shortest = std::min({lowest[0], lowest[1], lowest[2], lowest[3]});
        // Duck gains of the four frames from i on.
        const auto duckGainsOf = [&](unsigned i, block::Float4 env) {
            const block::Float4 scaled = 6.0f * env;
            const block::Float4 limited = 1.0f < scaled ? block::splat(1.0f) : scaled;  // std::min(scaled, 1)
            block::store4(gd + i, 1.0f - duckDepthNow * limited);
        };
        const auto duckGains = [&](unsigned i) { duckGainsOf(i, block::load4(envelope + i)); };

        // The loop filters up to the saturation. The AVX2 build fuses each
        // section's multiply-adds and keeps the doubles between the first
        // three sections; the plain build rounds them to floats.
        const auto loopFilters = [&](unsigned i) {
            const Double2 in = widen(y[0][i], y[1][i]);
            if constexpr (W == 4)
                return tape_echo::fusedTick(bump, tape_echo::fusedTick(highPass, tape_echo::fusedTick(tone, in)));
            else
                return roundToFloat(bump.tick(roundToFloat(highPass.tick(roundToFloat(tone.tick(in))))));
        };
        const auto section = [&](BiquadLanes& b, Double2 v) {
            if constexpr (W == 4)
                return tape_echo::fusedTick(b, v);
            else
                return b.tick(v);
        };
        // Past 100 % feedback the loop sustains itself, held by the saturator.
        const auto preSaturation = [&](unsigned i) {
            const Float2 v = tape_echo::toFloats(loopFilters(i)) * feedback + Float2{x[0][i], x[1][i]};
            narrow(section(preEmphasis, __builtin_convertvector(v, Double2)), e[0][i], e[1][i]);
        };
        // preSaturation with its result kept sides side by side, frame by
        // frame, for the saturation (which runs lane by lane).
        const auto preSaturationPaired = [&](unsigned i) {
            const Float2 v = tape_echo::toFloats(loopFilters(i)) * feedback + Float2{x[0][i], x[1][i]};
            const Float2 f = tape_echo::toFloats(section(preEmphasis, __builtin_convertvector(v, Double2)));
            std::memcpy(ePaired + 2 * i, &f, sizeof f);
        };
        const auto deEmphasise = [&](unsigned i) {
            const Float2 scaled = Float2{e[0][i], e[1][i]} / 1.15f;
            narrow(section(deEmphasis, __builtin_convertvector(scaled, Double2)), u[0][i], u[1][i]);
        };
        if (shortest >= static_cast<float>(count + 3)) {
            // The lines' next samples go straight to their slots where both
            // lines' lie in one piece, else to u first.
            float* const slots[2] = {line[0].writeWindow(count), line[1].writeWindow(count)};
            float* const written[2] = {slots[0] && slots[1] ? slots[0] : u[0],
                                       slots[0] && slots[1] ? slots[1] : u[1]};
            if constexpr (W == 4) {
                for (unsigned i = 0; i < count; i += 4)
                    tape_echo::readBoth(line, distance[0] + i, distance[1] + i, -static_cast<std::ptrdiff_t>(i),
                                        y[0] + i, y[1] + i);
            } else {
                for (int s = 0; s < 2; ++s)
                    for (unsigned i = 0; i < count; i += 4)
                        block::store4(y[s] + i, line[s].read4(block::load4(distance[s] + i),
                                                              -static_cast<std::ptrdiff_t>(i)));
            }
            // Groups of four frames, software-pipelined: while the loop
            // filters take group g up to the saturation, group g - 1 is
            // saturated and group g - 2 de-emphasised, so that the filters'
            // chains, each waiting on its own last frame, overlap. The duck
            // envelope's chain runs beside them. The AVX2 path saturates two
            // groups at a time (groups g - 2 and g - 1 at even g) and so
            // de-emphasises a group later.
            const unsigned groups = (count + 3) / 4;
            // The next sub-block's frames (none after a short one, the last).
            const unsigned nextCount = count == kSub ? std::min(kSub, frames - start - count) : 0;
            constexpr unsigned kLag = W == 4 ? 3 : 2;
            float env = duckEnvelope();
            const block::Float4 attack = block::splat(duckAttack()), release = block::splat(duckRelease());
            for (unsigned g = 0; g < groups + kLag; ++g) {
                if (g < groups) {
                    const unsigned first = 4 * g, end = std::min(first + 4, count);
                    if (g == 0 && nextCount != 0) beginChains();
                    for (unsigned i = first; i < std::min(first + 4, nextCount); ++i) stepChains(*ahead, i);
                    for (unsigned i = first; i < end; ++i) preSaturationPaired(i);
                    // followDuck's step, the attack or release chosen
                    // without a branch (which noise would mispredict).
                    const auto follow = [&](unsigned i) {
                        const float p = std::fabs((x[0][i] + x[1][i]) * 0.5f);
                        const auto rising = block::splat(p) > block::splat(env);
                        const block::Float4 chosen = rising ? block::Float4(attack) : block::Float4(release);
                        const float coefficient = chosen[0];
                        env += coefficient * (p - env);
                        return env;
                    };
                    if (end - first == 4) {
                        // A whole group's envelope kept in a register for
                        // the gains, not stored and read again.
                        const float e0 = follow(first), e1 = follow(first + 1), e2 = follow(first + 2);
                        const float e3 = follow(first + 3);
                        duckGainsOf(first, block::Float4{e0, e1, e2, e3});
                    } else {
                        for (unsigned i = first; i < end; ++i) envelope[i] = follow(i);
                        duckGains(first);
                    }
                }
                // The saturation runs lane by lane: the sides stay
                // interleaved frame by frame, as the de-emphasis takes them.
                const auto at = [&](unsigned i) { return 1.15f * block::load4(ePaired + 2 * i); };
                const auto keepPaired = [&](unsigned i, block::Float4 a, block::Float4 b) {
                    if constexpr (W == 4) {
                        block::store4(paired + 2 * i, a * (1.0f / 1.15f));
                        block::store4(paired + 2 * i + 4, b * (1.0f / 1.15f));
                    } else {
                        block::store4(paired + 2 * i, a / 1.15f);
                        block::store4(paired + 2 * i + 4, b / 1.15f);
                    }
                };
                if constexpr (W == 4) {
                    if (g >= 2 && g % 2 == 0 && g - 2 < groups) {
                        const unsigned i = 4 * (g - 2);
                        if (g - 1 < groups) {
                            block::Float4 v[4] = {at(i), at(i + 2), at(i + 4), at(i + 6)};
                            tape_echo::tanhFloats(v);
                            keepPaired(i, v[0], v[1]);
                            keepPaired(i + 4, v[2], v[3]);
                        } else {
                            block::Float4 v[2] = {at(i), at(i + 2)};
                            tape_echo::tanhFloats(v);
                            keepPaired(i, v[0], v[1]);
                        }
                    }
                } else if (g >= 1 && g <= groups) {
                    const unsigned i = 4 * (g - 1);
                    block::Float4 v[2] = {at(i), at(i + 2)};
                    block::tanh4xN(v);
                    keepPaired(i, v[0], v[1]);
                }
                if (g >= kLag) {
                    const unsigned first = 4 * (g - kLag), end = std::min(first + 4, count);
                    for (unsigned i = first; i < end; ++i) {
                        Float2 scaled;
                        std::memcpy(&scaled, paired + 2 * i, sizeof scaled);
                        narrow(section(deEmphasis, __builtin_convertvector(scaled, Double2)), written[0][i],
                               written[1][i]);
                    }
                }
            }
            duckEnvelope() = env;
            std::swap(now, ahead);
            ready = nextCount;
            for (int s = 0; s < 2; ++s) {
                if (written[s] != u[s]) {
                    line[s].advance(count);
                } else {
                    for (unsigned i = 0; i < count; ++i) line[s].write(u[s][i]);
                }
            }
        } else {
            for (unsigned i = 0; i < count; ++i) envelope[i] = followDuck(x[0][i], x[1][i]);
            for (unsigned i = 0; i < count; i += 4) duckGains(i);
            for (unsigned i = 0; i < count; ++i) {
                for (int s = 0; s < 2; ++s) y[s][i] = line[s].read(distance[s][i]);
                preSaturation(i);
                narrow(block::tanh2(widen(1.15f * e[0][i], 1.15f * e[1][i])), e[0][i], e[1][i]);
                deEmphasise(i);
                line[0].write(u[0][i]);
                line[1].write(u[1][i]);
            }
        }
        emitRun(out, channels, start, count, gd, y[0], y[1]);
    }
    wowPhase_ = phase[0];
    flutterPhase_ = phase[1];
    seed_ = seed;
    holdCount_ = holdCount;
    held_ = held;
    drift_ = driftNow;
    tone.store(loop_[0].tone, loop_[1].tone, true);
    highPass.store(loop_[0].highPass, loop_[1].highPass, true);
    bump.store(loop_[0].bump, loop_[1].bump, true);
    preEmphasis.store(loop_[0].preEmphasis, loop_[1].preEmphasis, true);
    deEmphasis.store(loop_[0].deEmphasis, loop_[1].deEmphasis, true);
}

}  // namespace zul::modules

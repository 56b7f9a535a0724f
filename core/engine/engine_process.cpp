// Block processing of zul::Engine: render thread, no locks, no allocation.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/engine/block_math.h"
#include "core/engine/engine.h"
#include "core/engine/signal_guard.h"

namespace zul {
namespace {

constexpr unsigned kDryMask = Engine::kDryRingLength - 1;
constexpr unsigned kSlotMask = Engine::kSlotRingLength - 1;

// Delay in whole samples, 0..limit; NaN and negative give 0.
unsigned latencySamples(double seconds, double rate, unsigned limit) {
    const double samples = seconds * rate;
    if (!(samples > 0.0)) return 0;
    return static_cast<unsigned>(std::lround(std::min(samples, static_cast<double>(limit))));
}

// Frames at the start of a block whose read `lag` frames back reaches before
// the first of the `fill` frames written since the last reset: they read
// silence, as the ring holds nothing of this run there.
unsigned silentLead(std::uint64_t fill, unsigned lag, unsigned n) {
    return fill >= lag ? 0u : static_cast<unsigned>(std::min<std::uint64_t>(n, lag - fill));
}

float dbOf(float linear, float lo, float hi) {
    return std::clamp(20.0f * std::log10(std::max(1e-9f, linear)), lo, hi);
}

// A module's meter as the engine shows it: on a grid of 1/4096 of its unit
// (dB, LU, a MIDI note), finer than any display shows of the narrowest
// meter's range (15 units), with every whole and half value on it. A reading
// that glides toward its rest without end (a needle settling, a gain
// reduction letting go at -1e-9 dB) so comes to rest, and a panel repaints,
// a host is sent values and the preview keeps the engine running only while
// a meter shows a change. Readings past 2^11 are kept as they are (a float
// holds no finer step there); NaN and infinities are passed on.
float meterReading(float v) {
    constexpr float kSteps = 4096.0f;
    if (!(std::fabs(v) < 2048.0f)) return v;
    return std::nearbyint(v * kSteps) / kSteps + 0.0f;  // + 0: -0 reads 0
}

}  // namespace

void Engine::process(const float* const* in, float* const* out, unsigned inChannels, unsigned outChannels,
                     unsigned frames, const float* paramsIn, float* paramsOut) {
    if (!prepared || !values || frames == 0 || !in || !out || inChannels == 0 || outChannels == 0) return;
    // An engine prepared for one channel processes one, and copies it to a
    // second output channel when asked for two.
    const unsigned blockWidth = std::min(outChannels >= 2 ? 2u : 1u, width);
    const bool copyToSecond = outChannels >= 2 && blockWidth == 1;
    const ValueIo io{paramsIn, paramsOut, values.get()};
    modulesAtRest = false;
    // Blocks longer than the buffers are cut into slices of at most blockMax.
    for (unsigned done = 0; done < frames;) {
        const unsigned n = std::min(frames - done, blockMax);
        const float* src[2] = {in[0] + done, in[std::min(1u, inChannels - 1)] + done};
        float* dst[2] = {out[0] + done, blockWidth == 2 ? out[1] + done : nullptr};
        processBlock(src, dst, blockWidth, n, io);
        if (copyToSecond) std::copy_n(dst[0], n, out[1] + done);
        done += n;
    }
}

float Engine::DbGain::of(float decibels) {
    if (!(decibels == db)) {
        db = decibels;
        linear = std::pow(10.0f, 0.05f * decibels);
    }
    return linear;
}

void Engine::processBlock(const float* const* in, float* const* out, unsigned w, unsigned n, const ValueIo& io) {
    float* wk[2] = {work.data(), work.data() + blockMax};

    double latency = 0.0;
    for (const Slot& slot : chain) latency += slot.module->latencySeconds();

    // Input the chain may take (signal_guard.h): from here on `work` holds it.
    for (unsigned c = 0; c < w; ++c) guard::admit(wk[c], in[c], n, guard::kInputLimit);
    for (unsigned c = 0; c < w; ++c) block::ringWrite(dryRing + c * kDryRingLength, kDryMask, dryPos, wk[c], n);
    // The dry read must stay behind the block just written, so the chain
    // latency is also kept below the ring length minus the largest block.
    const unsigned chainLatency = latencySamples(latency, rate, std::min(kMaxChainLatency, kDryRingLength - blockMax));

    // Input gain into `work`, a 20 ms one-pole glide toward 10^(dB/20),
    // stepped per frame until a step no longer moves it.
    const float a = gainCoeff;
    const float inTarget = inTargetOf.of(io.read(kGlobalInput));
    if (inGain < 0.0f) inGain = inTarget;
    float blockInPeak = 0.0f;
    double unused = 0.0;
    if (block::glideSettled(inGain, inTarget, a)) {
        for (unsigned c = 0; c < w; ++c)
            blockInPeak = std::max(blockInPeak, block::scale(wk[c], wk[c], n, block::ConstantGain{inGain}, unused));
    } else {
        for (unsigned i = 0; i < n; ++i) gains[i] = inGain = block::glideStep(inGain, inTarget, a);
        for (unsigned c = 0; c < w; ++c)
            blockInPeak =
                std::max(blockInPeak, block::scale(wk[c], wk[c], n, block::GainPerSample{gains.data()}, unused));
    }
    // The block in runs that end where the power grid does (or at its end).
    const unsigned firstRun = kPowerStep - powerFill;
    const auto runEnd = [&](unsigned start) { return std::min(n, start == 0 ? firstRun : start + kPowerStep); };
    const auto runSquares = [&](double* sums) {
        for (unsigned start = 0, r = 0; start < n; ++r) {
            const unsigned end = runEnd(start);
            double sum = 0.0;
            for (unsigned c = 0; c < w; ++c) sum += block::sumOfSquares(wk[c] + start, end - start);
            sums[r] = sum;
            start = end;
        }
    };
    runSquares(inRuns.data());

    for (std::size_t i = 0; i < chain.size(); ++i) runSlot(i, wk, w, n, io);

    const float outTarget = outTargetOf.of(io.read(kGlobalOutput));
    if (outGain < 0.0f) outGain = outTarget;
    const float mix = io.read(kGlobalMix);
    const bool autoOn = io.read(kGlobalAutoGain) >= 0.5f;
    runSquares(outRuns.data());

    if (n != decayFrames) {
        decayFrames = n;
        meterFall = static_cast<float>(std::exp(-static_cast<double>(n) / (0.3 * rate)));
    }

    // Long-term mean squares, 3 s time constant, tracked whether or not auto
    // gain is on and updated at each point of the power grid; the auto gain
    // matches the chain output's power to the input's. Output and auto gain
    // glide per frame like the input gain toward the targets of the last
    // update; a run where neither moves takes one constant gain.
    const float autoStep = 0.25f * a;
    bool steady = true;
    float g = autoGain * outGain;
    for (unsigned start = 0, r = 0; start < n; ++r) {
        const unsigned end = runEnd(start);
        const float target = autoOn ? powerMatch : 1.0f;
        if (block::glideSettled(outGain, outTarget, a) && block::glideSettled(autoGain, target, autoStep)) {
            const float runGain = autoGain * outGain;
            std::fill(gains.begin() + start, gains.begin() + end, runGain);
            steady = steady && runGain == g;
        } else {
            for (unsigned i = start; i < end; ++i) {
                outGain = block::glideStep(outGain, outTarget, a);
                autoGain = block::glideStep(autoGain, target, autoStep);
                gains[i] = autoGain * outGain;
            }
            steady = false;
        }

        inSquares += inRuns[r];
        outSquares += outRuns[r];
        powerCount += (end - start) * w;
        powerFill += end - start;
        if (powerFill == kPowerStep) {
            const double k = powerDecay;
            inPower = k * inPower + (1.0 - k) * inSquares / powerCount;
            outPower = k * outPower + (1.0 - k) * outSquares / powerCount;
            powerMatch = inPower > 1e-7 && outPower > 1e-7
                             ? std::clamp(static_cast<float>(std::sqrt(inPower / outPower)), 0.06f, 16.0f)
                             : 1.0f;
            inSquares = outSquares = 0.0;
            powerFill = powerCount = 0;
        }
        start = end;
    }

    const float wetShare = std::clamp(mix / 100.0f, 0.0f, 1.0f);
    const bool fullWet = wetShare >= 0.9999f;
    for (unsigned c = 0; c < w; ++c) {
        float* o = out[c];
        if (steady && g == 1.0f)
            std::copy_n(wk[c], n, o);
        else if (steady)
            block::multiply(o, wk[c], n, block::ConstantGain{g});
        else
            block::multiply(o, wk[c], n, block::GainPerSample{gains.data()});
        if (fullWet) continue;
        // Blend against the dry input, delayed by the chain latency, read in
        // at most two runs of the ring after the frames that reach back
        // before the last reset.
        const unsigned lead = silentLead(dryFill, chainLatency, n);
        block::blend(o, silence.data(), lead, wetShare);
        const float* ring = dryRing + c * kDryRingLength;
        for (unsigned done = lead; done < n;) {
            const unsigned at = (dryPos - chainLatency + done) & kDryMask;
            const unsigned run = std::min(n - done, kDryRingLength - at);
            block::blend(o + done, ring + at, run, wetShare);
            done += run;
        }
    }

    float blockOutPeak = 0.0f;
    if (endsInLimiter()) {
        for (unsigned c = 0; c < w; ++c) blockOutPeak = std::max(blockOutPeak, block::peak(out[c], n));
    } else {
        blockOutPeak = limiter.process(out, w, n);
    }
    if (bypassOn || bypassFade > 0) {
        const unsigned whole = std::min(chainLatency + static_cast<unsigned>(limiterDelay()), kDryRingLength - blockMax);
        blockOutPeak = applyBypass(out, w, n, whole, blockOutPeak);
    }

    dryPos = (dryPos + n) & kDryMask;
    dryFill += n;
    if (songKnown && followsSong(song))
        songClock += static_cast<double>(n) * (tempo > 0.0 ? tempo : 120.0) * song.speed / 60.0 / rate;

    // Peak meters held with a 300 ms exponential fall per block.
    inPeak = std::max(inPeak * meterFall, blockInPeak);
    outPeak = std::max(outPeak * meterFall, blockOutPeak);
    io.write(kGlobalInLevel, dbOf(inPeak, -60.0f, 6.0f));
    io.write(kGlobalOutLevel, dbOf(outPeak, -60.0f, 6.0f));
    io.write(kGlobalAutoGainDb, dbOf(autoGain, -24.0f, 24.0f));
}

float Engine::applyBypass(float* const* out, unsigned w, unsigned n, unsigned delay, float peak) {
    const int target = bypassOn ? kFadeLength : 0;
    const bool settled = bypassFade == target;
    if (settled && !bypassOn) return peak;
    const int fadeStart = bypassFade;
    peak = 0.0f;
    const unsigned lead = silentLead(dryFill, delay, n);
    for (unsigned c = 0; c < w; ++c) {
        const float* ring = dryRing + c * kDryRingLength;
        float* o = out[c];
        int fade = fadeStart;
        for (unsigned i = 0; i < n; ++i) {
            const float dry = i < lead ? 0.0f : ring[(dryPos - delay + i) & kDryMask];
            if (settled) {
                o[i] = dry;
            } else {
                fade += fade < target ? 1 : (fade > target ? -1 : 0);
                const float g = static_cast<float>(fade) / static_cast<float>(kFadeLength);
                o[i] += (dry - o[i]) * g;
            }
            peak = std::max(peak, std::fabs(o[i]));
        }
        bypassFade = fade;
    }
    return peak;
}

void Engine::runSlot(std::size_t index, float* const* wk, unsigned w, unsigned n, const ValueIo& io) {
    Slot& slot = chain[index];
    Module& module = *slot.module;
    const int first = slot.onIndex + 1;

    // Hand the module only the controls that changed since the last push
    // (reset() hands each one over itself). Controls that changed between
    // a reset and the first block after it settle the module there.
    bool pushed = false;
    for (int j = 0; j < slot.paramCount; ++j) {
        if (flat[static_cast<std::size_t>(first + j)].isMeter) continue;
        const float v = io.read(first + j);
        float& last = slot.lastPushed[static_cast<std::size_t>(j)];
        if (!(v == last)) {
            module.setParam(j, v);
            last = v;
            pushed = true;
        }
    }
    if (slot.settleDue) {
        if (pushed) module.settle();
        slot.settleDue = false;
    }

    const bool wantOn = io.read(slot.onIndex) >= 0.5f;
    if (!slot.seen) {
        slot.on = wantOn;
        slot.seen = true;
    } else if (wantOn != slot.on) {
        if (wantOn) {
            module.reset();
            tellSong(index);
        }
        slot.on = wantOn;
        slot.fadingIn = wantOn;
        slot.fadeLeft = kFadeLength;
    }

    // The slot's input delayed by the module's own latency: what a bypassed
    // slot passes on, and the dry side of its crossfade. The history is kept
    // for every slot; the delayed block is read only where it is used.
    const unsigned lag = latencySamples(module.latencySeconds(), rate, kMaxSlotLatency);
    const bool fading = slot.fadeLeft > 0;
    const unsigned lead = silentLead(slot.ringFill, lag, n);
    for (unsigned c = 0; c < w; ++c) {
        float* ring = slot.dryRing + c * kSlotRingLength;
        float* delayed = fading ? slot.aligned.data() + c * blockMax : wk[c];
        if (!slot.on || fading) {
            block::ringDelay(ring, kSlotMask, slot.ringPos, wk[c], delayed, n, lag);
            std::fill_n(delayed, lead, 0.0f);
        } else {
            block::ringWrite(ring, kSlotMask, slot.ringPos, wk[c], n);
        }
    }
    slot.ringPos = (slot.ringPos + n) & kSlotMask;
    slot.ringFill += n;

    if (slot.on || fading) {
        module.process(wk, wk, w, n);
        // A module that hands on what no module should has blown up: what it
        // handed on is replaced and it starts afresh (signal_guard.h).
        if (guard::scrub(wk, w, n, guard::kSlotLimit)) module.reset();
        if (fading) {
            for (unsigned i = 0; i < n; ++i) {
                const int left = std::max(slot.fadeLeft - static_cast<int>(i), 0);
                float g = static_cast<float>(left) / static_cast<float>(kFadeLength);
                if (slot.fadingIn) g = 1.0f - g;
                for (unsigned c = 0; c < w; ++c) {
                    const float dry = slot.aligned[c * blockMax + i];
                    wk[c][i] = dry + (wk[c][i] - dry) * g;
                }
            }
            const int rest = slot.fadeLeft - static_cast<int>(n);
            slot.fadeLeft = rest < 1 ? -1 : rest;
        }
    }

    for (int j = 0; j < slot.paramCount; ++j)
        if (flat[static_cast<std::size_t>(first + j)].isMeter) io.write(first + j, meterReading(module.param(j)));
}

}  // namespace zul

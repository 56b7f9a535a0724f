/*
 * Derives the stages' coefficients from the sample rate and runs the block loops that are not
 * inlined. CompPair::design takes its coefficients through designStage and then empties the pair's
 * signal state, whereas AutoGain::design leaves its running averages and makeup alone. The block
 * loops advance the same states as the per-sample steps, so both forms can follow one another on
 * one object.
 */
#include "core/modules/dynamics/comp_kit.h"

#include <numbers>

#include "core/engine/dsp/one_pole.h"

namespace zul::modules::dyn {

void designStage(dsp::ChannelStage& s, StageCorners corners, double sampleRate) {
    OnePole split, antiAlias;
    split.design(corners.splitHz, sampleRate);
    antiAlias.design(corners.antiAliasHz, sampleRate);
    DcBlocker dc;
    dc.design(7.0, sampleRate);
    s.splitGain = split.g;
    s.lpGain = antiAlias.g;
    // With a 40 kHz corner the low-pass is off at 96 kHz (38400) and on at 192 kHz (76800).
    s.lpOn = 0.4 * sampleRate > corners.antiAliasHz;
    s.dcR = dc.r;
}

void CompPair::design(double sampleRate, StageCorners inCorners, StageCorners outCorners, bool dryInStage,
                      bool dryOutStage) {
    for (dsp::ChannelStage& s : in) designStage(s, inCorners, sampleRate);
    const dsp::ChannelStage& inStage = in[0];
    // Serves only to carry coefficients; the output stages' states live in the pair's lanes.
    dsp::ChannelStage outStage;
    designStage(outStage, outCorners, sampleRate);
    DcBlocker dc5;
    dc5.design(5.0, sampleRate);
    dryInDc_.r = inStage.dcR;
    dryInLp_.g = inStage.lpGain;
    dryInOn_ = dryInStage;
    dryInLpOn_ = inStage.lpOn;
    tailDc_.r = dc5.r;
    splitGain_ = outStage.splitGain;
    outDc_.r = outStage.dcR;
    outLp_.g = outStage.lpGain;
    outLpOn_ = outStage.lpOn;
    dryOutOn_ = dryOutStage;
    clear();
}

void CompPair::clear() {
    for (dsp::ChannelStage& s : in) clearStage(s);
    wetUp_.clear();
    wetDown_.clear();
    dryUp_.clear();
    dryDown_.clear();
    wetHeld_ = dryHeld_ = split_ = Float4{};
    dryInDc_.clear();
    dryInLp_.clear();
    tailDc_.clear();
    outDc_.clear();
    outLp_.clear();
}

// Writes no output: only the dry states advance, so the dry path is current when process takes
// over again.
void CompPair::stepDry(const float* const* raw, int n, int frames) {
    if (n < 1) return;
    // Every tail stage runs on all four lanes; the wet lanes' states are put back after.
    const DcLanes tail = tailDc_, outDc = outDc_;
    const LowPassLanes outLp = outLp_;
    for (int i = 0; i < frames; ++i) {
        const float r1 = n > 1 ? raw[1][i] : 0.0f;
        Float4 d = {raw[0][i], raw[0][i], r1, r1};
        if (dryInOn_) {
            d = dryInDc_.tick(d);
            if (dryInLpOn_) d = dryInLp_.lp(d);
        }
        const Float4 sub = dryUp_.run(d);
        // Lanes 0 and 2 take the previous frame's A sub-sample, lanes 1 and 3 this frame's B.
        const Float4 y = dryDown_.run(__builtin_shufflevector(dryHeld_, sub, 0, 5, 2, 7));
        dryHeld_ = sub;
        // The dry half sums fill lanes 0 and 1 as well as 2 and 3, which overwrites the wet states
        // there.
        Float4 z = (__builtin_shufflevector(y, y, 1, 3, 1, 3) + __builtin_shufflevector(y, y, 0, 2, 0, 2)) * 0.5f;
        z = tailDc_.tick(z);
        if (dryOutOn_) {
            z = outDc_.tick(z);
            // The result is dropped; the call is made for its state.
            if (outLpOn_) outLp_.lp(z);
        }
    }
    // Lanes 0 and 1 come from the saved copy, lanes 2 and 3 from the stepped one.
    const auto wetFrom = [](Float4 kept, Float4 stepped) { return __builtin_shufflevector(kept, stepped, 0, 1, 6, 7); };
    tailDc_.x1 = wetFrom(tail.x1, tailDc_.x1);
    tailDc_.y1 = wetFrom(tail.y1, tailDc_.y1);
    outDc_.x1 = wetFrom(outDc.x1, outDc_.x1);
    outDc_.y1 = wetFrom(outDc.y1, outDc_.y1);
    outLp_.s = wetFrom(outLp.s, outLp_.s);
}

void AutoGain::design(double sampleRate) {
    envRelease = decayCoef(0.3, sampleRate);
    avgCoef = dsp::onePoleCoefficient(1.2, sampleRate);
    makeupCoef = decayCoef(0.08, sampleRate);
}

void AutoGain::run(const float* inPow, const float* outPow, bool on, int frames, float* makeupDb) {
    // The loops step a local copy, whose states stay in registers (a store to
    // makeupDb could alias the members); it is copied back at the end.
    AutoGain s = *this;
    // The averages and, where tick would form the level change, its ratio.
    alignas(16) double ratio[kChunk];
    bool formed[kChunk];
    for (int i = 0; i < frames; ++i) {
        if (s.gate(inPow[i])) {
            s.outAvg += s.avgCoef * (outPow[i] - s.outAvg);
            s.inAvg += s.avgCoef * (inPow[i] - s.inAvg);
            if (s.outAvg > 1e-12 && s.inAvg > 1e-12) {
                s.heldOut = s.outAvg;
                s.heldIn = s.inAvg;
                s.fresh = true;
            }
        }
        formed[i] = on && s.fresh;
        ratio[i] = formed[i] ? s.heldOut / s.heldIn : 1.0;
        // While off, the flag stays set, so switching on later still forms the change from the
        // held averages.
        if (on) s.fresh = false;
    }
    if (!on) {
        for (int i = 0; i < frames; ++i) makeupDb[i] = s.follow(0.0f);
        *this = s;
        return;
    }
    // Fills the second half of the last pair; an odd count is below the even kChunk, so the index
    // stays inside the array.
    if (frames % 2 != 0) ratio[frames] = 1.0;
    for (int i = 0; i < frames; i += 2) {
        const Double2 db = 10.0 * log10x2(Double2{ratio[i], ratio[i + 1]});
        ratio[i] = db[0];
        ratio[i + 1] = db[1];
    }
    for (int i = 0; i < frames; ++i) {
        // Other frames keep the last level change. Output at a quarter of the input power gives
        // about -6 dB, hence a makeup target of +6 dB.
        if (formed[i]) s.ratioDb = static_cast<float>(ratio[i]);
        makeupDb[i] = s.follow(std::clamp(-s.ratioDb, -40.0f, 40.0f));
    }
    *this = s;
}

}  // namespace zul::modules::dyn

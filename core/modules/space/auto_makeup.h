#pragma once
// Automatic makeup gain of the hosted space cores: while the input is above
// -50 dBFS (gate envelope with instant rise and 300 ms fall), output and input
// power are averaged over 3 s and their ratio in dB is formed; with auto gain
// on the correction glides to its negative with 80 ms, with it off the
// correction decays to 0 dB and the smoothed output gain applies instead.
#include <algorithm>
#include <cmath>

#include "core/engine/dsp/one_pole.h"

namespace zul::modules {

class AutoMakeup {
public:
    void prepare(float fs) {
        cM_ = dsp::onePoleCoefficient(3.0, fs);
        rM_ = dsp::onePoleDecay(0.3, fs);
        kG_ = dsp::onePoleDecay(0.08f, fs);
    }
    void clear() {
        env_ = 0.0f;
        outPow_ = inPow_ = 0.0;
        ratioDb_ = makeupDb_ = 0.0f;
        ratioPending_ = false;
    }

    // The gate envelope (instant rise, 300 ms fall) over the input's level,
    // sqrt(inSq); true while it is above -50 dBFS.
    bool gate(float level) {
        env_ = level > env_ ? level : static_cast<float>(level + (env_ - level) * rM_);
        return env_ > 0.00316f;
    }
    // The 3 s power averages, for a frame whose gate is open.
    void average(float inSq, float oL, float oR) {
        outPow_ += cM_ * ((static_cast<double>(oL) * oL + static_cast<double>(oR) * oR) * 0.5 - outPow_);
        inPow_ += cM_ * (static_cast<double>(inSq) - inPow_);
        if (outPow_ > 1e-12 && inPow_ > 1e-12) {
            ratioOut_ = outPow_;
            ratioIn_ = inPow_;
            ratioPending_ = true;
        }
    }
    // The gain to apply in dB.
    float gainDb(bool autoGain, float outputDb) {
        if (autoGain) {
            // The ratio is only read here, so it is formed in dB only when read.
            if (ratioPending_) {
                ratioDb_ = static_cast<float>(10.0 * std::log10(ratioOut_ / ratioIn_));
                ratioPending_ = false;
            }
            const float target = std::clamp(-ratioDb_, -40.0f, 40.0f);
            makeupDb_ = target + (makeupDb_ - target) * kG_;
            return makeupDb_;
        }
        makeupDb_ *= kG_;
        return makeupDb_ + outputDb;
    }
    // With auto gain off and the correction decayed to 0 dB, gainDb gives
    // makeupDb_ + outputDb, the same every frame, and changes nothing.
    bool settled(bool autoGain) const { return !autoGain && makeupDb_ == 0.0f; }

    // One sample: inSq = (xL^2 + xR^2)/2 of the input, (oL, oR) the output
    // before gain. Returns the gain to apply in dB. A block loop may instead run
    // the stages where they overlap other work (the gate envelope waits only on
    // the input, the power averages on the output, the gain in dB on neither):
    //   if (gate(sqrt(inSq))) average(inSq, oL, oR); db = gainDb(autoGain, outputDb);
    // is this, operation for operation.
    float step(float inSq, float oL, float oR, bool autoGain, float outputDb) {
        if (gate(std::sqrt(inSq))) average(inSq, oL, oR);
        return gainDb(autoGain, outputDb);
    }

    float makeupDb() const { return makeupDb_; }

private:
    double cM_ = 0.0, rM_ = 0.0;
    float kG_ = 0.0f;
    float env_ = 0.0f;
    double outPow_ = 0.0, inPow_ = 0.0;
    float ratioDb_ = 0.0f, makeupDb_ = 0.0f;
    // Smoothed powers of the last ratio not yet turned into dB.
    double ratioOut_ = 0.0, ratioIn_ = 0.0;
    bool ratioPending_ = false;
};

}  // namespace zul::modules

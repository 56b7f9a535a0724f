#pragma once
// Aligned dry path for the parallel MIX of modules whose wet signal runs at
// twice the rate: the dry sample passes the same linear stages as the wet
// path (input conditioning, the 2× half-band up/down pair with nothing in
// between, a DC blocker, output conditioning), so dry and wet share delay and
// phase. The owner mixes: out = dry + (wet − dry)·mix. One per channel.
//
// No prepare or reset of its own: the owner writes the coefficients and
// switches in its prepare and clears the state there and in its reset.
#include "core/engine/dsp/halfband.h"
#include "core/engine/dsp/one_pole.h"

namespace zul::dsp {

// Conditioning record shared with the owner's wet path: a DC blocker
// y = u − dcX1 + dcR·dcY1, then (when lpOn) a trapezoidal one-pole low-pass
// with gain lpGain = g/(1 + g), g = tan(π·fc/fs).
struct ChannelStage {
    float splitState = 0.0f;  // owner's (its split low-pass); never touched here
    float splitGain = 0.0f;   // owner's
    float lpState = 0.0f;
    float lpGain = 0.0f;
    float dcX1 = 0.0f;
    float dcY1 = 0.0f;
    float dcR = 0.9995f;
    bool lpOn = false;

    float condition(float u) {
        const float y = dcBlock(u, dcX1, dcY1, dcR);
        if (!lpOn) return y;
        return tptLowPass(y, lpState, lpGain);
    }
    // Clears lpState and the DC blocker's memory; coefficients stay.
    void clear() {
        lpState = 0.0f;
        dcX1 = 0.0f;
        dcY1 = 0.0f;
    }
};

class DryAligner {
public:
    // One aligned dry sample for the dry input x.
    float tick(float x) {
        if (inOn) x = inStage.condition(x);
        const float e = upEven.run(x, kHalfBandEven);
        const float o = upOdd.run(x, kHalfBandOdd);
        // The down-sampler pairs this step's even sample with the previous odd one.
        const float de = downEven.run(e, kHalfBandEven);
        const float dOdd = downOdd.run(heldOdd, kHalfBandOdd);
        heldOdd = o;
        float z = tailDc.tick((de + dOdd) * 0.5f);
        if (outOn) z = outStage.condition(z);
        return z;
    }

    // Clears every state (sections, heldOdd, low-passes, DC blockers);
    // coefficients and switches stay.
    void clear() {
        inStage.clear();
        outStage.clear();
        upEven.clear();
        upOdd.clear();
        downEven.clear();
        downOdd.clear();
        heldOdd = 0.0f;
        tailDc.clear();
    }

    ChannelStage inStage;
    ChannelStage outStage;
    AllpassChain6 upEven, upOdd;
    AllpassChain6 downEven, downOdd;
    float heldOdd = 0.0f;
    DcBlocker tailDc;
    bool inOn = true;
    bool outOn = true;
};

}  // namespace zul::dsp

#pragma once
// What the FDN reverb family and the room/hall reverb share: the eight
// controls (PRE-DELAY, SIZE, DECAY, DAMP, LOW CUT, WIDTH, the model's own
// control, MIX) with the LEVEL meter, the five factory presets derived from
// the defaults, the 20 s tail, the input low cut and the output width stage.
#include <string>

#include "core/engine/dsp/biquad.h"
#include "core/engine/native.h"

namespace zul::modules {

class VerbCommon : public Native {
public:
    // Defaults and ranges of one model's controls.
    struct Controls {
        float preDelay, size, decay, decayMax, damp;
        std::string controlName;  // "MOD", "TWANG", "SHIMMER" or "GATE"
        float controlMin, controlMax, control;
        Unit controlUnit;
        float mix;
    };

protected:
    explicit VerbCommon(const Controls& c);

    float value(int index) const { return valueList[static_cast<std::size_t>(index)]; }
    // Audio Eq Cookbook high-pass at LOW CUT, Q 0.7, into `section`.
    void designLowCut(dsp::Biquad& section) const;
    // Pre-delay distance in samples, at least 1.
    float preDelaySamples() const;
    // Mid/side width: out[0] = mid + side x WIDTH, out[1] = mid - side x WIDTH;
    // with one channel out[0] = mid.
    static void writeWidth(float yL, float yR, float width, float* const* out, unsigned channels, unsigned i) {
        const float mid = (yL + yR) * 0.5f;
        if (channels < 2) {
            out[0][i] = mid;
            return;
        }
        const float side = (yL - yR) * 0.5f * width;
        out[0][i] = mid + side;
        out[1][i] = mid - side;
    }

    int preDelayIdx_, sizeIdx_, decayIdx_, dampIdx_, lowCutIdx_, widthIdx_, controlIdx_, mixIdx_;
};

}  // namespace zul::modules

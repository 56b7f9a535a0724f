/*
 * Applies polarity, width, gain and balance to the signal in one pass per sample. run() derives
 * its targets from the controls once per block, and glide() moves the stored gain and width
 * towards them; balance and polarity take effect at once. settle(), which clear() also uses, puts
 * the stored pair at the control values without a glide.
 */
#include "core/modules/space/utility.h"

#include <cmath>

#include "core/engine/dsp/one_pole.h"
#include "core/engine/native.h"

namespace zul {
namespace {

class Utility : public modules::Native {
public:
    Utility() {
        gain_ = addKnob("GAIN", -24, 24, 0, Unit::Decibels);
        width_ = addKnob("WIDTH", 0, 200, 100, Unit::Percent);
        balance_ = addKnob("BALANCE", -100, 100, 0, Unit::Generic);
        phase_ = addList("PHASE", {"Normal", "Invert L", "Invert R", "Invert Both"}, 0);
        mono_ = addList("MONO", {"Off", "On"}, 0);
        addLevelMeter();
        // Values in the order GAIN, WIDTH, BALANCE, PHASE, MONO.
        preset("Default", {0, 100, 0, 0, 0});
        preset("Wide", {0, 150, 0, 0, 0});
        preset("Mono Check", {0, 100, 0, 0, 1});
        preset("+6 dB", {6, 100, 0, 0, 0});
        preset("-6 dB", {-6, 100, 0, 0, 0});
    }

    // Starts at the current GAIN and WIDTH (MONO is not consulted).
    void clear() override { settle(); }
    void settle() noexcept override {
        Native::settle();
        // Decibels to a linear factor: +6 dB gives 10^0.3, about 2.
        gainSmooth_ = std::pow(10.0f, value(gain_) / 20.0f);
        widthSmooth_ = value(width_) / 100.0f;
    }

    void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) override {
        const float gainTarget = std::pow(10.0f, value(gain_) / 20.0f);
        // MONO works as a width target of 0, so switching it fades the side signal instead of
        // cutting it.
        const float widthTarget = value(mono_) >= 0.5f ? 0.0f : value(width_) / 100.0f;
        const float k = dsp::onePoleCoefficient(0.02f, static_cast<float>(sampleRate));
        const long mode = std::lround(value(phase_));
        if (channels < 2) {
            // With a single channel any inverting mode flips it, "Invert R" included; width and
            // balance have no effect.
            const float sign = mode != 0 ? -1.0f : 1.0f;
            for (unsigned n = 0; n < frames; ++n) {
                glide(gainTarget, widthTarget, k);
                out[0][n] = in[0][n] * gainSmooth_ * sign;
            }
            return;
        }
        const float signL = mode == 1 || mode == 3 ? -1.0f : 1.0f;
        const float signR = mode == 2 || mode == 3 ? -1.0f : 1.0f;
        const float b = value(balance_) / 100.0f;
        // Balance only attenuates the side it moves away from: at +50 left is 0.5 and right stays
        // 1.
        const float left = b > 0.0f ? 1.0f - b : 1.0f;
        const float right = b < 0.0f ? 1.0f + b : 1.0f;
        for (unsigned n = 0; n < frames; ++n) {
            glide(gainTarget, widthTarget, k);
            // Polarity comes before the mid/side split, so identical channels with one side
            // inverted cancel in mid, and MONO then gives silence. Both inputs are read before
            // either output is written.
            const float l = in[0][n] * signL, r = in[1][n] * signR;
            const float mid = (l + r) * 0.5f;
            // Width 0 leaves mid on both sides, 1 restores l and r, and 2 doubles the difference.
            const float side = (l - r) * 0.5f * widthSmooth_;
            out[0][n] = (mid + side) * gainSmooth_ * left;
            out[1][n] = (mid - side) * gainSmooth_ * right;
        }
    }

private:
    float value(int i) const { return valueList[static_cast<std::size_t>(i)]; }
    // Called once per sample in both branches of run(), so the width stays current even when one
    // channel does not use it.
    void glide(float gain, float width, float k) {
        gainSmooth_ += k * (gain - gainSmooth_);
        widthSmooth_ += k * (width - widthSmooth_);
    }

    int gain_, width_, balance_, phase_, mono_;
    float gainSmooth_ = 1.0f;
    float widthSmooth_ = 1.0f;
};

}  // namespace

std::unique_ptr<Module> makeUtility() { return std::make_unique<Utility>(); }

}  // namespace zul

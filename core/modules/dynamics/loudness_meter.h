#pragma once
// "MST_LOUDNESS": passes the signal with a smoothed GAIN and measures the
// result as ITU-R BS.1770 / EBU R128 loudness: momentary (400 ms), short-term
// (3 s) and gated integrated loudness, a held sample peak and the difference
// to the chosen delivery target. MATCH sets GAIN so that the integrated
// loudness lands on the target; RESET restarts the measurement. Both
// switches return to Off by themselves.
#include <array>
#include <vector>

#include "core/engine/dsp/k_weighting.h"
#include "core/engine/native.h"
#include "core/modules/dynamics/loudness_gate.h"

namespace zul::modules {

class LoudnessMeter final : public Native {
public:
    LoudnessMeter();

    void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;
    void init() override;
    void clear() override;
    // The control smoothers, its own with the base's, jump to their controls.
    void settle() noexcept override;

    // Delivery targets in LUFS by TARGET index.
    static constexpr std::array<float, 4> kTargets = {-9.0f, -14.0f, -16.0f, -23.0f};

    // Frames per 100 ms block and the one-hour history of 400 ms blocks.
    static constexpr int kRingBlocks = 30;
    static constexpr int kHistory = 36000;

private:
    void pushBlock(double meanSquare);
    void restart();
    void writeMeters();
    float target() const;

    int target_, gain_, match_, reset_;
    int momentaryMeter_, shortTermMeter_, integratedMeter_, peakMeter_, diffMeter_;

    // BS.1770's weighting, as the limiters' loudness meters read it.
    std::array<dsp::KWeighting, 2> weighting_;
    int blockLength_ = 4800;
    int blockCount_ = 0;
    double blockSum_ = 0.0;
    std::array<double, kRingBlocks> ring_{};
    int ringPos_ = 0;
    int ringCount_ = 0;
    std::vector<double> history_;  // the gated blocks' mean squares, to know which one leaves
    LoudnessGate gate_;
    int historyPos_ = 0;
    int historyCount_ = 0;
    double momentary_ = -1e9;
    double shortTerm_ = -1e9;
    double integrated_ = -1e9;
    double peakHold_ = -1e9;
    float peakAcc_ = 0.0f;
    float smoothGain_ = 1.0f;
};

}  // namespace zul::modules

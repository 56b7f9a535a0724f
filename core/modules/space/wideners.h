#pragma once
// Stereo wideners: "ST_WIDE" (side scaling with a decorrelated, Haas-delayed
// mid in the side, mono bass and mono fold), "ST_SURROUND" (spatial side from
// two all-pass chains and short mid echoes, centre level) and "ST_DOUBLER"
// (two slowly detuned short copies of the input, panned apart).
#include "core/engine/dsp/biquad.h"
#include "core/engine/native.h"
#include "core/modules/space/delay_memory.h"

namespace zul::modules {

class WidenerPro : public Native {
public:
    WidenerPro();
    void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;
    void init() override;
    void clear() override;

private:
    int width_, haas_, monoBass_, mono_;
    AllPassStage decorrelate_[6];
    DelayRing haasRing_;
    dsp::Biquad sideHighPass_[2];
    float widthSmooth_ = -1.0f;  // negative until the first chunk sets it
    float monoSmooth_ = 0.0f;
};

class Surround : public Native {
public:
    Surround();
    void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;
    void init() override;
    void clear() override;

private:
    int space_, depth_, center_;
    AllPassStage chainA_[4], chainB_[4];
    DelayRing midRing_;
};

class StereoDoubler : public Native {
public:
    StereoDoubler();
    void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;
    void init() override;
    void clear() override;
    // The control smoothers, its own with the base's, jump to their controls.
    void settle() noexcept override;
    // The modulation's phases where a run from the song's start would have them.
    void followSong(double seconds) override;

private:
    int time_, detune_, width_;
    DelayRing ring_;
    dsp::Biquad lowPass_;
    double phaseA_ = 0.0, phaseB_ = 0.0;  // cycles
    float timeSmooth_ = 18.0f, detuneSmooth_ = 0.5f, widthSmooth_ = 0.8f;
};

}  // namespace zul::modules

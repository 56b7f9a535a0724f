/*
 * Creates stereo width in two ways: by building a side signal that is added to the left and
 * subtracted from the right, or by panning two moving delay taps. Each class sizes its delay
 * memory from sampleRate in init(), empties it in clear(), and in run() reads the controls once
 * per chunk before working sample by sample. In the first way the side cancels when the channels
 * are summed, so a mono fold keeps only the mid.
 */
#include "core/modules/space/wideners.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "core/engine/dsp/one_pole.h"
#include "core/modules/space/cookbook.h"

namespace zul::modules {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Wraps with a single subtraction, which holds the phase within 0..1 only while step is below 1;
// the doubler's steps are a fraction of a cycle divided by the sample rate.
void advance(double& phase, double step) {
    phase += step;
    if (phase >= 1.0) phase -= 1.0;
}

}  // namespace

// --- WidenerPro ---

WidenerPro::WidenerPro() {
    width_ = addKnob("WIDTH", 0, 200, 140, Unit::Percent);
    haas_ = addKnob("HAAS", 0, 25, 0, Unit::Milliseconds);
    monoBass_ = addKnob("MONO BASS", 20, 300, 120, Unit::Hertz);
    mono_ = addSwitch("MONO", false);
    addLevelMeter();
    preset("Default", {140, 0, 120, 0});
    preset("Super Wide", {190, 8, 150, 0});
    preset("Mono", {0, 0, 20, 1});
    preset("Haas Spread", {120, 15, 200, 0});
}

void WidenerPro::init() {
    static constexpr int kLengths[6] = {211, 157, 113, 331, 269, 89};
    const float o = static_cast<float>(sampleRate) / 48000.0f;
    // The lengths are given for 48 kHz and scaled so that the stage times stay the same at other
    // rates: 211 samples become 422 at 96 kHz.
    for (int i = 0; i < 6; ++i) decorrelate_[i].setup(static_cast<int>(static_cast<float>(kLengths[i]) * o), 0.55f);
    // 30 ms plus four samples leaves room above the 25 ms limit of HAAS: 1444 against 1200 samples
    // at 48 kHz.
    haasRing_.allocate(static_cast<std::size_t>(0.03 * sampleRate) + 4);
}

void WidenerPro::clear() {
    for (auto& ap : decorrelate_) ap.clear();
    haasRing_.clear();
    for (auto& s : sideHighPass_) s.clear();
    widthSmooth_ = -1.0f;
    monoSmooth_ = 0.0f;
}

void WidenerPro::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    // A single channel has no side, so the input passes unchanged, with no copy when both pointers
    // name the same buffer.
    if (channels < 2) {
        if (out[0] != in[0]) std::memcpy(out[0], in[0], frames * sizeof(float));
        return;
    }
    const auto value = [this](int i) { return valueList[static_cast<std::size_t>(i)]; };
    // Two cookbook high-passes at Q 0.7071: a fourth-order Linkwitz-Riley low cut on the side.
    for (auto& s : sideHighPass_) cookbookHighPass(s, value(monoBass_), sampleRate, 1.4142);
    const float widthTarget = value(width_) / 100.0f;
    const float monoTarget = value(mono_) >= 0.5f ? 1.0f : 0.0f;
    // A negative value marks the cleared state: the first chunk then starts at the target instead
    // of gliding to it.
    if (widthSmooth_ < 0.0f) widthSmooth_ = widthTarget;
    const float k = dsp::onePoleCoefficient(0.03f, static_cast<float>(sampleRate));
    const float haasMs = value(haas_);
    const float distance = std::max(1.0f, haasMs * 0.001f * static_cast<float>(sampleRate));
    // HAAS sets the level of the delayed copy as well as its time: 0 ms takes it out of the side,
    // and 15 ms gives 0.6, a factor of 0.27 after the 0.45 below.
    const float amount = haasMs / 25.0f;

    for (unsigned n = 0; n < frames; ++n) {
        widthSmooth_ += k * (widthTarget - widthSmooth_);
        monoSmooth_ += k * (monoTarget - monoSmooth_);
        const float l = in[0][n], r = in[1][n];
        // The raw mid carries the centre; its decorrelated copy only feeds the side.
        const float mid = (l + r) * 0.5f;
        float diffuse = mid;
        for (auto& ap : decorrelate_) diffuse = ap.process(diffuse);
        // Written for each sample even at HAAS 0, so the ring already holds recent signal when the
        // knob is raised.
        haasRing_.write(diffuse);
        const float t = haasRing_.read(distance);
        float side = 0.45f * amount * t + (l - r) * 0.5f;
        for (auto& s : sideHighPass_) side = tickf(s, side);
        // At WIDTH 100 with HAAS 0 and MONO off this is the input's own side less its bass, so
        // well above MONO BASS the outputs come back as l and r. MONO fades the side out through
        // its smoother rather than switching it.
        const float s = side * widthSmooth_ * (1.0f - monoSmooth_);
        out[0][n] = mid + s;
        out[1][n] = mid - s;
    }
}

// --- Surround ---

Surround::Surround() {
    space_ = addKnob("SPACE", 0, 100, 50, Unit::Percent);
    depth_ = addKnob("DEPTH", 0, 100, 40, Unit::Percent);
    center_ = addKnob("CENTER", 0, 100, 60, Unit::Percent);
    mixIndex = addKnob("MIX", 0, 100, 100, Unit::Percent);
    addLevelMeter();
    preset("Default", {50, 40, 60, 100});
    preset("Huge", {90, 70, 50, 100});
    preset("Subtle", {25, 20, 80, 100});
}

void Surround::init() {
    static constexpr int kA[4] = {142, 107, 379, 277};
    static constexpr int kB[4] = {151, 113, 397, 263};
    const float o = static_cast<float>(sampleRate) / 44100.0f;
    for (int i = 0; i < 4; ++i) {
        // The two chains have different lengths, so the same mid leaves them as two different
        // signals, and run() uses their difference as side.
        chainA_[i].setup(static_cast<int>(static_cast<float>(kA[i]) * o), 0.6f);
        chainB_[i].setup(static_cast<int>(static_cast<float>(kB[i]) * o), 0.6f);
    }
    // 50 ms covers the longest echo, which run() reads at 37 ms.
    midRing_.allocate(static_cast<std::size_t>(0.05 * sampleRate) + 4);
}

void Surround::clear() {
    for (auto& ap : chainA_) ap.clear();
    for (auto& ap : chainB_) ap.clear();
    midRing_.clear();
}

void Surround::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    const auto value = [this](int i) { return valueList[static_cast<std::size_t>(i)]; };
    const float p = value(space_) / 100.0f;
    const float q = value(depth_) / 100.0f;
    const float centre = 0.7f + 0.3f * value(center_) / 100.0f;
    const float fs = static_cast<float>(sampleRate);
    // A single channel is read twice, which makes l - r zero and mid equal to the input.
    const unsigned right = channels >= 2 ? 1 : 0;

    for (unsigned n = 0; n < frames; ++n) {
        const float l = in[0][n], r = in[right][n];
        const float mid = (l + r) * 0.5f;
        float a = mid, b = mid;
        for (auto& ap : chainA_) a = ap.process(a);
        for (auto& ap : chainB_) b = ap.process(b);
        midRing_.write(mid);
        const float e1 = midRing_.read(0.011f * fs);
        const float e2 = midRing_.read(0.023f * fs);
        const float e3 = midRing_.read(0.037f * fs);
        if (channels < 2) {
            out[0][n] = mid;
            continue;
        }
        // SPACE 50 and DEPTH 40 give 0.25 (a - b), 0.75 (l - r) and 0.4 times the echo sum. SPACE
        // 0 drops the chains and leaves 0.5 (l - r), the side of the input.
        const float side = 0.5f * p * (a - b) + 0.5f * (1.0f + p) * (l - r) + q * (0.5f * e1 - 0.35f * e2 + 0.25f * e3);
        out[0][n] = centre * mid + side;
        out[1][n] = centre * mid - side;
    }
}

// --- StereoDoubler ---

StereoDoubler::StereoDoubler() {
    time_ = addKnob("TIME", 5, 40, 18, Unit::Milliseconds);
    detune_ = addKnob("DETUNE", 0, 1, 0.5f, Unit::Generic);
    width_ = addKnob("WIDTH", 0, 1, 0.8f, Unit::Generic);
    mixIndex = addKnob("MIX", 0, 100, 50, Unit::Percent);
    addLevelMeter();
    preset("Default", {18, 0.5f, 0.8f, 50});
    preset("Tight Double", {10, 0.3f, 0.6f, 40});
    preset("Wide Vocal", {24, 0.6f, 1, 55});
    preset("Thick Chorus", {32, 0.9f, 0.9f, 60});
    // At the knob limits the longer tap reaches 1.37 x 40 + 2.2 = 57 ms, which fits in these 60
    // ms.
    tail = 0.06;
}

void StereoDoubler::init() { ring_.allocate(static_cast<std::size_t>(0.2 * sampleRate) + 12); }

void StereoDoubler::clear() {
    ring_.clear();
    lowPass_.clear();
    phaseA_ = phaseB_ = 0.0;
    // The smoothers start at the present controls, so the first samples after a clear do not glide
    // in from older settings.
    timeSmooth_ = valueList[static_cast<std::size_t>(time_)];
    detuneSmooth_ = valueList[static_cast<std::size_t>(detune_)];
    widthSmooth_ = valueList[static_cast<std::size_t>(width_)];
}

void StereoDoubler::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    const auto value = [this](int i) { return valueList[static_cast<std::size_t>(i)]; };
    cookbookLowPass(lowPass_, std::min(0.45 * sampleRate, 9000.0), sampleRate, 2.1430385);
    const float k = dsp::onePoleCoefficient(0.02f, static_cast<float>(sampleRate));
    const float fs = static_cast<float>(sampleRate);
    const float time = value(time_), detune = value(detune_), width = value(width_);
    constexpr float kQuarterPi = std::numbers::pi_v<float> / 4.0f;

    for (unsigned n = 0; n < frames; ++n) {
        timeSmooth_ += k * (time - timeSmooth_);
        detuneSmooth_ += k * (detune - detuneSmooth_);
        widthSmooth_ += k * (width - widthSmooth_);
        const float l = in[0][n];
        const float r = channels >= 2 ? in[1][n] : l;
        ring_.write(tickf(lowPass_, channels >= 2 ? (l + r) * 0.5f : l));
        advance(phaseA_, 0.61 / sampleRate);
        advance(phaseB_, 0.43 / sampleRate);
        // DETUNE 1 swings each tap by +-2.2 ms around 1.37 x TIME and TIME.
        const float swing = 0.0022f * detuneSmooth_;
        // TIME 18 centres the taps on 24.66 and 18 ms. Even at TIME 5 the shorter one stays at
        // least 2.8 ms behind the input, so the swing cannot bring the delay to zero.
        const float tapA =
            ring_.read((1.37f * timeSmooth_ / 1000.0f + swing * static_cast<float>(std::sin(kTwoPi * phaseA_))) * fs);
        const float tapB =
            ring_.read((timeSmooth_ / 1000.0f + swing * static_cast<float>(std::sin(kTwoPi * phaseB_))) * fs);
        // Equal-power panning: WIDTH 0 puts both taps at pi/4, the centre, while WIDTH 1 gives
        // pi/2 and 0, tap A fully right and tap B fully left.
        const float thetaA = (1.0f + widthSmooth_) * kQuarterPi;
        const float thetaB = (1.0f - widthSmooth_) * kQuarterPi;
        const float wetL = std::cos(thetaA) * tapA + std::cos(thetaB) * tapB;
        const float wetR = std::sin(thetaA) * tapA + std::sin(thetaB) * tapB;
        if (channels >= 2) {
            out[0][n] = 0.55f * l + 0.8f * wetL;
            out[1][n] = 0.55f * r + 0.8f * wetR;
        } else {
            // Half of the stereo wet gain, because both panned sums land in the one channel.
            out[0][n] = 0.55f * l + 0.4f * (wetL + wetR);
        }
    }
}

// The rates must match the steps in run(). At 10 s the phases have turned 6.1 and 4.3 cycles,
// which leaves 0.1 and 0.3; floor also keeps a negative time within 0..1.
void StereoDoubler::followSong(double seconds) {
    const auto at = [](double x) { return x - std::floor(x); };
    phaseA_ = at(0.61 * seconds);
    phaseB_ = at(0.43 * seconds);
}

void StereoDoubler::settle() noexcept {
    Native::settle();
    timeSmooth_ = valueList[static_cast<std::size_t>(time_)];
    detuneSmooth_ = valueList[static_cast<std::size_t>(detune_)];
    widthSmooth_ = valueList[static_cast<std::size_t>(width_)];
}

}  // namespace zul::modules

#pragma once
// True-peak interpolation after ITU-R BS.1770 (Annex 2): each base-rate
// interval is resampled at four phases (0, ¼, ½, ¾ of a sample) by a
// polyphase FIR, and the true peak is the largest magnitude among them.
//
// Phase p > 0 is a Kaiser-windowed sinc (cutoff at the base-rate Nyquist
// frequency, β = 5, half-width kDelay) of kTaps taps around the point p/4
// past the sample kDelay frames before the newest, normalised to unit DC
// gain. Up to 0.9 of the Nyquist frequency each phase is within 0.0026 of
// the ideal fractional delay (0.023 dB), up to 0.95 within 0.066; closer to
// the Nyquist frequency no filter of this length, and so no two 4× meters,
// agree. Phase 0 is the sample itself (every other tap of the sinc lands on
// a zero), so the interpolated peak is never below the sample peak.
#include <array>
#include <cstring>

namespace zul::dsp {

// The phases that a shorter interpolator reads in the same interval: a
// 49-tap Hann-windowed sinc at four times the rate below 96 kHz and at twice
// the rate from there up to 192 kHz (none above), as common loudness meters
// use. It passes part of the images of content near the Nyquist frequency,
// so there it reads up to a few tenths of a decibel above the 48-tap phases.
struct ShortInterpolation {
    using Float4 = float __attribute__((vector_size(16)));
    static constexpr int kMaxTaps = 24;
    // Lane p of column t weighs sample first + t of an interpolator's window
    // (the interval starts at its sample kDelay − 1) for the phase p/4.
    std::array<Float4, kMaxTaps> columns{};
    int first = 0;
    int count = 0;  // 0: no interpolation at this rate
    void design(double sampleRate);
};

class TruePeakInterpolator {
public:
    static constexpr int kTaps = 48;          // per phase
    static constexpr int kDelay = kTaps / 2;  // frames from the newest sample to the start of the interval read

    using Float4 = float __attribute__((vector_size(16)));

    // Taps of phases ¼, ½ and ¾, oldest sample first.
    static const std::array<std::array<float, kTaps>, 3>& phases();

    void clear() {
        hist_.fill(0.0f);
        pos_ = 0;
    }

    // Takes the newest sample without interpolating.
    void store(float x) {
        hist_[pos_] = x;
        hist_[pos_ + kTaps] = x;
        pos_ = pos_ + 1 == kTaps ? 0 : pos_ + 1;
    }

    // Takes the newest sample; returns the four phases of the interval that
    // starts kDelay frames before it (lane p at p/4 past that sample).
    Float4 push(float x) {
        // The window once x is in, oldest first. Its last four come from one
        // load before x's slot and x itself: a load over the store just made
        // would wait for that store to retire.
        const float* h = hist_.data() + pos_ + 1;
        const auto& c = phases();
        // Two accumulators per phase, over alternate groups of four taps.
        Float4 q0 = {}, q1 = {}, m0 = {}, m1 = {}, t0 = {}, t1 = {};
        const auto step = [&](int j, Float4 x0, Float4 x1) {
            Float4 c0, c1;
            std::memcpy(&c0, c[0].data() + j, sizeof(Float4));
            std::memcpy(&c1, c[0].data() + j + 4, sizeof(Float4));
            q0 += c0 * x0;
            q1 += c1 * x1;
            std::memcpy(&c0, c[1].data() + j, sizeof(Float4));
            std::memcpy(&c1, c[1].data() + j + 4, sizeof(Float4));
            m0 += c0 * x0;
            m1 += c1 * x1;
            std::memcpy(&c0, c[2].data() + j, sizeof(Float4));
            std::memcpy(&c1, c[2].data() + j + 4, sizeof(Float4));
            t0 += c0 * x0;
            t1 += c1 * x1;
        };
        Float4 x0, x1;
#pragma GCC unroll 5
        for (int j = 0; j < kTaps - 8; j += 8) {
            std::memcpy(&x0, h + j, sizeof(Float4));
            std::memcpy(&x1, h + j + 4, sizeof(Float4));
            step(j, x0, x1);
        }
        std::memcpy(&x0, h + kTaps - 8, sizeof(Float4));
        std::memcpy(&x1, h + kTaps - 5, sizeof(Float4));
        const Float4 newest = {x, x, x, x};
        step(kTaps - 8, x0, __builtin_shufflevector(x1, newest, 1, 2, 3, 4));
        // Lane sums of {sample, ¼, ½, ¾} by a transposing add.
        const Float4 s0 = {h[kDelay - 1], 0.0f, 0.0f, 0.0f};
        const Float4 s1 = q0 + q1, s2 = m0 + m1, s3 = t0 + t1;
        const Float4 a = __builtin_shufflevector(s0, s1, 0, 4, 1, 5) + __builtin_shufflevector(s0, s1, 2, 6, 3, 7);
        const Float4 b = __builtin_shufflevector(s2, s3, 0, 4, 1, 5) + __builtin_shufflevector(s2, s3, 2, 6, 3, 7);
        store(x);
        return __builtin_shufflevector(a, b, 0, 1, 4, 5) + __builtin_shufflevector(a, b, 2, 3, 6, 7);
    }

    // The largest magnitude of push(x)'s four phases.
    float pushPeak(float x) {
        const Float4 v = push(x);
        const Float4 a = v < 0.0f ? -v : v;
        const float m01 = a[0] > a[1] ? a[0] : a[1];
        const float m23 = a[2] > a[3] ? a[2] : a[3];
        return m01 > m23 ? m01 : m23;
    }

    // pushPeak(x), or the largest phase of `also` if that is larger.
    float pushPeak(float x, const ShortInterpolation& also) {
        // The window before x goes in; the short taps end before its newest sample.
        const float* h = hist_.data() + pos_ + 1;
        Float4 s0 = {}, s1 = {};
        int t = 0;
        for (; t + 1 < also.count; t += 2) {
            s0 += also.columns[t] * h[also.first + t];
            s1 += also.columns[t + 1] * h[also.first + t + 1];
        }
        if (t < also.count) s0 += also.columns[t] * h[also.first + t];
        const Float4 v = s0 + s1;
        const Float4 a = v < 0.0f ? -v : v;
        const float m01 = a[0] > a[1] ? a[0] : a[1];
        const float m23 = a[2] > a[3] ? a[2] : a[3];
        const float shortPeak = m01 > m23 ? m01 : m23;
        const float p = pushPeak(x);
        return p > shortPeak ? p : shortPeak;
    }

private:
    std::array<float, 2 * kTaps> hist_{};  // mirrored: each sample at i and i + kTaps
    int pos_ = 0;                          // where the next sample goes
};

// A true-peak meter: the largest interpolated magnitude of everything pushed
// since the last clear (the last kDelay samples are read once more samples,
// or flush(), follow them).
class TruePeakMeter {
public:
    void clear() {
        interp_.clear();
        peak_ = 0.0f;
    }
    void push(float x) {
        const float p = interp_.pushPeak(x);
        if (p > peak_) peak_ = p;
    }
    // Pushes kDelay zeros so that the last samples are read.
    void flush() {
        for (int i = 0; i < TruePeakInterpolator::kDelay; ++i) push(0.0f);
    }
    float peak() const { return peak_; }

private:
    TruePeakInterpolator interp_;
    float peak_ = 0.0f;
};

}  // namespace zul::dsp

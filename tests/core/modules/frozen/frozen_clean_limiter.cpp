#include "frozen/frozen_clean_limiter.h"

#include "core/engine/cpu_features.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace zul::modules::frozen {

const std::array<std::array<float, 8>, 4>& QorCleanLimiter::interpolationTable() {
    // sinc(x)·cos²(x·(π/2)/4.5) at x = (j − 3) − p/4, each row normalised to unit sum.
    static const std::array<std::array<float, 8>, 4> table = [] {
        std::array<std::array<float, 8>, 4> t{};
        constexpr double pi = std::numbers::pi;
        for (int p = 0; p < 4; ++p) {
            double sum = 0.0;
            for (int j = 0; j < 8; ++j) {
                const double x = (j - 3) - p * 0.25;
                const double sinc = std::abs(x) < 1e-9 ? 1.0 : std::sin(pi * x) / (pi * x);
                const double w = std::cos(x * (pi / 2.0) / 4.5);
                t[p][j] = static_cast<float>(sinc * w * w);
                sum += t[p][j];
            }
            for (float& v : t[p]) v = static_cast<float>(v / sum);
        }
        return t;
    }();
    return table;
}

const float QorCleanLimiter::kKnee = static_cast<float>(std::pow(10.0, -1.0 / 20.0));

float QorCleanLimiter::clipShoulder(float v) {
    const float t = kKnee;
    const float r = 1.0f - t;
    return std::copysign(t + r * std::tanh((std::abs(v) - t) / r), v);
}

bool QorCleanLimiter::decimatesEight(const Oversampler& a, const Oversampler& b) {
    return a.factor == 4 && b.factor == 4 && !a.downTable.empty() && a.ringPos == b.ringPos &&
           a.taps + 8 * a.factor <= a.ringMask + 1;
}

void QorCleanLimiter::writeFours(Oversampler& a, Oversampler& b, const float (*u)[2][16], int fours, int* base) {
    constexpr int f = 4;
    Oversampler* os[2] = {&a, &b};
    const int mask = a.ringMask;
    const int period = mask + 1;
    for (int four = 0; four < fours; ++four) {
        base[four] = (a.ringPos - 3 * f) & mask;
        for (int c = 0; c < 2; ++c) {
            Oversampler& o = *os[c];
            int pos = o.ringPos;
            float* r = o.ring.data();
            for (int j = 0; j < 4 * f; ++j) {
                r[pos] = u[four][c][j];
                r[pos + period] = u[four][c][j];
                pos = (pos - 1) & mask;
            }
            o.ringPos = pos;
        }
    }
}

void QorCleanLimiter::decimateEight(Oversampler& a, Oversampler& b, const float (*u)[2][16], float (*y)[8]) {
    // Oversampler::down4Pair on the first four frames, then on the last four,
    // with the writes of both first: the first four's windows end before the
    // slots the last four write. The sums of both fours run side by side,
    // each lane adding what down4Pair's lane adds, in the same order.
    using V4 = dyn::Float4;
    using I4 = std::int32_t __attribute__((vector_size(16)));
    constexpr int f = 4;
    int base[2];
    writeFours(a, b, u, 2, base);
    const int n = a.taps;
    const float* t = a.downTable.data();
    const float* r[2][2] = {{a.ring.data() + base[0], b.ring.data() + base[0]},
                            {a.ring.data() + base[1], b.ring.data() + base[1]}};
    V4 acc[2][2] = {};
    const I4 lag = f * (3 - I4{0, 1, 2, 3});
    const auto run = [&](int from, int to, bool edge) {
        for (int v = from; v < to; ++v) {
            V4 cv;
            std::memcpy(&cv, t + 4 * v, sizeof cv);
            const I4 k = v - lag;
            const I4 keep = edge ? (k >= 0) & (k < n) : I4{-1, -1, -1, -1};
#pragma GCC unroll 4
            for (int g = 0; g < 4; ++g) {
                const float h = r[g >> 1][g & 1][v];
                acc[g >> 1][g & 1] += reinterpret_cast<V4>(reinterpret_cast<I4>(cv * V4{h, h, h, h}) & keep);
            }
        }
    };
    run(0, 3 * f, true);
    run(3 * f, n, false);
    run(n, n + 3 * f, true);
    for (int half = 0; half < 2; ++half)
        for (int c = 0; c < 2; ++c) std::memcpy(y[c] + 4 * half, &acc[half][c], sizeof(V4));
}

float QorCleanLimiter::levelDb(float level, float limit, float quiet) {
    return level < quiet ? limit : 20.0f * std::log10(level);
}

inline void QorCleanLimiter::MinQueue::push(std::int64_t index, float gain) {
    const auto at = [this](int k) { return head_ + k < kCapacity ? head_ + k : head_ + k - kCapacity; };
    while (size_ > 0 && items_[at(size_ - 1)].gain >= gain) --size_;
    if (size_ == kCapacity) {  // unreachable while expire runs every frame
        head_ = at(1);
        --size_;
    }
    items_[at(size_)] = {index, gain};
    ++size_;
}

inline void QorCleanLimiter::MinQueue::expire(std::int64_t oldest) {
    while (size_ > 0 && items_[head_].index <= oldest) {
        head_ = head_ + 1 == kCapacity ? 0 : head_ + 1;
        --size_;
    }
}

void QorCleanLimiter::prepare(float sampleRate, float lookAheadSeconds) {
    const float samples = lookAheadSeconds * sampleRate;
    lookAhead_ = std::isfinite(samples)
                     ? static_cast<int>(std::clamp(std::lround(samples), long{kMinLookAhead}, long{kMaxLookAhead}))
                     : kMinLookAhead;
    mean1_.resize(lookAhead_ / 2);
    mean2_.resize(lookAhead_ - lookAhead_ / 2 + 1);

    const double fs = sampleRate;
    releaseStep_ = dyn::stepCoef(0.006, fs);
    slowDownStep_ = dyn::stepCoef(0.275, fs);
    slowUpStep_ = dyn::stepCoef(0.4, fs);
    fastStep_ = dyn::stepCoef(0.03, fs);
    peakDecay_ = dyn::decayCoef(0.015, fs);
    holdLength_ = std::max(1, static_cast<int>(0.0005 * fs));

    for (auto& os : oversampler_) os.design(4);
    wide_ = !forceBaseline_ && zul::cpu::hasAvx2();
    shortPhases_.design(fs);
    // The largest absolute tap sum of any phase either interpolator reads (the
    // plain sample's is 1).
    tapSum_ = 1.0;
    for (const auto& phase : TruePeakInterpolator::phases()) {
        double sum = 0.0;
        for (float c : phase) sum += std::abs(static_cast<double>(c));
        tapSum_ = std::max(tapSum_, sum);
    }
    for (int p = 1; p < 4; ++p) {
        double sum = 0.0;
        for (int t = 0; t < shortPhases_.count; ++t) sum += std::abs(static_cast<double>(shortPhases_.columns[t][p]));
        tapSum_ = std::max(tapSum_, sum);
    }
    for (int j = 0; j < 8; ++j)
        for (int p = 0; p < 4; ++p) columns_[j][p] = interpolationTable()[p][j];
    reset();
}

void QorCleanLimiter::reset() {
    for (auto& h : history_) h.fill(0.0f);
    for (auto& d : delay_) d.fill(0.0f);
    writePos_ = 0;
    queue_.clear();
    counter_ = 0;
    mean1_.clear();
    mean2_.clear();
    peakHold_ = 0.0f;
    fast_ = slow_ = gain_ = 0.0f;
    outputGain_ = 1.0f;
    gainDb_ = 0.0f;
    holdCount_ = 0;
    for (auto& os : oversampler_) {
        os.hist.fill(0.0f);
        std::fill(os.ring.begin(), os.ring.end(), 0.0f);
        os.ringPos = 0;
    }
    for (auto& a : align_) a.fill(0.0f);
    alignPos_ = 0;
    for (auto& t : truePeakInterp_) t.clear();
    for (auto& w : peakWindow_) w = PeakWindow{};
    pushes_.fill(0);
    loudUntil_.fill(-1);
    gainRing_.fill(1.0f);
}

float QorCleanLimiter::gainStage(const float* x, int lanes, float ceilingDb, float gainFactor, float* xd) {
    if (ceilingDb != ceilingDb_) {  // the ceiling is usually steady over a block
        ceilingDb_ = ceilingDb;
        ceiling_ = std::pow(10.0f, 0.05f * ceilingDb);
        // Levels 0.01 dB under each requirement's aim, far beyond the
        // logarithm's rounding: under them, the requirement is surely 0.
        const auto quiet = [](float db) { return static_cast<float>(std::pow(10.0, db / 20.0) * 0.99885); };
        quietPeak_[0] = quiet(ceilingDb + 1.0f);
        quietPeak_[1] = quiet(ceilingDb - kTruePeakMarginDb);
        quietHold_ = quiet(ceilingDb - 1.05f);
        // An interpolated value's rounding error is far under 1e-3 of the
        // sum of its terms' magnitudes (48 terms in single precision).
        quietSample_ = static_cast<float>(quietHold_ / (tapSum_ * 1.001));
        // Samples already in the windows were judged against the old level.
        for (int k = 0; k < 2; ++k) loudUntil_[k] = pushes_[k] + TruePeakInterpolator::kTaps;
    }

    // True-peak estimate: the largest of the four interpolated phases around
    // the sample four frames back, over the lanes (the phases side by side);
    // in true-peak mode, around the sample kTruePeakDelay frames back. A lane
    // surely under quietHold_ counts as 0: a peak under it leaves both
    // requirements at 0, and the held peak, while under it, matters to no one.
    float peak = 0.0f;
    for (int k = 0; k < lanes; ++k) {
        auto& h = history_[k];
        for (int j = 0; j < 7; ++j) h[j] = h[j + 1];
        h[7] = x[k];
        const std::int64_t count = pushes_[k]++;
        if (!(std::abs(x[k]) < quietSample_)) loudUntil_[k] = count + (TruePeakInterpolator::kTaps - 1);
        if (truePeak_) {
            if (count <= loudUntil_[k]) {
                if (wide_) {
                    PeakWindow& w = peakWindow_[k];
                    peak = std::max(peak, widePeak(w.hist.data() + w.pos + 1, x[k], shortPhases_));
                    w.store(x[k]);
                } else {
                    peak = std::max(peak, truePeakInterp_[k].pushPeak(x[k], shortPhases_));
                }
                continue;
            }
        }
        if (wide_) peakWindow_[k].store(x[k]);
        else truePeakInterp_[k].store(x[k]);
        if (truePeak_) continue;
        dyn::Float4 s = {};
        for (int j = 0; j < 8; ++j) s += columns_[j] * h[j];
        for (int p = 0; p < 4; ++p) peak = std::max(peak, std::abs(s[p]));
    }

    // Fast path: aim the estimate 1 dB above the ceiling (the soft clipper
    // takes the last decibel), in true-peak mode just under the ceiling;
    // minimum over the look-ahead window.
    const float aim = truePeak_ ? ceilingDb - kTruePeakMarginDb : ceilingDb + 1.0f;
    const float need = std::min(0.0f, aim - levelDb(std::max(1e-9f, peak + 1e-12f), aim, quietPeak_[truePeak_]));
    queue_.push(counter_, need);
    queue_.expire(counter_ - lookAhead_);
    ++counter_;
    const float windowMin = queue_.front();

    // Slow path: a held peak aimed 1.05 dB below the ceiling.
    peakHold_ = std::max(peakHold_ * peakDecay_, peak);
    const float need2 =
        std::min(0.0f, ceilingDb - 1.05f - levelDb(std::max(1e-9f, peakHold_ + 1e-12f), ceilingDb - 1.05f, quietHold_));
    slow_ += (need2 - slow_) * (slow_ <= need2 ? slowUpStep_ : slowDownStep_);
    fast_ += (need2 - fast_) * fastStep_;

    // Instant attack to the window minimum, hold, then release.
    float candidate;
    if (gain_ >= windowMin) {
        holdCount_ = holdLength_;
        candidate = windowMin;
    } else if (holdCount_ > 0) {
        --holdCount_;
        candidate = gain_;
    } else {
        candidate = gain_ + (std::min(slow_, windowMin) - gain_) * releaseStep_;
    }
    gain_ = std::min(std::min(fast_, slow_), candidate);

    const float mean = mean2_.tick(mean1_.tick(gain_));
    if (!(std::min(mean, 0.0f) == gainDb_)) {  // at rest the gain stays
        gainDb_ = std::min(mean, 0.0f);
        outputGain_ = std::pow(10.0f, 0.05f * gainDb_);
    }

    const float ceiling = ceiling_;
    gainRing_[writePos_] = gainFactor;
    // Never negative before the mask: the delays stay under kRing.
    const int readPos = (writePos_ - gainDelay() - (truePeak_ ? kTruePeakDelay : 0) + kRing) & (kRing - 1);

    const float g = outputGain_ * gainRing_[readPos];
    for (int k = 0; k < lanes; ++k) {
        delay_[k][writePos_] = x[k];
        xd[k] = delay_[k][readPos] * g;
    }
    writePos_ = (writePos_ + 1) & (kRing - 1);
    return ceiling;
}

template <int N>
void QorCleanLimiter::inHalves(float (*x)[N], int channels, const float* ceilingDb, const float* gainFactor,
                               float* gainDb) {
    constexpr int H = N / 2;
    const int lanes = std::clamp(channels, 0, 2);
    for (int half = 0; half < 2; ++half) {
        float part[2][H];
        for (int k = 0; k < 2; ++k) std::memcpy(part[k], x[k] + H * half, sizeof part[k]);
        if constexpr (H == 8) tick8(part, channels, ceilingDb + H * half, gainFactor + H * half, gainDb + H * half);
        else tick4(part, channels, ceilingDb + H * half, gainFactor + H * half, gainDb + H * half);
        for (int k = 0; k < lanes; ++k) std::memcpy(x[k] + H * half, part[k], sizeof part[k]);
    }
}

template <int N>
void QorCleanLimiter::gainStages(const float (*x)[N], int lanes, const float* ceilingDb, const float* gainFactor,
                                 float* gainDb, float (*xd)[N], float* ceiling) {
    for (int j = 0; j < N; ++j) {
        const float frame[2] = {x[0][j], lanes == 2 ? x[1][j] : 0.0f};
        float d[2];
        ceiling[j] = gainStage(frame, lanes, ceilingDb[j], gainFactor[j], d);
        gainDb[j] = gainDb_;
        for (int k = 0; k < lanes; ++k) xd[k][j] = d[k];
    }
}

template <int N>
void QorCleanLimiter::emit(float (*x)[N], int lanes, const float (*xd)[N], const float (*residue)[N],
                           const float* ceiling) {
    for (int j = 0; j < N; ++j) {
        for (int k = 0; k < lanes; ++k) {
            float y = align_[k][alignPos_] + residue[k][j];
            align_[k][alignPos_] = xd[k][j];
            if (std::abs(y) > ceiling[j]) y = std::copysign(ceiling[j], y);
            x[k][j] = y;
        }
        alignPos_ = (alignPos_ + 1) % kAlign;
    }
}

void QorCleanLimiter::tick(float* x, int channels, float ceilingDb, float gainFactor) {
    const int lanes = std::clamp(channels, 0, 2);
    float xd[2];
    const float ceiling = gainStage(x, lanes, ceilingDb, gainFactor, xd);
    if (lanes >= 1) {
        // Clipping residue at 4×, band-limited by the decimation filter; the
        // two lanes run through their FIR pairs side by side.
        float u[2][4];
        if (lanes == 2) Oversampler::upPair(oversampler_[0], oversampler_[1], xd[0], xd[1], u[0], u[1]);
        else oversampler_[0].up(xd[0], u[0]);
        for (int k = 0; k < lanes; ++k)
            for (float& v : u[k]) v = clipSoft(v / ceiling) * ceiling - v;
        float residue[2];
        if (lanes == 2) Oversampler::downPair(oversampler_[0], oversampler_[1], u[0], u[1], residue[0], residue[1]);
        else residue[0] = oversampler_[0].down(u[0]);

        for (int k = 0; k < lanes; ++k) {
            float y = align_[k][alignPos_] + residue[k];
            align_[k][alignPos_] = xd[k];
            if (std::abs(y) > ceiling) y = std::copysign(ceiling, y);
            x[k] = y;
        }
    }
    alignPos_ = (alignPos_ + 1) % kAlign;
}

void QorCleanLimiter::residue4(float (*u)[16], int lanes, const float* ceiling) {
    // Four sub-samples of a frame at once where none reaches the knee (the
    // same quotient, product and difference in each lane).
    for (int k = 0; k < lanes; ++k)
        for (int j = 0; j < 4; ++j) {
            dyn::Float4 v;
            std::memcpy(&v, u[k] + 4 * j, sizeof v);
            const dyn::Float4 c = {ceiling[j], ceiling[j], ceiling[j], ceiling[j]};
            const dyn::Float4 q = v / c;
            const auto under = (q < 0.0f ? -q : q) <= kKnee;
            if (under[0] && under[1] && under[2] && under[3]) {
                const dyn::Float4 e = q * c - v;
                std::memcpy(u[k] + 4 * j, &e, sizeof e);
                continue;
            }
            for (int p = 0; p < 4; ++p) {
                float& w = u[k][4 * j + p];
                w = clipSoft(w / ceiling[j]) * ceiling[j] - w;
            }
        }
}

void QorCleanLimiter::tick8(float (*x)[8], int channels, const float* ceilingDb, const float* gainFactor,
                            float* gainDb) {
    const int lanes = std::clamp(channels, 0, 2);
    Oversampler& a = oversampler_[0];
    Oversampler& b = oversampler_[1];
    if (lanes < 2 || !decimatesEight(a, b)) {
        inHalves<8>(x, channels, ceilingDb, gainFactor, gainDb);
        return;
    }
    float xd[2][8], ceiling[8];
    gainStages<8>(x, 2, ceilingDb, gainFactor, gainDb, xd, ceiling);
    // Each four up-sampled, their residues, then both fours decimated at once.
    float u[2][2][16];
    if (wide_) wideUp8(a, b, xd[0], xd[1], u);
    else
        for (int half = 0; half < 2; ++half) Oversampler::up4Pair(a, b, xd[0] + 4 * half, xd[1] + 4 * half, u[half][0], u[half][1]);
    for (int half = 0; half < 2; ++half) residue4(u[half], 2, ceiling + 4 * half);
    float residue[2][8];
    decimateEight(a, b, u, residue);
    emit<8>(x, 2, xd, residue, ceiling);
}

void QorCleanLimiter::tick16(float (*x)[16], int channels, const float* ceilingDb, const float* gainFactor,
                             float* gainDb) {
    const int lanes = std::clamp(channels, 0, 2);
    Oversampler& a = oversampler_[0];
    Oversampler& b = oversampler_[1];
    if (!wide_ || lanes < 2 || !decimatesSixteen(a, b)) {
        inHalves<16>(x, channels, ceilingDb, gainFactor, gainDb);
        return;
    }
    float xd[2][16], ceiling[16];
    gainStages<16>(x, 2, ceilingDb, gainFactor, gainDb, xd, ceiling);
    // Eight frames up-sampled at a time, the fours' residues, then all four
    // fours decimated at once.
    float u[4][2][16];
    wideUp8(a, b, xd[0], xd[1], u);
    wideUp8(a, b, xd[0] + 8, xd[1] + 8, u + 2);
    for (int four = 0; four < 4; ++four) residue4(u[four], 2, ceiling + 4 * four);
    float residue[2][16];
    wideDown16(a, b, u, residue);
    emit<16>(x, 2, xd, residue, ceiling);
}

void QorCleanLimiter::tick4(float (*x)[4], int channels, const float* ceilingDb, const float* gainFactor,
                            float* gainDb) {
    const int lanes = std::clamp(channels, 0, 2);
    float xd[2][4] = {}, ceiling[4];
    gainStages<4>(x, lanes, ceilingDb, gainFactor, gainDb, xd, ceiling);
    if (lanes < 1) {
        alignPos_ = (alignPos_ + 4) % kAlign;
        return;
    }
    // The four frames' residues at once: the same sums as four tick() calls.
    float u[2][16];
    if (lanes == 2) Oversampler::up4Pair(oversampler_[0], oversampler_[1], xd[0], xd[1], u[0], u[1]);
    else oversampler_[0].up4(xd[0], u[0]);
    residue4(u, lanes, ceiling);
    float residue[2][4];
    if (lanes == 2) Oversampler::down4Pair(oversampler_[0], oversampler_[1], u[0], u[1], residue[0], residue[1]);
    else oversampler_[0].down4(u[0], residue[0]);
    emit<4>(x, lanes, xd, residue, ceiling);
}

}  // namespace zul::modules::frozen

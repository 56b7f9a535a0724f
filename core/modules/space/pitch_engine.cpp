/*
 * Shifts pitch by overlap-adding grains of the input at a new spacing, either pulling one voice
 * towards a scale or making up to two harmony voices. process cuts its block wherever work falls
 * due: take stores the input in rings, tick detects the pitch, lays pitch marks and lets the
 * voices add grains to the accumulators, and emit sends the sum out latency_ frames late.
 * Detection leaves timed records of period and pitch, which marks and voices look up by position.
 * Times are sample counts since clear, and init must size the buffers before sound can come out.
 */
#include "core/modules/space/pitch_engine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "core/engine/dsp/rate_scale.h"
#include "core/modules/space/delay_memory.h"

namespace zul::modules::dwp {

namespace {

// The remainder keeps the sign of x, so -1 % 12 is -1; adding 12 and reducing again gives 11, the
// pitch class wanted for a note below the key.
int mod12(int x) { return ((x % 12) + 12) % 12; }

bool inScale(int pitchClass, std::span<const int> scale) {
    return std::find(scale.begin(), scale.end(), pitchClass) != scale.end();
}

// Eight independent partial sums per kernel, so the adds pipeline and the
// compiler can keep them in vector registers.
constexpr int kLanes = 8;

// Sum over k < count of (a[k] - b[k])^2.
double squaredDifference(const float* a, const float* b, int count) {
    // Whole groups of eight go to the float lanes and the rest straight to the double sum: of 20
    // terms, 16 go to the lanes and 4 to the tail.
    float acc[kLanes] = {};
    int k = 0;
    for (; k + kLanes <= count; k += kLanes)
        for (int l = 0; l < kLanes; ++l) {
            const float d = a[k + l] - b[k + l];
            acc[l] += d * d;
        }
    double sum = 0.0;
    for (; k < count; ++k) sum += static_cast<double>(a[k] - b[k]) * (a[k] - b[k]);
    for (const float v : acc) sum += v;
    return sum;
}

// Sum over k < count of a[k] b[k].
double dot(const float* a, const float* b, int count) {
    float acc[kLanes] = {};
    int k = 0;
    for (; k + kLanes <= count; k += kLanes)
        for (int l = 0; l < kLanes; ++l) acc[l] += a[k + l] * b[k + l];
    double sum = 0.0;
    for (; k < count; ++k) sum += static_cast<double>(a[k]) * b[k];
    for (const float v : acc) sum += v;
    return sum;
}

}  // namespace

// The case numbers follow the order of PitchCorrect's SCALE list, so the two must change together.
// The arrays are static because the returned span only points at them. An index outside 1 to 4
// gives the chromatic scale.
std::span<const int> scaleTab(int index) {
    static const int chromatic[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    static const int major[] = {0, 2, 4, 5, 7, 9, 11};
    static const int minor[] = {0, 2, 3, 5, 7, 8, 10};
    static const int majorPentatonic[] = {0, 2, 4, 7, 9};
    static const int minorPentatonic[] = {0, 3, 5, 7, 10};
    switch (index) {
        case 1:
            return major;
        case 2:
            return minor;
        case 3:
            return majorPentatonic;
        case 4:
            return minorPentatonic;
        default:
            return chromatic;
    }
}

std::vector<std::string> keyNames() { return {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"}; }

// Maps an interval choice to a signed number of scale steps, not semitones: index 4 gives 2 steps
// up, index 1 gives 7 steps down, and an index out of range gives 0. How far a step reaches
// depends on the scale harmonyNote applies it to.
int hdeg(int index) {
    static const int H[] = {0, -7, -4, -2, 2, 3, 4, 5, 7};
    return index >= 0 && index <= 8 ? H[index] : 0;
}

void Engine::init(double fs) {
    fs_ = std::isfinite(fs) && fs > 0.0 ? fs : 48000.0;
    latency_ = static_cast<int>(std::floor(0.05 * fs_ + 0.5));
    // Room for the latency plus four of the longest (55 Hz) periods.
    const double span = 4.0 * (latency_ + std::ceil(fs_ / 55.0));
    // At 48 kHz the latency is 2400 samples and the longest period 873, so the span is 13092 and
    // the target stays at 16384; at 96 kHz the span is 26184 and sets the target itself.
    const double target = span < 15361.0 ? 16384.0 : span + 1024.0;
    const std::size_t size = ringSizeFor(static_cast<std::size_t>(target));
    mask_ = size - 1;
    // At 48 kHz four input samples make one analysis sample, so fd is 12000, the window 360
    // samples and the lags run from 12 to 218, which covers 1000 Hz down to 55 Hz.
    decimation_ = std::max(1, static_cast<int>(std::floor(fs_ / 12000.0 + 0.5)));
    const double fd = fs_ / decimation_;
    window_ = static_cast<int>(std::floor(0.03 * fd + 0.5));
    maxLag_ = static_cast<int>(std::floor(fd / 55.0 + 0.5));
    minLag_ = static_cast<int>(std::floor(fd / 1000.0));
    // detect reads the lag just below the one it picks for its parabola, so the shortest lag must
    // leave a computed neighbour beneath it.
    if (minLag_ < 3) minLag_ = 2;
    defaultPeriod_ = std::max(1, static_cast<int>(std::floor(0.005 * fs_ + 0.5)));
    hop_ = std::max(2LL, std::llround(dsp::samplesAtRate(static_cast<double>(kDetectionHop), fs_)));
    refineShortest_ = std::max(16, static_cast<int>(std::lround(dsp::samplesAtRate(256.0, fs_))));
    refineLongest_ = std::max(refineShortest_, static_cast<int>(std::lround(dsp::samplesAtRate(2048.0, fs_))));

    for (auto* ring : {&inL_, &inR_, &mono_, &accL_, &accR_}) ring->assign(size, 0.0f);
    analysis_.assign(kAnalysisSize, 0.0f);
    span_.assign(static_cast<std::size_t>(window_ + maxLag_), 0.0f);
    // The longest period any record holds: refine's upper candidate for the
    // longest lag, or the default period.
    const auto longest = static_cast<std::size_t>(
        std::max<double>(defaultPeriod_, std::ceil(decimation_ * (maxLag_ + 0.5)) + decimation_ + 1));
    // h and r follow the rounding in snapMark with one sample to spare. If the half-period or the
    // 15 % search range changes there, these must change too, or snapMark finds its buffers too
    // small and returns the mark unsnapped.
    const auto h = static_cast<std::size_t>(0.5 * longest + 0.5) + 1;
    const auto r = static_cast<std::size_t>(0.15 * longest + 0.5) + 1;
    snapReference_.assign(2 * h, 0.0f);
    snapCandidates_.assign(2 * (r + h), 0.0f);
    refineSpan_.assign(static_cast<std::size_t>(refineLongest_) + longest + 1, 0.0f);
    cmnd_.assign(static_cast<std::size_t>(maxLag_ + 2), 0.0);
    // One past the limits: each list is appended before it is trimmed.
    history_.reserve(kMaxHistory + 1);
    marks_.reserve(kMaxMarks + 1);
    clear();
}

void Engine::clear() {
    // The rings keep what they held: the input before sample 0 reads as
    // silence, and the accumulators are zeroed ahead of the first grain or
    // output that reaches a slot (accClean_).
    n_ = 0;
    accClean_ = 0;
    nextDetection_ = hop_ / 2;
    // A negative due_ means the next event is unknown, which makes process ask nextDue again.
    due_ = -1;
    activeVoices_ = -1;
    decimated_ = 0;
    decimationSum_ = 0.0;
    decimationCount_ = 0;
    history_.clear();
    marks_.clear();
    marksStarted_ = false;
    nextMark_ = 0.0;
    for (Voice& v : voices_) v = Voice{};
    valid_ = 0;
    detected_ = snapped_ = target_ = 0.0;
}

// The binary search relies on tick appending records in rising time order. A time before the first
// record takes that record, and a tie goes to the earlier one: with records at 100 and 200, time
// 150 gives the one at 100. With no history yet, the caller gets the default period at its own
// time.
Engine::Hist Engine::nearestRecord(double t) const {
    if (history_.empty()) return Hist{t, static_cast<double>(defaultPeriod_), 0, 0.0};
    const auto after =
        std::upper_bound(history_.begin(), history_.end(), t, [](double v, const Hist& h) { return v < h.time; });
    if (after == history_.begin()) return history_.front();
    const auto last = after - 1;
    if (after != history_.end() && after->time - t < t - last->time) return *after;
    return *last;
}

// With no marks the position itself comes back. The strict comparison leaves a tie with the mark
// that stands earlier in the list.
double Engine::nearestMark(double p) const {
    double best = p;
    double distance = std::numeric_limits<double>::infinity();
    for (const double m : marks_)
        if (std::fabs(m - p) < distance) {
            distance = std::fabs(m - p);
            best = m;
        }
    return best;
}

// Moves the expected mark `next` to where the waveform best matches the period around the mark
// `last`, searching 15 % of a period to either side. Keeping the marks at the same point of each
// cycle lets grains cut around them add up in phase.
double Engine::snapMark(double last, double next, double period) {
    const auto h = static_cast<long long>(std::floor(0.5 * period + 0.5));
    const auto r = std::max(1LL, static_cast<long long>(std::floor(0.15 * period + 0.5)));
    const auto c0 = static_cast<long long>(std::floor(next + 0.5));
    // Periods of about 321 samples and more are compared at every second sample, which halves the
    // work; the candidates themselves still move by single samples.
    const long long step = h >= 161 ? 2 : 1;
    const auto from = static_cast<long long>(std::floor(last));
    const auto count = static_cast<int>((2 * h + step - 1) / step);  // u = -h, -h + step, ... below h
    if (static_cast<std::size_t>(2 * h) > snapReference_.size() ||
        static_cast<std::size_t>(2 * (r + h)) > snapCandidates_.size())
        return next;
    // The reference period around the previous mark, and the samples from
    // c0 - r - h on that the candidates read (split into even and odd
    // positions when every second sample is taken).
    float* reference = snapReference_.data();
    for (int k = 0; k < count; ++k) reference[k] = input(mono_, from - h + k * step);
    const long long base = c0 - r - h;
    float* candidates = snapCandidates_.data();
    const long long half = r + h;
    if (step == 1) {
        for (long long i = 0; i < 2 * half; ++i) candidates[i] = input(mono_, base + i);
    } else {
        // Even positions fill the first half of the buffer and odd ones the second, so each
        // candidate still reads a contiguous run. Candidate i = 5 starts at half + 2, which holds
        // base + 5, and its next entry is base + 7.
        for (long long m = 0; m < half; ++m) {
            candidates[m] = input(mono_, base + 2 * m);
            candidates[half + m] = input(mono_, base + 2 * m + 1);
        }
    }
    // Correlation of the reference with the period around candidate c.
    const auto correlation = [&](long long c) {
        const long long i = c - c0 + r;
        const float* b = step == 1 ? candidates + i : candidates + (i % 2) * half + i / 2;
        return dot(reference, b, count);
    };
    long long best = c0 - r;
    double bestSum = -std::numeric_limits<double>::infinity();
    for (long long c = c0 - r; c <= c0 + r; ++c) {
        const double sum = correlation(c);
        if (sum > bestSum) {
            bestSum = sum;
            best = c;
        }
    }
    // The peak to a fraction of a sample (parabola through the best and its
    // neighbours), carried at the previous mark's own fraction: whole-sample
    // marks would drift by the period's fraction at every mark and detune
    // every shifted voice by up to half a sample per period.
    double offset = 0.0;
    if (best > c0 - r && best < c0 + r) {
        const double before = correlation(best - 1), after = correlation(best + 1);
        const double den = before - 2.0 * bestSum + after;
        // The denominator is negative at a true peak. With 8 before, 10 at the best and 9 after,
        // it is -3 and the offset is +0.17, towards the larger neighbour.
        if (den < 0.0) offset = std::clamp((before - after) * 0.5 / den, -0.5, 0.5);
    }
    return static_cast<double>(best) + offset + (last - static_cast<double>(from));
}

// Returns false only while too little input has been decimated, in which case tick stores no
// record. True with voiced at 0 means the input was analysed but was too quiet or had no clear
// period.
bool Engine::detect(double& period, int& voiced) {
    const long long s = decimated_ - window_ - maxLag_;
    if (s < 0) return false;
    period = 0.0;
    voiced = 0;
    const int length = window_ + maxLag_;
    for (int k = 0; k < length; ++k)
        span_[static_cast<std::size_t>(k)] = analysis_[static_cast<std::size_t>(s + k) % kAnalysisSize];
    const float* x = span_.data();
    double energy = 0.0;
    for (int j = 0; j < window_; ++j) energy += static_cast<double>(x[j]) * x[j];
    // The limit applies to the mean square, so input below about -60 dB RMS counts as unvoiced and
    // skips the lag search.
    if (energy / window_ < 1e-6) return true;

    // Cumulative mean normalised difference.
    cmnd_[0] = 1.0;
    double running = 0.0;
    for (int tau = 1; tau <= maxLag_; ++tau) {
        const double d = squaredDifference(x, x + tau, window_);
        running += d;
        // Each difference is divided by the mean of all differences up to its lag, so the small
        // values near lag 0 don't pass for a period. Differences 4, 4, 1 give 1 * 3 / 9 = 0.33 at
        // lag 3. A constant input has no difference at all and reads as 1, which is no dip.
        cmnd_[static_cast<std::size_t>(tau)] = running > 0.0 ? d * tau / running : 1.0;
    }
    const auto dp = [this](int tau) { return cmnd_[static_cast<std::size_t>(tau)]; };

    int tau = -1;
    // The first dip under 0.15 wins, even if a later one is deeper, since multiples of the period
    // dip as well and would give a note an octave or more too low. The inner loop then walks down
    // to the bottom of that dip.
    for (int t = minLag_; t < maxLag_; ++t)
        if (dp(t) < 0.15) {
            tau = t;
            while (tau + 1 < maxLag_ && dp(tau + 1) < dp(tau)) ++tau;
            break;
        }
    if (tau < 0) {
        int best = minLag_;
        for (int t = minLag_; t < maxLag_; ++t)
            if (dp(t) < dp(best)) best = t;
        // Without a clear dip, the lowest value may still count as voiced if it is under the
        // looser limit of 0.3.
        if (minLag_ >= maxLag_ || !(dp(best) < 0.3)) return true;
        tau = best;
    }
    // Parabolic interpolation of the dip.
    const double a = dp(tau - 1), b = dp(tau), c = dp(tau + 1);
    const double den = a - 2.0 * b + c;
    const double offset = den != 0.0 ? std::clamp((a - c) * 0.5 / den, -0.5, 0.5) : 0.0;
    // Converts the lag back to input samples: at a decimation of 4, lag 27 with offset 0.25 gives
    // 109 samples, about 440 Hz at 48 kHz.
    period = decimation_ * (tau + offset);
    voiced = 1;
    return true;
}

// Sharpens detect's estimate on the full-rate mono input, since a decimated lag is too coarse for
// tuning. It tries whole periods one decimation step and a little more to either side: 109 samples
// at a decimation of 4 tries 104 to 114.
double Engine::refine(double period, long long now) {
    const int length = std::clamp(static_cast<int>(std::floor(2.5 * period + 0.5)), refineShortest_, refineLongest_);
    long long lo = static_cast<long long>(std::floor(period)) - decimation_ - 1;
    if (lo < 3) lo = 2;
    const long long hi = static_cast<long long>(std::ceil(period)) + decimation_ + 1;
    if (lo > hi) return static_cast<double>(lo);
    const auto span = static_cast<std::size_t>(length + hi);
    if (span > refineSpan_.size()) return period;
    // e(p): squared difference between the span from now - length - hi - 1
    // and its copy p samples later.
    const long long first = now - length - hi - 1;
    float* x = refineSpan_.data();
    for (std::size_t k = 0; k < span; ++k) x[k] = input(mono_, first + static_cast<long long>(k));
    constexpr int kMaxCandidates = 64;
    double e[kMaxCandidates];
    int count = 0;
    int best = 0;
    for (long long p = lo; p <= hi && count < kMaxCandidates; ++p, ++count) {
        e[count] = squaredDifference(x, x + p, length);
        if (e[count] < e[best]) best = count;
    }
    // The parabola needs a neighbour on both sides, so a best value at either end of the range is
    // returned as a whole number of samples.
    if (best > 0 && best < count - 1) {
        const double den = e[best - 1] - 2.0 * e[best] + e[best + 1];
        if (den > 0.0) return static_cast<double>(lo + best) + (e[best - 1] - e[best + 1]) * 0.5 / den;
    }
    return static_cast<double>(lo + best);
}

// Picks the scale note nearest to the pitch, the lower one on a tie. The widest gap in the scales
// is 3 semitones, so a range of 7 to each side always holds a note.
int Engine::nearestNote(double pitch, int key, int scale, const Voice& voice) {
    if (!std::isfinite(pitch)) return 0;
    const std::span<const int> degrees = scaleTab(scale);
    const int lo = static_cast<int>(std::floor(pitch)) - 7;
    const int hi = static_cast<int>(std::ceil(pitch)) + 7;
    int note = 0;
    double distance = std::numeric_limits<double>::infinity();
    for (int n = lo; n <= hi; ++n)
        if (inScale(mod12(n - key), degrees) && std::fabs(n - pitch) < distance) {
            distance = std::fabs(n - pitch);
            note = n;
        }
    // Holds the previous note until the pitch is 0.62 semitones away, so a voice halfway between
    // two notes doesn't flicker. After note 60, a pitch of 60.55 stays at 60 and 60.7 moves to 61.
    // A key or scale change that excludes the old note releases it at once.
    if (voice.hasNote && note != voice.lastNote && std::fabs(pitch - voice.lastNote) < 0.62 &&
        inScale(mod12(voice.lastNote - key), degrees))
        return voice.lastNote;
    return note;
}

// Counts scale steps from the degree nearest to the note and carries whole octaves over. In C
// major, note 60 with interval index 3 (2 steps down) has q = 0 and k = -2, so wrapped is 5 and
// octaves is -1: 60 - 0 + 9 - 12 = 57, an A.
int Engine::harmonyNote(int note, int key, int scale, int intervalIndex) {
    const std::span<const int> degrees = scaleTab(scale);
    const int count = static_cast<int>(degrees.size());
    const int r = mod12(note - key);
    int q = 0;
    for (int i = 1; i < count; ++i)
        if (std::abs(degrees[static_cast<std::size_t>(i)] - r) < std::abs(degrees[static_cast<std::size_t>(q)] - r))
            q = i;
    const int k = hdeg(intervalIndex) + q;
    const int wrapped = ((k % count) + count) % count;
    const int octaves = (k - wrapped) / count;  // floor(k / count)
    return note - r + degrees[static_cast<std::size_t>(wrapped)] + 12 * octaves;
}

// Splits the block at due times counted in samples since clear, so detection, marks and grains
// fall on the same frames however the host divides the stream, as long as the controls stay the
// same.
void Engine::process(const float* inL, const float* inR, float* outL, float* outR, int n, const Prm& prm) {
    if (n <= 0) return;
    if (inL_.empty()) {
        std::fill(outL, outL + n, 0.0f);
        if (outR) std::fill(outR, outR + n, 0.0f);
        return;
    }
    // What the controls change takes effect at the first frame of the call.
    if (!marksStarted_) {
        nextMark_ = static_cast<double>(n_ - latency_);
        marksStarted_ = true;
    }
    const bool harmony = prm.mode == 1;
    const bool on[3] = {!harmony, harmony && prm.voice1 >= 1, harmony && prm.voice2 >= 1};
    if (harmony) {
        voices_[0].gain = 0.0;
        voices_[0].started = false;
    }
    int active = 0;
    for (int v = 0; v < 3; ++v) {
        Voice& voice = voices_[v];
        if (on[v]) {
            active |= 1 << v;
            if (!voice.started) {
                voice.position = static_cast<double>(n_ - latency_);
                voice.started = true;
            }
        } else if (harmony && v > 0) {
            // A harmony voice switched off starts again at the newest input.
            voice.gain = 0.0;
            voice.started = false;
            voice.targetNote = 0.0;
        }
    }
    if (active != activeVoices_) {
        activeVoices_ = active;
        // A voice that has just joined may need a grain sooner than the stored due time, so that
        // time is dropped.
        due_ = -1;
    }

    const bool stereo = outR != nullptr;
    const float lead = harmony ? prm.lead : 0.0f;
    for (int done = 0; done < n;) {
        if (due_ < 0) due_ = nextDue();
        const long long stop = std::min(due_, n_ + (n - done));
        const int m = static_cast<int>(stop - n_);
        // The order matters: take must store the frames up to `stop` before tick analyses them,
        // and tick must add its grains before emit reads the accumulators. tick may still write to
        // frame stop - 1, which is the last one emit sends out here.
        take(inL + done, inR + done, m);
        if (stop == due_) {
            tick(stop, prm, stereo);
            due_ = -1;
        }
        emit(outL + done, stereo ? outR + done : nullptr, m, lead);
        n_ = stop;
        done += m;
    }
}

void Engine::take(const float* inL, const float* inR, int m) {
    for (int i = 0; i < m; ++i) {
        const std::size_t j = at(n_ + i);
        const float mono = (inL[i] + inR[i]) * 0.5f;
        inL_[j] = inL[i];
        inR_[j] = inR[i];
        mono_[j] = mono;
        // Each analysis sample is the mean of decimation_ input samples, which also serves as a
        // simple low-pass filter. The partial sum lives in members because a group may straddle
        // two calls.
        decimationSum_ += mono;
        if (++decimationCount_ == decimation_) {
            analysis_[static_cast<std::size_t>(decimated_ % static_cast<long long>(kAnalysisSize))] =
                static_cast<float>(decimationSum_ / decimation_);
            ++decimated_;
            decimationSum_ = 0.0;
            decimationCount_ = 0;
        }
    }
}

void Engine::emit(float* outL, float* outR, int m, float lead) {
    for (int i = 0; i < m; ++i) {
        const std::size_t j = at(n_ + i);
        const long long k = n_ + i - latency_;
        const bool laid = n_ + i < accClean_;  // else no grain has reached it since the clear
        outL[i] = input(inL_, k) * lead + (laid ? accL_[j] : 0.0f);
        if (outR) outR[i] = input(inR_, k) * lead + (laid ? accR_[j] : 0.0f);
        accL_[j] = 0.0f;
        accR_[j] = 0.0f;
    }
    // Emitted frames count as reached, so the zeroing loop in runVoice starts at the current
    // frames and not back at silent ones that have already left.
    accClean_ = std::max(accClean_, n_ + m);
}

long long Engine::nextDue() const {
    // The first sample count at which detection runs, a mark is laid or an
    // active voice takes a grain, by the same tests as tick's loops; the
    // state these read changes only in tick.
    long long due = nextDetection_;
    const auto when = [due](double at) {
        // Tests in tick have the form at <= now with a whole now, so the first count that passes
        // is at rounded up: 1000.2 falls due at 1001.
        return at < static_cast<double>(due) ? static_cast<long long>(std::ceil(at)) : due;
    };
    due = std::min(due, when(nextMark_ + 1.3 * nearestRecord(nextMark_).period));
    // With no marks laid, this value lies before any position, so each voice waits.
    const double lastMark = marks_.empty() ? -1e18 : marks_.back();
    for (int v = 0; v < 3; ++v) {
        if (!(activeVoices_ & (1 << v))) continue;
        const double p = voices_[v].position;
        const double c = nearestRecord(p).period;
        if (p > lastMark + 0.5 * c) continue;  // waits for a mark
        due = std::min(due, when(p + 1.3 * c));
    }
    // Due already (a voice just switched on): at the next frame.
    return std::max(due, n_ + 1);
}

// Detection, marks and voices run in this order because each feeds the next: marks use the newest
// period record, and a voice can't pass the last mark by more than half a period.
void Engine::tick(long long now, const Prm& prm, bool stereo) {
    if (now >= nextDetection_) {
        nextDetection_ += hop_;
        double period = 0.0;
        int voiced = 0;
        if (detect(period, voiced)) {
            Hist h;
            // The record is dated at the middle of the analysed span, not at its end. At 48 kHz
            // that is (360 + 218) * 4 / 2 = 1156 samples before now.
            h.time = static_cast<double>(now) - (window_ + maxLag_) * static_cast<double>(decimation_) / 2.0;
            if (voiced) {
                h.period = refine(period, now);
                h.voiced = 1;
                // MIDI note number with A at 440 Hz as 69: a period of 109 samples at 48 kHz gives
                // about 69.01.
                h.pitch = 12.0 * std::log2(fs_ / h.period / 440.0) + 69.0;
            } else {
                h.period = defaultPeriod_;
            }
            history_.push_back(h);
            if (history_.size() > kMaxHistory) history_.erase(history_.begin());
        }
    }

    for (;;) {
        const Hist h = nearestRecord(nextMark_);
        const double period = h.period;
        // Waiting for 1.3 periods of input past the mark covers the 0.65 periods or so that
        // snapMark reads beyond it.
        if (!(nextMark_ + 1.3 * period <= static_cast<double>(now))) break;
        double mark = nextMark_;
        if (h.voiced && !marks_.empty()) {
            const double gap = nextMark_ - marks_.back();
            // Snapping needs the previous mark to be about one period away. After a jump in period
            // the reference would be a poor match, so the mark stays at its expected place.
            // Unvoiced stretches get evenly spaced marks.
            if (gap > 0.5 * period && gap < 1.5 * period) mark = snapMark(marks_.back(), nextMark_, period);
        }
        marks_.push_back(mark);
        if (marks_.size() > kMaxMarks) marks_.erase(marks_.begin());
        nextMark_ = mark + period;
    }

    // Output frames before now - 1 have left already.
    for (int v = 0; v < 3; ++v)
        if (activeVoices_ & (1 << v)) runVoice(v, now - 1, now, prm, stereo);
}

// Adds grains to the accumulators until the voice reaches input or marks that aren't there yet.
// For each grain it sets the target shift from the nearest record, glides towards it, picks the
// mark to read around, and then moves on by one output period. Frames before `start` have been
// sent out and must not be written.
void Engine::runVoice(int index, long long start, long long now, const Prm& prm, bool stereo) {
    Voice& voice = voices_[index];
    const bool harmony = prm.mode == 1;
    const int interval = index == 1 ? prm.voice1 : prm.voice2;
    float gainL = 1.0f, gainR = 1.0f;
    if (harmony) {
        // Constant-power panning, scaled so that the centre has a gain of about 1. Width 0 puts
        // both voices at pi/4, with 1.414 * 0.707 on each side; width 1 sends voice 1 fully left
        // and voice 2 fully right.
        const double theta = (index == 1 ? 1.0 - prm.width : 1.0 + prm.width) * std::numbers::pi / 4.0;
        gainL = static_cast<float>(1.414 * std::cos(theta));
        gainR = static_cast<float>(1.414 * std::sin(theta));
    }
    const bool reportsResult = index != 2 || prm.voice1 < 1;  // voice 0, voice 1, or voice 2 alone
    const double lastMark = marks_.empty() ? -1e18 : marks_.back();

    for (;;) {
        const double p = voice.position;
        const Hist h = nearestRecord(p);
        const double c = h.period;
        if (!(p + 1.3 * c <= static_cast<double>(now)) || p > lastMark + 0.5 * c) break;

        const double old = voice.shift;
        double shift = old;
        double gain = 1.0;
        if (!harmony) {
            // Unvoiced input has no note to correct, so the shift glides back to the plain
            // transpose.
            double target = prm.transpose;
            if (h.voiced) {
                const int note = nearestNote(h.pitch, prm.key, prm.scale, voice);
                voice.lastNote = note;
                voice.hasNote = true;
                valid_ = 1;
                detected_ = h.pitch;
                snapped_ = note;
                target_ = prm.transpose + note;
                // An amount of 1 closes the whole gap to the note and 0.5 half of it: pitch 60.3
                // with note 60 gives -0.3 or -0.15 semitones before the transpose.
                target = prm.amount * (note - h.pitch) + prm.transpose;
            } else {
                valid_ = 0;
            }
            const double retune = std::max(static_cast<double>(prm.retune), 0.0) / 1000.0;
            if (retune > 0.0005) {
                // One-pole glide with time constant `retune` over the C / ratio samples of a grain step.
                const double k = std::exp(-c / std::exp2(old / 12.0) / (retune * fs_));
                shift = old + (1.0 - k) * (target - old);
            } else {
                shift = target;
            }
        } else {
            // While the input is unvoiced the harmony voice keeps its last shift and only fades
            // out, so it comes back near its old pitch.
            double target = old;
            if (h.voiced) {
                const int note = nearestNote(h.pitch, prm.key, prm.scale, voice);
                voice.lastNote = note;
                voice.hasNote = true;
                const int harmonyTarget = harmonyNote(note, prm.key, prm.scale, interval);
                voice.targetNote = harmonyTarget;
                gain = prm.vox;
                target = harmonyTarget - h.pitch;
                if (reportsResult) {
                    valid_ = 1;
                    detected_ = h.pitch;
                    snapped_ = note;
                    target_ = harmonyTarget;
                }
            } else {
                voice.targetNote = 0.0;
                gain = 0.0;
                if (reportsResult) valid_ = 0;
            }
            const double glide = std::max(static_cast<double>(prm.glide) / 1000.0, 0.001);
            const double k = std::exp(-c / (glide * fs_));
            shift = old + (1.0 - k) * (target - old);
        }
        voice.shift = shift;
        const double ratio = std::exp2(shift / 12.0);
        // The gain moves 35 % of the way per grain (0, 0.35, 0.58, ...), which avoids clicks when
        // a voice enters or fades.
        voice.gain += (gain - voice.gain) * 0.35;
        // Below 2 cents of shift the grains read at their own position, so they add up to the
        // delayed input. Larger shifts read around a mark, which repeats or skips whole periods in
        // phase.
        const double source = std::fabs(shift) < 0.02 ? p : nearestMark(p);

        if (voice.gain > 0.0005) {
            // Hann grain of half-width c centred on p + latency, read around `source`.
            const double centre = p + latency_;
            // A grain due late may begin before `start`; its head is cut there, and the window
            // below still takes its phase from the true centre.
            const long long first = std::max(static_cast<long long>(std::ceil(centre - c)), start);
            const auto last = static_cast<long long>(std::floor(centre + c));
            // Every tap reads at the same fraction past an integer: Catmull-Rom weights once per grain.
            const double offset = source - centre;
            const double whole = std::floor(offset);
            const auto base = static_cast<long long>(whole);
            const auto t = static_cast<float>(offset - whole);
            const float wm = t * (-0.5f + t * (1.0f - 0.5f * t));
            const float w0 = 1.0f + t * t * (-2.5f + 1.5f * t);
            const float w1 = t * (0.5f + t * (2.0f - 1.5f * t));
            const float w2 = t * t * (-0.5f + 0.5f * t);
            const auto tap = [&](const std::vector<float>& ring, long long i) {
                // Near the start of the stream the taps reach before sample 0, which input
                // handles; from i = 1 on all four indices are 0 or more and the rings are read
                // directly.
                if (i < 1)
                    return wm * input(ring, i - 1) + w0 * input(ring, i) + w1 * input(ring, i + 1) +
                           w2 * input(ring, i + 2);
                return wm * ring[at(i - 1)] + w0 * ring[at(i)] + w1 * ring[at(i + 1)] + w2 * ring[at(i + 2)];
            };
            // Accumulator slots the grain reaches first since the clear start from zero.
            for (; accClean_ <= last; ++accClean_) {
                accL_[at(accClean_)] = 0.0f;
                accR_[at(accClean_)] = 0.0f;
            }
            // cos(pi (j - centre) / c) by rotation from the first tap.
            const double step = std::numbers::pi / c;
            const double cosStep = std::cos(step), sinStep = std::sin(step);
            double re = std::cos((first - centre) * step), im = std::sin((first - centre) * step);
            // Hann grains of half-width c spaced c / ratio apart add up to about `ratio`, so
            // dividing by it keeps the level: an octave up lays twice as many grains at half the
            // gain.
            const double scale = voice.gain / ratio;
            for (long long j = first; j <= last; ++j) {
                const double w = 0.5 + 0.5 * re;
                const double nextRe = re * cosStep - im * sinStep;
                im = im * cosStep + re * sinStep;
                re = nextRe;
                if (w <= 0.0) continue;
                const auto a = static_cast<float>(w * scale);
                const long long i = base + j;
                const std::size_t out = at(j);
                if (harmony) {
                    const float m = tap(mono_, i) * a;
                    accL_[out] += gainL * m;
                    if (stereo) accR_[out] += gainR * m;
                } else {
                    accL_[out] += tap(inL_, i) * a;
                    if (stereo) accR_[out] += tap(inR_, i) * a;
                }
            }
        }
        // Grains are read at their original speed, and only their spacing changes the pitch: an
        // octave up with c = 200 lays one every 100 samples. As output time is p + latency_, the
        // duration stays the same.
        voice.position = p + c / ratio;
    }
}

}  // namespace zul::modules::dwp

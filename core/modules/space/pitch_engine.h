#pragma once
// Pitch analysis and resynthesis shared by the pitch-correction and
// voice-harmony modules. Detection: YIN (cumulative mean normalised
// difference, absolute threshold, parabolic interpolation; de Cheveigné and
// Kawahara 2002) on the mono sum averaged down to about 12 kHz, refined at the
// full rate by a squared-difference search. Analysis: one mark per input
// period, snapped to the best correlation with the previous mark.
// Resynthesis: per voice, pitch-synchronous overlap-add (TD-PSOLA) of Hann
// grains two periods wide into output accumulators. The whole output is
// delayed by a fixed latency of 50 ms.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zul::modules::dwp {

// Scale degrees in semitones above the key: 0 chromatic, 1 major, 2 natural
// minor, 3 major pentatonic, 4 minor pentatonic; any other index gives list 0.
std::span<const int> scaleTab(int index);
// The 12 key labels "C", "C#", ... "B".
std::vector<std::string> keyNames();
// Harmony interval in scale degrees of interval index 0..8 ("OFF", "-8va",
// "-5", "-3", "+3", "+4", "+5", "+6", "+8va"); any other index gives 0.
int hdeg(int index);

class Engine {
public:
    // One pitch analysis: centre time and period in input samples, pitch as a
    // MIDI note number (0 when unvoiced).
    struct Hist {
        double time = 0.0;
        double period = 0.0;
        int voiced = 0;
        double pitch = 0.0;
    };
    struct Voice {
        bool started = false;
        double position = 0.0;  // synthesis position, input samples
        double shift = 0.0;     // semitones
        double gain = 0.0;
        bool hasNote = false;
        int lastNote = 0;         // MIDI
        double targetNote = 0.0;  // MIDI
    };
    // Per-call controls. Mode 0 (correction) reads mode, key, scale, retune,
    // amount and transpose; mode 1 (harmony) reads mode, key, scale, both
    // interval indices, vox, lead, width and glide.
    struct Prm {
        int mode = 0;  // 0 correction, 1 harmony
        int key = 0;   // 0..11, 0 = C
        int scale = 0;
        float retune = 0.0f;     // ms
        float amount = 1.0f;     // 0..1
        float transpose = 0.0f;  // semitones
        int voice1 = 0;          // interval index 0..8
        int voice2 = 0;
        float vox = 0.0f;    // 0..1
        float lead = 0.0f;   // 0..1
        float width = 0.0f;  // 0..1
        float glide = 0.0f;  // ms
    };

    // Main thread: sizes every ring and list for rate fs (Hz) and clears.
    void init(double fs);
    // Clears all signal state in place; allocates nothing.
    void clear();
    // Consumes n input frames and produces n output frames delayed by the
    // latency; in place allowed. Mono: inR == inL and outR null. Outputs
    // silence before init. The result does not depend on how the input is
    // split into calls: detection runs every hop_ input samples (256 at
    // 48 kHz, as long in time at other rates) counted from clear, and marks and grains are laid at the first sample
    // at which the input they need has arrived, as if every call took one
    // frame; the controls apply from the first frame of the call.
    void process(const float* inL, const float* inR, float* outL, float* outR, int n, const Prm& prm);

    // YIN over the newest analysed span: false while too few decimated samples
    // exist; else the coarse period (input samples, 0 when unvoiced) and voicing.
    bool detect(double& period, int& voiced);
    // Period (input samples) refined by squared difference at the full rate,
    // on the mono input just before sample `now`.
    double refine(double period, long long now);
    // The note of the scale nearest to `pitch` (MIDI; lower note on ties; 0 if
    // none), keeping the voice's last note within 0.62 semitones (hysteresis).
    static int nearestNote(double pitch, int key, int scale, const Voice& voice);
    // The note `intervalIndex` (hdeg) degrees of the scale away from `note`,
    // a note of the scale; degrees wrap within the scale's own length.
    static int harmonyNote(int note, int key, int scale, int intervalIndex);

    int latency() const { return latency_; }  // samples
    int valid() const { return valid_; }
    double detectedPitch() const { return detected_; }
    double snappedNote() const { return snapped_; }
    double targetNote() const { return target_; }
    const Voice& voice(int index) const { return voices_[static_cast<std::size_t>(index)]; }
    const std::vector<Hist>& history() const { return history_; }
    const std::vector<double>& marks() const { return marks_; }

private:
    static constexpr std::size_t kMaxHistory = 64;
    static constexpr std::size_t kMaxMarks = 48;
    static constexpr std::size_t kAnalysisSize = 4096;  // decimated samples
    // Detection runs at input sample counts 128, 384, 640, ... from clear
    // at 48 kHz, at the same times at other rates.
    static constexpr long long kDetectionHop = 256;  // at 48 kHz

    // Stores m input frames at n_, n_ + 1, ... and decimates them.
    void take(const float* inL, const float* inR, int m);
    // Writes the m output frames from n_ on and clears their accumulators.
    void emit(float* outL, float* outR, int m, float lead);
    // The input sample count (> n_) at which tick next has work.
    long long nextDue() const;
    // Detection when due, then the marks and the active voices' grains that
    // the input up to sample count `now` allows.
    void tick(long long now, const Prm& prm, bool stereo);
    Hist nearestRecord(double t) const;
    double nearestMark(double p) const;
    double snapMark(double last, double next, double period);
    void runVoice(int index, long long start, long long now, const Prm& prm, bool stereo);
    std::size_t at(long long i) const { return static_cast<std::size_t>(static_cast<std::uint64_t>(i) & mask_); }
    // Input sample i of an input ring; silence before the first since clear.
    float input(const std::vector<float>& ring, long long i) const { return i >= 0 ? ring[at(i)] : 0.0f; }

    double fs_ = 48000.0;
    int latency_ = 0;
    int decimation_ = 1;
    int window_ = 0;
    int maxLag_ = 0;
    int minLag_ = 0;
    int defaultPeriod_ = 0;
    std::uint64_t mask_ = 0;

    std::vector<float> inL_, inR_, mono_, accL_, accR_;
    std::vector<float> analysis_;
    // Linear copies of the spans that detect, snapMark and refine read.
    std::vector<float> span_, snapReference_, snapCandidates_, refineSpan_;
    std::vector<double> cmnd_;  // normalised difference d'(0..maxLag + 1)
    double decimationSum_ = 0.0;
    int decimationCount_ = 0;
    long long decimated_ = 0;
    long long n_ = 0;  // input samples consumed
    long long accClean_ = 0;  // accumulator slots from n_ up to this sample count hold this run's sums
    long long hop_ = kDetectionHop;            // detection hop at the rate
    int refineShortest_ = 256, refineLongest_ = 2048;  // refine's span, samples
    long long nextDetection_ = kDetectionHop / 2;  // sample count of the next detection
    long long due_ = -1;     // nextDue() while the state it reads stands; -1: to be found
    int activeVoices_ = -1;  // bit v: voice v runs under the current controls

    std::vector<Hist> history_;  // capacity reserved in init
    std::vector<double> marks_;  // capacity reserved in init
    bool marksStarted_ = false;
    double nextMark_ = 0.0;
    Voice voices_[3];

    int valid_ = 0;
    double detected_ = 0.0;
    double snapped_ = 0.0;
    double target_ = 0.0;
};

}  // namespace zul::modules::dwp

#include "core/engine/player/demo_loops.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <random>

namespace zul {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kBeatSeconds = 0.625;  // 96 bpm

// Equal temperament, A4 = MIDI 69 = 440 Hz.
double noteHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Linear rise over `attack` s, then exp(-(tau - attack) / decay); 0 before the trigger.
double envelope(double tau, double attack, double decay) {
    if (tau < 0.0) return 0.0;
    if (tau < attack) return tau / attack;
    return std::exp(-(tau - attack) / decay);
}

// White noise in [-1, 1]: 2u - 1 with u = MT19937 output × 2^-32, in single precision.
class Noise {
public:
    float next() {
        const float u = static_cast<float>(engine_()) * 0x1p-32f;
        return 2.0f * u - 1.0f;
    }

private:
    std::mt19937 engine_{7};
};

// Where frame i falls in the bar: t in s, beat count, position inside the beat.
struct Clock {
    double t;
    double beat;
    double frac;     // 0 ≤ frac < 1 within the beat
    double tb;       // seconds since the beat began
    long beatIndex;  // trunc(beat)
    int inBar;       // beat inside the bar, 0..3
};

Clock clockAt(std::size_t i, double sampleRate) {
    Clock c;
    c.t = static_cast<double>(i) / sampleRate;
    c.beat = c.t / kBeatSeconds;
    const double whole = std::trunc(c.beat);
    c.frac = c.beat - whole;
    c.tb = c.frac * kBeatSeconds;
    c.beatIndex = static_cast<long>(whole);
    c.inBar = static_cast<int>(c.beatIndex % 4);
    return c;
}

// Phase in [0, 1): advance, then wrap once.
double advance(double phase, double step) {
    phase += step;
    return phase >= 1.0 ? phase - 1.0 : phase;
}

// Kick, snare, hi-hat and a filtered sawtooth bass line.
void renderDrumsAndBass(Loop& loop, double sampleRate, Noise& noise) {
    static const int kBassLine[16] = {36, 36, 48, 36, 39, 39, 51, 39, 41, 41, 53, 41, 34, 34, 46, 43};
    double kickPhase = 0.0;  // free-running: never reset at a kick
    float lowS = 0.0f, lowH = 0.0f, lowB = 0.0f;
    double bassPhase = 0.0;
    for (std::size_t i = 0; i < loop.left.size(); ++i) {
        const Clock c = clockAt(i, sampleRate);

        // Kick on beats 0 and 2, and on the off-beat of beat 1; pitch falls from 135 to 45 Hz.
        bool kicking = true;
        double kt = 0.0;
        if (c.inBar == 0 || c.inBar == 2) {
            kt = c.tb;
        } else if (c.inBar == 1 && c.frac >= 0.5) {
            kt = c.tb - 0.5 * kBeatSeconds;
        } else {
            kicking = false;
        }
        const double kickHz = 45.0 + 90.0 * std::exp(-std::max(kt, 0.0) / 0.03);
        kickPhase += kTwoPi * kickHz / sampleRate;
        const double kick = kicking ? std::sin(kickPhase) * envelope(kt, 0.002, 0.18) : 0.0;

        // Snare on beats 1 and 3: high-passed noise plus a 185 Hz body.
        double snare = 0.0;
        if (c.inBar == 1 || c.inBar == 3) {
            const float n = noise.next();
            lowS = 0.6f * lowS + 0.4f * n;
            snare = (0.55 * (n - lowS) + 0.3 * std::sin(kTwoPi * 185.0 * c.tb)) * envelope(c.tb, 0.001, 0.11);
        }

        // Hi-hat on every eighth note, the off-beat one ringing longer.
        const float h = noise.next();
        lowH = 0.2f * lowH + 0.8f * h;
        const double sinceEighth = (c.beat - 0.5 * std::trunc(2.0 * c.beat)) * kBeatSeconds;
        const double hat = 0.22 * (h - lowH) * envelope(sinceEighth, 0.0005, c.frac < 0.5 ? 0.025 : 0.05);

        // Bass: sawtooth through a one-pole low-pass whose cutoff follows a short envelope.
        const double eighths = 2.0 * c.beat;
        const int note = kBassLine[static_cast<long>(std::trunc(eighths)) % 16];
        bassPhase = advance(bassPhase, noteHz(note) / sampleRate);
        const double saw = 2.0 * bassPhase - 1.0;
        const double tau8 = (eighths - std::trunc(eighths)) * 0.5 * kBeatSeconds;
        const double k = 0.04 + 0.12 * envelope(tau8, 0.003, 0.08);
        lowB = static_cast<float>(lowB + k * (saw - lowB));
        const double bass = lowB * 0.55 * envelope(tau8, 0.004, 0.25);

        loop.left[i] = static_cast<float>(1.1 * hat + 0.5 * snare + 0.8 * kick + bass);
        loop.right[i] = static_cast<float>(0.8 * hat + 0.45 * snare + 0.8 * kick + bass);
    }
}

// Sawtooth melody with fading-in vibrato through a gliding three-formant vowel filter.
void renderVocal(Loop& loop, double sampleRate) {
    static const int kMelody[15] = {67, 69, 70, 72, 74, 72, 70, 69, 67, 65, 67, 69, 70, 69, 67};  // 16th beat rests
    struct Formant {
        double vowelA, vowelB, bandwidth;  // Hz
        float weight;
    };
    static const Formant kFormants[3] = {{730, 390, 80, 1.0f}, {1090, 1990, 120, 0.6f}, {2440, 2550, 160, 0.35f}};

    // Two-pole resonator y = (1 - r) x + 2 r cos(w) y1 - r^2 y2, pole radius r = exp(-pi B / fs).
    struct Resonator {
        float r = 0, c1 = 0, c2 = 0, y1 = 0, y2 = 0;
        float process(float x) {
            const float y = (1.0f - r) * x + c1 * y1 - c2 * y2;
            y2 = y1;
            y1 = y;
            return y;
        }
    };
    Resonator res[3];
    for (int j = 0; j < 3; ++j) res[j].r = static_cast<float>(std::exp(-kPi * kFormants[j].bandwidth / sampleRate));

    double phase = 0.0;
    for (std::size_t i = 0; i < loop.left.size(); ++i) {
        const Clock c = clockAt(i, sampleRate);

        float source = 0.0f;
        const long step = c.beatIndex % 16;
        if (step != 15) {
            const double vibrato = 0.006 * std::sin(kTwoPi * 5.5 * c.t);
            const double hz = noteHz(kMelody[step]);
            phase = advance(phase, (1.0 + vibrato * std::min(3.0 * c.tb, 1.0)) * hz / sampleRate);
            const double level = c.tb <= 0.575 ? 1.0 : 0.3;  // cut back for the last 0.05 s of the beat
            source = static_cast<float>((2.0 * phase - 1.0) * envelope(c.tb, 0.04, 2.0) * level);
        }

        // The vowel sweeps A -> B -> A once every four beats; coefficients every 64 frames.
        if (i % 64 == 0) {
            const double m = 0.5 + 0.5 * std::sin(kPi / 2.0 * c.beat);
            for (int j = 0; j < 3; ++j) {
                const double hz = (1.0 - m) * kFormants[j].vowelA + m * kFormants[j].vowelB;
                const float w = static_cast<float>(kTwoPi * hz / sampleRate);
                res[j].c1 = 2.0f * res[j].r * std::cos(w);
                res[j].c2 = res[j].r * res[j].r;
            }
        }
        float sum = 0.0f;
        for (int j = 0; j < 3; ++j) sum += kFormants[j].weight * res[j].process(source);
        loop.left[i] = loop.right[i] = 1.6f * sum;
    }
}

// Additive piano: four-note chords of six decaying partials, struck every two beats.
void renderPiano(Loop& loop, double sampleRate) {
    static const int kChords[4][4] = {{48, 55, 60, 64}, {45, 52, 57, 60}, {41, 48, 53, 57}, {43, 50, 55, 59}};
    static const double kDivisor[6] = {1, 3.1, 6.6, 11.5, 17.8, 25.5};
    static const double kDecay[6] = {1.2, 0.6, 0.4, 0.3, 0.24, 0.2};  // s
    constexpr double kStrike = 0.003;                                  // s

    for (std::size_t i = 0; i < loop.left.size(); ++i) {
        const Clock c = clockAt(i, sampleRate);
        const int* chord = kChords[static_cast<long>(std::trunc(c.beat / 4.0)) % 4];
        const double sinceStrike = (c.beat - 2.0 * std::trunc(c.beat / 2.0)) * kBeatSeconds;
        double gain[6];
        for (int k = 0; k < 6; ++k) {
            const double env = sinceStrike < kStrike ? sinceStrike / kStrike
                                                     : std::exp(-(sinceStrike - kStrike) / kDecay[k]);
            gain[k] = env / kDivisor[k];
        }
        double sum = 0.0;
        for (int n = 0; n < 4; ++n) {
            const double w = kTwoPi * noteHz(chord[n]);
            for (int k = 0; k < 6; ++k) sum += std::sin((k + 1) * w * c.t) * gain[k];
        }
        const float left = static_cast<float>(0.12 * sum);
        loop.left[i] = left;
        loop.right[i] = 0.92f * left;
    }
}

void mixFull(Loop& full, const Loop& drums, const Loop& vocal, const Loop& piano) {
    for (std::size_t i = 0; i < full.left.size(); ++i) {
        full.left[i] = 0.7f * drums.left[i] + 0.45f * vocal.left[i] + 0.5f * piano.left[i];
        full.right[i] = 0.7f * drums.right[i] + 0.45f * vocal.right[i] + 0.5f * piano.right[i];
    }
}

// Scales both channels so the largest absolute sample is 0.5.
void normalise(Loop& loop) {
    float peak = 0.000001f;
    for (float s : loop.left) peak = std::max(peak, std::fabs(s));
    for (float s : loop.right) peak = std::max(peak, std::fabs(s));
    const float gain = 0.5f / peak;
    for (float& s : loop.left) s *= gain;
    for (float& s : loop.right) s *= gain;
}

Loop silentLoop(const char* name, std::size_t frames) {
    return Loop{name, std::vector<float>(frames, 0.0f), std::vector<float>(frames, 0.0f)};
}

}  // namespace

std::vector<Loop> makeDemoLoops(double sampleRate) {
    const double frames = sampleRate * kBeatSeconds * 4 * 4;
    const std::size_t n = frames > 0.0 ? static_cast<std::size_t>(frames) : 0;
    std::vector<Loop> loops;
    loops.push_back(silentLoop("FULL MIX", n));
    loops.push_back(silentLoop("DRUMS + BASS", n));
    loops.push_back(silentLoop("VOCAL LINE", n));
    loops.push_back(silentLoop("PIANO CHORDS", n));
    Loop& full = loops[0];
    Loop& drums = loops[1];
    Loop& vocal = loops[2];
    Loop& piano = loops[3];

    Noise noise;
    renderDrumsAndBass(drums, sampleRate, noise);
    renderVocal(vocal, sampleRate);
    renderPiano(piano, sampleRate);
    mixFull(full, drums, vocal, piano);
    for (Loop* loop : {&drums, &vocal, &piano, &full}) normalise(*loop);
    return loops;
}

const std::vector<Loop>& sharedDemoLoops(double sampleRate) {
    static double madeAt = -1;
    static std::vector<Loop> made;
    if (madeAt != sampleRate) {
        made = makeDemoLoops(sampleRate);
        madeAt = sampleRate;
    }
    return made;
}

}  // namespace zul

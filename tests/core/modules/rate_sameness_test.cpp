// A module sounds the same at any session rate: every catalogue module, at
// the values of a new slot and at up to three of its factory presets (at
// 192 kHz the new slot and the last preset), given the same music at 44.1,
// 96 and 192 kHz as at 48 kHz, gives the same
// loudness over time (RMS in 5 ms windows, after its reported latency) within
// 1 dB and the same energy in the octave bands from 63 Hz to 16 kHz within
// 1 dB. The music is defined in continuous time and holds nothing above
// 18 kHz, so every rate samples the same sound: drum-like hits, a held
// chord-like tone, pink noise, a 1 kHz burst, then silence for the tails.
//
// A window or band far below the loudest (40 dB and more) counts as that
// floor: there the rate's own rounding and a module's noise floor speak. A
// window may also match the 48 kHz envelope taken half a millisecond earlier
// or later (see kSlack). The few settings that may differ further, and why,
// are in kAllowed below; each is held to the bound named there, never left
// unchecked.
//
// ZUL_RATE_REPORT=1 prints every case's largest differences.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <numbers>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/document/catalogue.h"
#include "core/engine/flush_to_zero.h"
#include "core/modules/factories.h"

namespace zul {
namespace {

constexpr double kReferenceRate = 48000.0;
constexpr unsigned kBlock = 512;
constexpr unsigned kMaxFrames = 4096;
constexpr double kSeconds = 1.9;   // music, then tails
constexpr double kWindow = 0.005;  // envelope window, seconds
constexpr double kFloorDb = 40.0;  // below the loudest: not compared
constexpr double kBoundDb = 1.0;
constexpr unsigned kThreads = 2;

// ---------------------------------------------------------------- the music

// Pink noise as a sum of sines, log-spaced from 30 Hz to 18 kHz with fixed
// random phases: the same waveform in continuous time at every rate.
class PinkNoise {
public:
    PinkNoise() {
        std::uint32_t s = 0x1234567u;
        const auto uniform = [&s] {
            s ^= s << 13;
            s ^= s >> 17;
            s ^= s << 5;
            return static_cast<double>(s) / 4294967296.0;
        };
        for (int k = 0; k < kPartials; ++k) {
            const double f = 30.0 * std::pow(18000.0 / 30.0, (k + uniform()) / kPartials);
            partials.push_back({f, 2.0 * std::numbers::pi * uniform()});
        }
    }
    // Samples [0, frames) at `rate`, RMS about 0.25.
    std::vector<double> render(double rate, std::size_t frames) const {
        std::vector<double> out(frames, 0.0);
        const double gain = 0.25 * std::sqrt(2.0 / kPartials);
        for (const Partial& p : partials) {
            const std::complex<double> step = std::polar(1.0, 2.0 * std::numbers::pi * p.hz / rate);
            std::complex<double> z = std::polar(gain, p.phase);
            for (std::size_t i = 0; i < frames; ++i) {
                out[i] += z.imag();
                z *= step;
                if ((i & 4095) == 4095) z *= gain / std::abs(z);  // keep the amplitude from drifting
            }
        }
        return out;
    }

private:
    static constexpr int kPartials = 240;
    struct Partial {
        double hz, phase;
    };
    std::vector<Partial> partials;
};

// Rises linearly over `rise` seconds from t = 0.
double ramp(double t, double rise) { return t <= 0.0 ? 0.0 : t >= rise ? 1.0 : t / rise; }

// The music at `rate`, seconds:
//   0.0 - 0.4  hits every 100 ms: a kick (a falling 55 Hz thump) and a
//              snare (noise with a 190 Hz body), 1 ms attack
//   0.4 - 0.8  a held tone on 220 Hz with eight partials
//   0.8 - 1.1  pink noise
//   1.2 - 1.3  a 1 kHz burst
//   1.3 -      silence
// Every sound fades out to end half-way through an envelope window, never
// on its edge: there a fraction of a millisecond of delay that no module
// reports (a filter's group delay) would decide the level of a window that
// holds nothing else.
std::vector<float> music(double rate) {
    static const PinkNoise pink;
    const auto frames = static_cast<std::size_t>(std::lround(kSeconds * rate));
    const std::vector<double> noise = pink.render(rate, frames);
    std::vector<float> x(frames);
    const double tau = 2.0 * std::numbers::pi;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        double v = 0.0;
        if (t < 0.4) {
            const int hit = static_cast<int>(t / 0.1);
            const double u = t - 0.1 * hit;
            const double attack = ramp(u, 0.001) * (hit == 3 ? 1.0 - ramp(u - 0.0925, 0.005) : 1.0);
            if (hit % 2 == 0) {
                // The thump's phase is the integral of 55 Hz + 90 Hz e^(-u/0.02).
                const double phase = tau * (55.0 * u + 90.0 * 0.02 * (1.0 - std::exp(-u / 0.02)));
                v = 0.7 * attack * std::exp(-u / 0.06) * std::sin(phase);
            } else {
                v = attack * (1.6 * std::exp(-u / 0.035) * noise[i] +
                              0.3 * std::exp(-u / 0.05) * std::sin(tau * 190.0 * u));
            }
        } else if (t < 0.8) {
            const double u = t - 0.4;
            const double env = ramp(u, 0.01) * (1.0 - ramp(u - 0.3875, 0.01));
            for (int k = 1; k <= 8; ++k) v += 0.3 / k * std::sin(tau * 220.0 * k * u + 0.7 * k);
            v *= env;
        } else if (t < 1.1) {
            const double u = t - 0.8;
            v = 1.4 * ramp(u, 0.005) * (1.0 - ramp(u - 0.2925, 0.005)) * noise[i];
        } else if (t >= 1.2 && t < 1.31) {
            const double u = t - 1.2;
            v = 0.4 * ramp(u, 0.002) * (1.0 - ramp(u - 0.0975, 0.005)) * std::sin(tau * 1000.0 * u);
        }
        x[i] = static_cast<float>(v);
    }
    return x;
}

const std::vector<float>& musicAt(double rate) {
    static std::mutex lock;
    static std::map<double, std::vector<float>> made;
    const std::lock_guard<std::mutex> hold(lock);
    auto it = made.find(rate);
    if (it == made.end()) it = made.emplace(rate, music(rate)).first;
    return it->second;
}

// ------------------------------------------------------------- measurements

// What one run gives: the envelope in dB per window and the octave bands'
// mean power in dB, both channels summed.
// The envelope is also taken with the windows moved kSlack earlier and
// later, so that a delay that small, which no module reports (a filter's or
// an oversampler's group delay, different in time at each rate), does not
// count where the level changes steeply.
struct Measure {
    std::vector<double> envelope, early, late;
    std::vector<double> bands;
};
constexpr double kSlack = 0.0005;  // seconds

const std::array<double, 9> kBandCentres = {62.5, 125.0, 250.0, 500.0, 1000.0, 2000.0, 4000.0, 8000.0, 16000.0};
constexpr double kBandTop = 20000.0;  // the 16 kHz band stops here at every rate

double toDb(double power) { return 10.0 * std::log10(power + 1e-30); }

// In-place radix-2 transform of a power-of-two length. The twiddle factors
// come from a table (each exact to rounding, not a running product) that
// holds each pass's factors side by side, and the complex products are
// written out: std::complex's operator* checks every product for NaN, which
// made this transform most of the test's time.
void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    if (n < 2) return;
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    // The pass over blocks of `len` uses w[len / 2 + k] = e^(-2 pi i k / len),
    // k < len / 2; the last pass's factors are computed, the others' are
    // every second one of the pass after. Each thread keeps the tables of the
    // lengths it has used.
    thread_local std::map<std::size_t, std::vector<double>> tables;
    std::vector<double>& w = tables[n];
    if (w.empty()) {
        w.resize(2 * n);
        for (std::size_t k = 0; k < n / 2; ++k) {
            const double angle = -2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(n);
            w[2 * (n / 2 + k)] = std::cos(angle);
            w[2 * (n / 2 + k) + 1] = std::sin(angle);
        }
        for (std::size_t half = n / 4; half >= 1; half /= 2)
            for (std::size_t k = 0; k < half; ++k) {
                w[2 * (half + k)] = w[2 * (2 * half + 2 * k)];
                w[2 * (half + k) + 1] = w[2 * (2 * half + 2 * k) + 1];
            }
    }
    double* x = reinterpret_cast<double*>(a.data());  // re, im, re, im, ...
    for (std::size_t half = 1; half < n; half *= 2) {
        const double* t = w.data() + 2 * half;
        for (std::size_t i = 0; i < n; i += 2 * half) {
            double* u = x + 2 * i;
            double* v = x + 2 * (i + half);
            for (std::size_t k = 0; k < half; ++k) {
                const double wr = t[2 * k], wi = t[2 * k + 1];
                const double vr = v[2 * k] * wr - v[2 * k + 1] * wi, vi = v[2 * k] * wi + v[2 * k + 1] * wr;
                v[2 * k] = u[2 * k] - vr;
                v[2 * k + 1] = u[2 * k + 1] - vi;
                u[2 * k] += vr;
                u[2 * k + 1] += vi;
            }
        }
    }
}

Measure measure(const std::vector<std::vector<float>>& y, double rate, std::size_t frames) {
    Measure m;
    const auto slack = static_cast<std::ptrdiff_t>(std::lround(kSlack * rate));
    const auto envelope = [&](std::ptrdiff_t shift) {
        const auto edge = [&](std::size_t k) {
            const std::ptrdiff_t at = std::lround(static_cast<double>(k) * kWindow * rate) + shift;
            return static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(at, 0, static_cast<std::ptrdiff_t>(frames)));
        };
        std::vector<double> levels;
        for (std::size_t k = 0; std::lround(static_cast<double>(k + 1) * kWindow * rate) <= static_cast<long>(frames);
             ++k) {
            const std::size_t from = edge(k), to = edge(k + 1);
            double e = 0.0;
            for (const auto& ch : y)
                for (std::size_t i = from; i < to; ++i) e += static_cast<double>(ch[i]) * ch[i];
            levels.push_back(toDb(e / std::max(1.0, static_cast<double>(to - from))));
        }
        return levels;
    };
    m.envelope = envelope(0);
    m.early = envelope(-slack);
    m.late = envelope(slack);
    std::size_t n = 1;
    while (n < frames) n <<= 1;
    // Two channels share one transform, one as the real part and one as the
    // imaginary: with A = FFT(p + i q), |P[k]|^2 + |Q[k]|^2 is
    // (|A[k]|^2 + |A[n-k]|^2) / 2.
    std::vector<double> spectrum(n / 2 + 1, 0.0);
    for (std::size_t c = 0; c < y.size(); c += 2) {
        std::vector<std::complex<double>> a(n);
        for (std::size_t i = 0; i < frames; ++i)
            a[i] = {y[c][i], c + 1 < y.size() ? static_cast<double>(y[c + 1][i]) : 0.0};
        fft(a);
        for (std::size_t k = 0; k <= n / 2; ++k) spectrum[k] += 0.5 * (std::norm(a[k]) + std::norm(a[(n - k) % n]));
    }
    // Mean power over the run: sum x^2 / frames = sum |X|^2 / (n frames).
    for (const double centre : kBandCentres) {
        const double lo = centre / std::numbers::sqrt2, hi = std::min(centre * std::numbers::sqrt2, kBandTop);
        double p = 0.0;
        for (std::size_t k = 1; k < n / 2; ++k) {
            const double f = static_cast<double>(k) * rate / static_cast<double>(n);
            if (f >= lo && f < hi) p += 2.0 * spectrum[k];
        }
        m.bands.push_back(toDb(p / (static_cast<double>(n) * static_cast<double>(frames))));
    }
    return m;
}

// The values of a new slot, then the preset's (-1: none), as a recall sets them.
void applySetting(Module& m, int preset) {
    const std::vector<ParamInfo>& params = m.params();
    for (std::size_t i = 0; i < params.size(); ++i)
        if (!params[i].isMeter) m.setParam(static_cast<int>(i), params[i].def);
    if (preset < 0) return;
    const PresetInfo& p = m.presets()[static_cast<std::size_t>(preset)];
    for (std::size_t i = 0; i < params.size() && i < p.values.size(); ++i)
        if (!params[i].isMeter && !params[i].noPreset) m.setParam(static_cast<int>(i), p.values[i]);
}

Measure run(const std::string& key, int preset, double rate) {
    const std::unique_ptr<Module> m = makeModule(key);
    applySetting(*m, preset);
    m->setTempo(120.0);
    m->setOffline(false);
    m->prepare(rate, kMaxFrames, 2);
    m->reset();
    const std::vector<float>& x = musicAt(rate);
    const std::size_t frames = x.size();
    std::vector<std::vector<float>> y(2, x);
    float* io[2] = {};
    {
        const FlushToZeroScope ftz;
        for (std::size_t done = 0; done < frames;) {
            const auto n = static_cast<unsigned>(std::min<std::size_t>(kBlock, frames - done));
            io[0] = y[0].data() + done;
            io[1] = y[1].data() + done;
            m->process(io, io, 2, n);
            done += n;
        }
    }
    // What the host compensates: the reported latency.
    const auto late = static_cast<std::size_t>(std::lround(m->latencySeconds() * rate));
    for (auto& ch : y) {
        ch.erase(ch.begin(), ch.begin() + static_cast<std::ptrdiff_t>(std::min(late, ch.size())));
        ch.resize(frames, 0.0f);
    }
    return measure(y, rate, frames);
}

// ------------------------------------------------------------------ bounds

// Settings allowed to differ by more than kBoundDb, each with its reason.
// `setting` is "*" for every setting of the module; `rate` 0 for every rate.
struct Allowed {
    const char* key;
    const char* setting;
    double rate;
    double envelopeDb;
    double bandsDb;
    bool coarse;  // the envelope in 50 ms windows: its fine structure may differ
    const char* reason;
};
// Reasons shared by several rows.
constexpr const char* kNearNyquist =
    "bilinear sections fall to nothing at half the rate: at 44.1 and 48 kHz their response in the 16 kHz "
    "octave (11 - 20 kHz), or in the 8 kHz one far above a low cutoff, is squeezed against 22 - 24 kHz";
constexpr const char* kAliasing =
    "a shaper run at twice the rate: its harmonics above that rate's band fold back into the top octaves at "
    "44.1 and 48 kHz and not at 192 kHz";
constexpr const char* kTails =
    "the tail of a steady tone beats between the network's modes, which lie where line lengths in whole "
    "samples put them; compared in 50 ms windows, as a decay";
const std::vector<Allowed> kAllowed = {
    {"COMP_OPTO", "*", 0.0, kBoundDb, 1.5, false, kAliasing},
    {"COMP_FET", "*", 0.0, kBoundDb, 1.5, false, kAliasing},
    {"LIMIT_TUBE", "*", 0.0, kBoundDb, 2.0, false, kAliasing},
    {"PRE_IRON", "*", 0.0, kBoundDb, 3.0, false, kAliasing},
    {"SAT_TAPE", "*", 0.0, kBoundDb, 1.5, false, kAliasing},
    {"SAT_HARMONICS", "Edge", 0.0, 3.0, kBoundDb, false,
     "at ODD 60 % into a 10 kHz focus, the high odd harmonics folded back at 44.1 and 48 kHz add to the "
     "level, most where a tone ends"},
    {"DRV_CRUNCH", "Full Tilt", 0.0, 3.0, kBoundDb, false,
     "at full drive what the clipper folds back differs by rate, and with it the level its low cut releases "
     "when the noise stops"},
    {"DRV_GEFUZZ", "*", 192000.0, 2.5, kBoundDb, false,
     "its 40 Hz low cut, designed in single precision, rings a little differently at 192 kHz when the noise "
     "stops"},
    {"DRV_METAL", "*", 0.0, kBoundDb, 5.0, false, kAliasing},
    {"DRV_FOLD", "*", 0.0, 2.0, 3.5, false, kAliasing},
    {"EQ_1BAND", "Hum Notch", 192000.0, 2.5, kBoundDb, false,
     "the 60 Hz notch is designed in single precision: at 192 kHz its ringing after the noise decays a little "
     "differently"},
    {"EQ_8BAND", "*", 0.0, kBoundDb, 4.5, false, kNearNyquist},
    {"FILTER", "*", 0.0, kBoundDb, 5.0, false, kNearNyquist},
    {"FILTER_MULTI", "*", 0.0, kBoundDb, 1.5, false, kNearNyquist},
    {"FILTER_WAH", "*", 0.0, kBoundDb, 3.5, false, kNearNyquist},
    {"FILTER_AUTO", "*", 0.0, kBoundDb, 1.5, false, kNearNyquist},
    {"FILTER_AUTO", "Chop", 0.0, 1.5, kBoundDb, false,
     "the square sweep's cutoff jumps at the next step after each edge (a third of a millisecond apart), "
     "which falls differently against the edge at each rate"},
    {"FILTER_FORMANT", "*", 0.0, kBoundDb, 3.5, false, kNearNyquist},
    {"SAT_LOFI", "*", 0.0, 2.0, 2.0, false,
     "the hold takes the input at the first host sample after each tick of its own clock, up to a sample "
     "late: the held steps and their images above BANDWIDTH differ by rate"},
    {"SAT_LOFI", "Destroyed", 0.0, 11.5, 2.0, false,
     "at 3 bits a decaying hit rounds to a step or to nothing depending on which samples the hold takes"},
    {"ST_WIDE", "Haas Spread", 44100.0, 1.5, kBoundDb, false,
     "15 ms is 661.5 samples at 44.1 kHz: the delay's interpolated read loses some highs there"},
    {"ST_SURROUND", "*", 44100.0, 2.0, kBoundDb, false,
     "its taps at 11, 23 and 37 ms fall between samples at 44.1 kHz, where the interpolated reads lose some "
     "highs"},
    {"MOD_ROTARY", "*", 0.0, kBoundDb, 1.5, false, kNearNyquist},
    {"REV_AMBIENCE", "*", 0.0, 2.0, kBoundDb, true, kTails},
    {"REV_ROOM", "*", 0.0, 3.0, 1.5, true, kTails},
    {"REV_SPRING", "*", 0.0, kBoundDb, kBoundDb, true, kTails},
    {"REV_PLATE", "*", 0.0, kBoundDb, kBoundDb, true, kTails},
    {"REV_HALL", "*", 0.0, kBoundDb, 1.5, true, kTails},
    {"REV_GATED", "*", 0.0, kBoundDb, 1.5, false, kNearNyquist},
    {"CR_PITCHCORRECT", "*", 0.0, kBoundDb, kBoundDb, true,
     "voicing is decided once per 5.3 ms of analysis: where a note starts or stops falls in one analysis or "
     "the next; compared in 50 ms windows"},
    {"CR_HARMONY", "*", 0.0, 2.5, 3.0, true,
     "voicing is decided once per 5.3 ms of analysis and each voice's grains start from the marks it finds: "
     "where a harmony enters, and the octave voice's body, differ by rate; compared in 50 ms windows"},
};

struct Bound {
    double envelope = kBoundDb, bands = kBoundDb;
    bool coarse = false;
};

Bound boundFor(const std::string& key, const std::string& setting, double rate) {
    Bound b;
    for (const Allowed& a : kAllowed)
        if (key == a.key && (std::string(a.setting) == "*" || setting == a.setting) && (a.rate == 0.0 || a.rate == rate)) {
            b.envelope = std::max(b.envelope, a.envelopeDb);
            b.bands = std::max(b.bands, a.bandsDb);
            b.coarse = b.coarse || a.coarse;
        }
    return b;
}

struct Difference {
    double envelope = 0.0;
    double envelopeAt = 0.0;  // seconds
    double bands = 0.0;
    double bandsAt = 0.0;  // Hz
};

// An envelope in windows `group` times as long.
std::vector<double> coarser(const std::vector<double>& envelope, std::size_t group) {
    std::vector<double> out;
    for (std::size_t k = 0; k + group <= envelope.size(); k += group) {
        double p = 0.0;
        for (std::size_t j = k; j < k + group; ++j) p += std::pow(10.0, envelope[j] / 10.0);
        out.push_back(toDb(p / static_cast<double>(group)));
    }
    return out;
}

Difference compare(Measure ref, Measure now, bool coarse) {
    constexpr std::size_t kGroup = 10;  // 50 ms
    if (coarse) {
        for (std::vector<double>* e : {&ref.envelope, &ref.early, &ref.late, &now.envelope})
            *e = coarser(*e, kGroup);
    }
    const double window = coarse ? kWindow * kGroup : kWindow;
    Difference d;
    const double loudest = *std::max_element(ref.envelope.begin(), ref.envelope.end());
    // Levels under the floor count as the floor.
    const double floor = loudest - kFloorDb;
    for (std::size_t k = 0; k < std::min(ref.envelope.size(), now.envelope.size()); ++k) {
        const double lo = std::max(std::min({ref.envelope[k], ref.early[k], ref.late[k]}), floor);
        const double hi = std::max(std::max({ref.envelope[k], ref.early[k], ref.late[k]}), floor);
        const double level = std::max(now.envelope[k], floor);
        const double off = level > hi ? level - hi : level < lo ? level - lo : 0.0;
        if (std::fabs(off) > std::fabs(d.envelope) || std::isnan(off)) {
            d.envelope = off;
            d.envelopeAt = static_cast<double>(k) * window;
        }
    }
    const double strongest = *std::max_element(ref.bands.begin(), ref.bands.end());
    const double bandFloor = strongest - kFloorDb;
    for (std::size_t b = 0; b < ref.bands.size(); ++b) {
        if (ref.bands[b] < bandFloor && now.bands[b] < bandFloor) continue;
        const double off = std::max(now.bands[b], bandFloor) - std::max(ref.bands[b], bandFloor);
        if (std::fabs(off) > std::fabs(d.bands) || std::isnan(off)) {
            d.bands = off;
            d.bandsAt = kBandCentres[b];
        }
    }
    return d;
}

// The settings a module is held to: a new slot and up to three presets,
// spread over its list.
std::vector<int> settingsOf(const Module& m) {
    const int count = static_cast<int>(m.presets().size());
    std::vector<int> s = {-1};
    if (count <= 3) {
        for (int p = 0; p < count; ++p) s.push_back(p);
    } else {
        s.insert(s.end(), {0, count / 2, count - 1});
    }
    return s;
}

std::vector<std::string> keysWithModules() {
    std::vector<std::string> keys;
    for (const ModuleType& t : moduleTypes())
        if (makeModule(t.key)) keys.push_back(t.key);
    return keys;
}

// Every setting of the module at `rate` against 48 kHz, two runs at a time.
void checkAgainst48kHz(const std::string& key, double rate) {
    const std::unique_ptr<Module> probe = makeModule(key);
    std::vector<int> settings = settingsOf(*probe);
    // At 192 kHz, where a run costs four times 48 kHz's: the new slot and the
    // last preset.
    if (rate > 100000.0 && settings.size() > 2) settings = {settings.front(), settings.back()};
    struct Case {
        int preset;
        double rate;
        Measure result;
    };
    std::vector<Case> cases;
    for (const int s : settings) {
        cases.push_back({s, kReferenceRate, {}});
        cases.push_back({s, rate, {}});
    }
    // The runs at the higher rate, the longer ones, are taken first, so
    // that neither thread is left with a long run at the end.
    std::vector<std::size_t> order(cases.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return cases[a].rate > cases[b].rate; });
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i; (i = next++) < cases.size();) {
            Case& c = cases[order[i]];
            c.result = run(key, c.preset, c.rate);
        }
    };
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < kThreads; ++t) workers.emplace_back(work);
    for (std::thread& w : workers) w.join();

    const bool report = std::getenv("ZUL_RATE_REPORT") != nullptr;
    for (std::size_t i = 0; i < cases.size(); i += 2) {
        const Case& c = cases[i + 1];
        const std::string setting = c.preset < 0 ? "new slot" : probe->presets()[static_cast<std::size_t>(c.preset)].name;
        const Bound b = boundFor(key, setting, c.rate);
        const Difference d = compare(cases[i].result, c.result, b.coarse);
        if (report)
            std::printf("RATE %-18s %-22s %6.0f  envelope %+7.2f dB at %.3f s  bands %+6.2f dB at %g Hz\n",
                        key.c_str(), setting.c_str(), c.rate, d.envelope, d.envelopeAt, d.bands, d.bandsAt);
        EXPECT_LE(std::fabs(d.envelope), b.envelope)
            << setting << " at " << c.rate << " Hz: envelope " << d.envelope << " dB off 48 kHz's at " << d.envelopeAt
            << " s";
        EXPECT_LE(std::fabs(d.bands), b.bands)
            << setting << " at " << c.rate << " Hz: the " << d.bandsAt << " Hz band " << d.bands
            << " dB off 48 kHz's";
    }
}

// One suite per rate, so that they run side by side.
class RateSameness44k : public testing::TestWithParam<std::string> {};
class RateSameness96k : public testing::TestWithParam<std::string> {};
class RateSameness192k : public testing::TestWithParam<std::string> {};

TEST_P(RateSameness44k, EnvelopeAndBandsMatch48kHz) { checkAgainst48kHz(GetParam(), 44100.0); }
TEST_P(RateSameness96k, EnvelopeAndBandsMatch48kHz) { checkAgainst48kHz(GetParam(), 96000.0); }
TEST_P(RateSameness192k, EnvelopeAndBandsMatch48kHz) { checkAgainst48kHz(GetParam(), 192000.0); }

const auto kKeyName = [](const testing::TestParamInfo<std::string>& info) { return info.param; };
INSTANTIATE_TEST_SUITE_P(Catalogue, RateSameness44k, testing::ValuesIn(keysWithModules()), kKeyName);
INSTANTIATE_TEST_SUITE_P(Catalogue, RateSameness96k, testing::ValuesIn(keysWithModules()), kKeyName);
INSTANTIATE_TEST_SUITE_P(Catalogue, RateSameness192k, testing::ValuesIn(keysWithModules()), kKeyName);

}  // namespace
}  // namespace zul

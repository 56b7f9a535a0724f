/*
 * Filters each channel through eight sections in series, then measures the result with a bank of
 * band-passes whose averaged power becomes the spectrum meters. Settings glide in blocks of up to
 * 32 samples, and a band is redesigned only while its settings differ from the controls. Because
 * an unmoved band is skipped, clear or settle has to design the bands before the first run and
 * again after a sample rate change; init prepares only the analyser.
 */
#include "core/modules/tone/spectrum_eq.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/engine/dsp/one_pole.h"

namespace zul::modules {

namespace {

constexpr float kShelfQ = 0.70710677f;
constexpr float kSpecFloor = -90.0f;

}  // namespace

SpectrumEQ::SpectrumEQ() {
    static const char* const nf[kBands] = {"B1 FREQ", "B2 FREQ", "B3 FREQ", "B4 FREQ",
                                           "B5 FREQ", "B6 FREQ", "B7 FREQ", "B8 FREQ"};
    static const char* const ng[kBands] = {"B1 GAIN", "B2 GAIN", "B3 GAIN", "B4 GAIN",
                                           "B5 GAIN", "B6 GAIN", "B7 GAIN", "B8 GAIN"};
    static const char* const nq[kBands] = {"B1 Q", "B2 Q", "B3 Q", "B4 Q", "B5 Q", "B6 Q", "B7 Q", "B8 Q"};
    static const float defFreq[kBands] = {60, 150, 400, 1000, 2500, 5000, 9000, 14000};

    for (int b = 0; b < kBands; ++b) {
        Band& band = bands_[b];
        const bool shelf = b == 0 || b == kBands - 1;
        band.shape = b == 0 ? BT::LowShelf : b == kBands - 1 ? BT::HighShelf : BT::Peak;
        band.freqParam = addKnob(nf[b], 20.0f, 20000.0f, defFreq[b], Unit::Hertz);
        band.gainParam = addKnob(ng[b], -18.0f, 18.0f, 0.0f, Unit::Decibels);
        // Shelves keep qParam at -1, which the other methods test before they read a Q.
        if (!shelf) band.qParam = addKnob(nq[b], 0.2f, 10.0f, 1.0f, Unit::Generic);
    }
    outputIndex = addKnob("OUTPUT", -12.0f, 12.0f, 0.0f, Unit::Decibels);
    addLevelMeter();
    for (int j = 0; j < kAnalyserBands; ++j) {
        ParamInfo p;
        p.name = "SPEC " + std::to_string(j + 1);
        p.min = kSpecFloor;
        p.max = 6.0f;
        p.def = kSpecFloor;
        p.unit = Unit::Decibels;
        p.isMeter = true;
        p.noKnob = true;  // read by the spectrum display only
        // The index is taken before the push and later used on valueList, so both lists must have
        // the same length here and grow together.
        specParam_[j] = static_cast<int>(paramList.size());
        paramList.push_back(std::move(p));
        valueList.push_back(kSpecFloor);
    }

    // Values follow the order in which the knobs were added: frequency and gain for the two
    // shelves, frequency, gain and Q for the six bells, then OUTPUT, 2 + 6 * 3 + 2 + 1 = 23 in
    // all.
    preset("Default", {60, 0, 150, 0, 1, 400, 0, 1, 1000, 0, 1, 2500, 0, 1, 5000, 0, 1, 9000, 0, 1, 14000, 0, 0});
    preset("Smile", {60, 4, 150, 1, 1, 400, -2, 0.8f, 1000, -1.5f, 0.8f, 2500, 0, 1, 5000, 1.5f, 1, 9000, 2, 0.8f,
                     14000, 4, -1.5f});
    preset("Vocal", {80, -3, 200, -1.5f, 1, 400, -2.5f, 1.4f, 1000, 0, 1, 3000, 2.5f, 1.2f, 5000, 1, 1, 9000, -1.5f, 3,
                     12000, 3, 0});
}

// The half step puts each centre in the middle of an equal logarithmic slice of 20 Hz to 20 kHz:
// band 0 lies at about 22.3 Hz, band 31 at about 17.95 kHz.
float SpectrumEQ::analyserCentre(int j) { return 20.0f * std::pow(1000.0f, (j + 0.5f) / kAnalyserBands); }

// Shelves ignore band.q and use the fixed kShelfQ. The section states stay as they are, so a
// redesign can happen in the middle of a signal.
void SpectrumEQ::designBand(Band& band) {
    const float q = band.shape == BT::Peak ? band.q : kShelfQ;
    band.co = design(band.shape, band.freq, q, band.gain, sampleRate);
}

void SpectrumEQ::init() {
    // Band-passes of Q 4.3 with 0 dB at their centres; 60 ms power average.
    for (int j = 0; j < kAnalyserBands; ++j)
        analyserCo_[j] = design(BT::BandPass, analyserCentre(j), 4.3f, 0.0f, sampleRate);
    powerCoeff_ = dsp::onePoleCoefficient(0.06f, static_cast<float>(sampleRate));
}

void SpectrumEQ::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    const float fs = static_cast<float>(sampleRate);
    // Short blocks keep the coefficient steps small whatever the chunk length; 100 frames are
    // split into 32, 32, 32 and 4.
    for (unsigned start = 0; start < frames; start += 32) {
        const unsigned n = std::min(32u, frames - start);
        const float k = dsp::onePoleCoefficientOver(n, 0.02f, fs);
        for (Band& band : bands_) {
            const float freq = valueList[band.freqParam];
            const float gain = valueList[band.gainParam];
            const float q = band.qParam >= 0 ? valueList[band.qParam] : 1.0f;
            // Exact comparison works because the glides below end by assigning the target itself;
            // without that snap a band could be redesigned long after its change became inaudible.
            // On the logarithmic scale, going from 1000 to 4000 Hz with k = 0.5 lands on 2000 Hz.
            if (freq == band.freq && gain == band.gain && q == band.q) continue;
            // Frequency glides on a logarithmic scale, gain and Q linearly.
            band.freq = std::abs(freq - band.freq) < 0.01f ? freq : band.freq * std::pow(freq / band.freq, k);
            band.gain = std::abs(gain - band.gain) < 0.001f ? gain : band.gain + (gain - band.gain) * k;
            band.q = std::abs(q - band.q) < 0.0005f ? q : band.q + (q - band.q) * k;
            designBand(band);
        }
        for (unsigned c = 0; c < channels; ++c) {
            const float* x = in[c] + start;
            float* y = out[c] + start;
            // The bands then work in place on y, each taking the previous one's output, so in and
            // out may be the same buffer.
            if (y != x) std::copy_n(x, n, y);
            for (int b = 0; b < kBands; ++b) {
                Tdf2& st = state_[c][b];
                const Co& co = bands_[b].co;
                for (unsigned i = 0; i < n; ++i) y[i] = st(co, y[i]);
            }
        }
    }

    // Analyse the output: mono as is, stereo as (L + R) / 2.
    if (channels > 0) {
        // This needs the finished output of both channels, hence a second pass after the filter
        // loop. Equal channels keep their level in the sum, while opposite polarity cancels and
        // reads as silence.
        for (unsigned i = 0; i < frames; ++i) {
            const float x = channels > 1 ? 0.5f * (out[0][i] + out[1][i]) : out[0][i];
            for (int j = 0; j < kAnalyserBands; ++j) {
                const float y = analyserState_[j](analyserCo_[j], x);
                // A running mean of the squared band signal; powerCoeff_ comes from init.
                power_[j] += (y * y - power_[j]) * powerCoeff_;
            }
        }
    }
    // A full-scale sine at a band's centre has power 1/2: it reads 0 dB.
    for (int j = 0; j < kAnalyserBands; ++j)
        valueList[specParam_[j]] = std::clamp(10.0f * std::log10(std::max(1e-12f, 2.0f * power_[j])), kSpecFloor, 6.0f);
}

// Besides wiping the filter and analyser memories, this drops any glide in progress and designs
// every band, even one whose settings did not change.
void SpectrumEQ::clear() {
    for (auto& channel : state_)
        for (auto& s : channel) s = {};
    analyserState_.fill({});
    power_.fill(0.0f);
    for (int j = 0; j < kAnalyserBands; ++j) valueList[specParam_[j]] = kSpecFloor;
    for (Band& band : bands_) {
        band.freq = valueList[band.freqParam];
        band.gain = valueList[band.gainParam];
        band.q = band.qParam >= 0 ? valueList[band.qParam] : 1.0f;
        designBand(band);
    }
}

// The same jump to the controls as in clear, but the code here keeps the filter states, the
// analyser and its meters.
void SpectrumEQ::settle() noexcept {
    Native::settle();
    for (Band& band : bands_) {
        band.freq = valueList[band.freqParam];
        band.gain = valueList[band.gainParam];
        band.q = band.qParam >= 0 ? valueList[band.qParam] : 1.0f;
        designBand(band);
    }
}

}  // namespace zul::modules

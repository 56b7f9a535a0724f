/*
 * Runs up to eight filter sections in series, with the set of bands, knobs and presets chosen once
 * in the constructor. For each chunk, run() first resolves every band's shape, frequency, gain and
 * Q, redesigns the sections whose inputs changed, and marks the bands that have an effect. The
 * audio then passes the marked bands in order, through a vector routine for two channels or a
 * plain loop otherwise. Filter memory lasts from chunk to chunk until clear() resets it and forces
 * new designs.
 */
#include "core/modules/tone/band_eq.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "core/engine/block_math.h"

namespace zul::modules {

namespace {

// Marks a design as out of date: no shape number has this bit pattern, so the first slot of the
// cache alone is enough to force a redesign.
constexpr float kStale = std::numeric_limits<float>::quiet_NaN();

// Items of "TYPE", in list order, as section shapes.
constexpr BT kTypeShapes[7] = {BT::Peak, BT::LowShelf, BT::HighShelf, BT::HighPass, BT::LowPass, BT::Notch, BT::BandPass};

// Compares patterns, not values: 0.0 and -0.0 count as different, which costs one needless
// redesign and nothing more.
bool sameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

using zul::block::Float4;
using zul::block::splat;

// N sections in series on two channels, a frame at a time: the channels in
// lanes 0 and 1 of a vector, each lane with the operations of Tdf2, so the
// results are bit for bit those of running each section over the block in
// turn; the sections' feedback loops overlap instead of following each other.
template <int N>
void cascade2(const Co* const* co, Tdf2* const* left, Tdf2* const* right, const float* inL, const float* inR,
              float* outL, float* outR, unsigned frames) {
    // Coefficients and state are copied to locals for the whole block; the state has to be written
    // back after the loop, or the next chunk would start from old memory.
    Float4 b0[N], b1[N], b2[N], a1[N], a2[N], s1[N], s2[N];
    for (int k = 0; k < N; ++k) {
        b0[k] = splat(co[k]->b0);
        b1[k] = splat(co[k]->b1);
        b2[k] = splat(co[k]->b2);
        a1[k] = splat(co[k]->a1);
        a2[k] = splat(co[k]->a2);
        s1[k] = Float4{left[k]->s1, right[k]->s1, 0.0f, 0.0f};
        s2[k] = Float4{left[k]->s2, right[k]->s2, 0.0f, 0.0f};
    }
    for (unsigned i = 0; i < frames; ++i) {
        Float4 x = {inL[i], inR[i], 0.0f, 0.0f};
        for (int k = 0; k < N; ++k) {
            const Float4 y = b0[k] * x + s1[k];
            // The order matters: y needs the old s1, and the new s1 needs the old s2, so s2 is
            // replaced last.
            s1[k] = b1[k] * x - a1[k] * y + s2[k];
            s2[k] = b2[k] * x - a2[k] * y;
            x = y;
        }
        // Both inputs of this frame were read before either output is written, so the outputs may
        // be the input buffers.
        outL[i] = x[0];
        outR[i] = x[1];
    }
    for (int k = 0; k < N; ++k) {
        left[k]->s1 = s1[k][0];
        left[k]->s2 = s2[k][0];
        right[k]->s1 = s1[k][1];
        right[k]->s2 = s2[k][1];
    }
}

}  // namespace

// bands_ has kMaxBands = 8 slots and the Graphic kind fills all of them, so a kind with more bands
// needs a larger kMaxBands.
void EQ::addBand(const Band& band) { bands_[bandCount_++] = band; }

EQ::EQ(Kind kind) : kind_(kind) {
    const auto hz = Unit::Hertz;
    const auto dB = Unit::Decibels;
    switch (kind) {
        case Kind::OneBand: {
            Band b{BT::Peak, -1, -1, -1, -1, 1000.0f, 0.8f};
            // The items must stay in the order of kTypeShapes, since run() uses the list value as
            // an index there: "Low Cut" is item 3 and gives BT::HighPass.
            b.shapeParam = addList("TYPE", {"Bell", "Low Shelf", "High Shelf", "Low Cut", "High Cut", "Notch", "Band Pass"}, 0);
            b.freqParam = addKnob("FREQ", 20.0f, 20000.0f, 1000.0f, hz);
            b.gainParam = addKnob("GAIN", -18.0f, 18.0f, 0.0f, dB);
            b.qParam = addKnob("Q", 0.2f, 12.0f, 0.9f, Unit::Generic);
            addBand(b);
            break;
        }
        // Only the mid band gets a Q knob; the shelves have qParam -1 and keep the fixed 0.7.
        case Kind::ThreeBand: {
            Band low{BT::LowShelf, -1, -1, -1, -1, 100.0f, 0.7f};
            low.freqParam = addKnob("LOW FREQ", 30.0f, 500.0f, 100.0f, hz);
            low.gainParam = addKnob("LOW", -18.0f, 18.0f, 0.0f, dB);
            Band mid{BT::Peak, -1, -1, -1, -1, 1000.0f, 0.8f};
            mid.freqParam = addKnob("MID FREQ", 200.0f, 8000.0f, 1000.0f, hz);
            mid.gainParam = addKnob("MID", -18.0f, 18.0f, 0.0f, dB);
            mid.qParam = addKnob("MID Q", 0.3f, 6.0f, 0.8f, Unit::Generic);
            Band high{BT::HighShelf, -1, -1, -1, -1, 8000.0f, 0.7f};
            high.freqParam = addKnob("HIGH FREQ", 2000.0f, 18000.0f, 8000.0f, hz);
            high.gainParam = addKnob("HIGH", -18.0f, 18.0f, 0.0f, dB);
            addBand(low);
            addBand(mid);
            addBand(high);
            break;
        }
        case Kind::FiveBand: {
            struct Row { const char* freqName; float lo, hi, def; const char* gainName; BT shape; float q; };
            static const Row rows[5] = {
                {"LOW FREQ", 30, 300, 80, "LOW", BT::LowShelf, 0.7f},
                {"LOW-MID FREQ", 100, 1000, 250, "LOW-MID", BT::Peak, 0.9f},
                {"MID FREQ", 400, 4000, 1200, "MID", BT::Peak, 0.9f},
                {"HI-MID FREQ", 1500, 10000, 4000, "HI-MID", BT::Peak, 0.9f},
                {"HIGH FREQ", 5000, 18000, 10000, "HIGH", BT::HighShelf, 0.9f},
            };
            for (const Row& r : rows) {
                Band b{r.shape, -1, -1, -1, -1, r.def, r.q};
                b.freqParam = addKnob(r.freqName, r.lo, r.hi, r.def, hz);
                b.gainParam = addKnob(r.gainName, -18.0f, 18.0f, 0.0f, dB);
                addBand(b);
            }
            // One knob for all five bands: none has its own Q parameter, and run() takes sharedQ_
            // ahead of a band's fixed Q.
            sharedQ_ = addKnob("Q", 0.3f, 6.0f, 0.9f, Unit::Generic);
            break;
        }
        case Kind::Graphic: {
            static const char* const nm[8] = {"60", "150", "400", "1K", "2.4K", "5K", "10K", "16K"};
            static const float hzOf[8] = {60, 150, 400, 1000, 2400, 5000, 10000, 16000};
            for (int i = 0; i < 8; ++i) {
                const BT shape = i == 0 ? BT::LowShelf : i == 7 ? BT::HighShelf : BT::Peak;
                Band b{shape, -1, -1, -1, -1, hzOf[i], 1.1f};
                // Only the gain is a control here; with freqParam at -1, run() takes the frequency
                // from hzOf.
                b.gainParam = addKnob(nm[i], -12.0f, 12.0f, 0.0f, dB);
                addBand(b);
            }
            break;
        }
        case Kind::Tilt:
            tilt_ = addKnob("TILT", -12.0f, 12.0f, 0.0f, dB);
            center_ = addKnob("CENTER", 300.0f, 3000.0f, 900.0f, hz);
            // These bands carry no parameter indices. run() fills in their frequency from CENTER
            // and their gain from TILT, so only the shape and the Q of 0.5 are used from here.
            addBand(Band{BT::LowShelf, -1, -1, -1, -1, 900.0f, 0.5f});
            addBand(Band{BT::HighShelf, -1, -1, -1, -1, 900.0f, 0.5f});
            break;
    }
    // Added after the band controls, so preset values line up with those first; the presets below
    // stop short of it and give no OUTPUT value.
    outputIndex = addKnob("OUTPUT", -18.0f, 18.0f, 0.0f, dB);
    addLevelMeter();

    switch (kind) {
        case Kind::OneBand:
            preset("Default", {0, 1000, 0, 0.9f});
            preset("Presence", {0, 3500, 4, 1.2f});
            preset("Mud Cut", {0, 300, -5, 1.4f});
            preset("Air", {2, 12000, 5, 0.7f});
            preset("Rumble Cut", {3, 80, 0, 0.7f});
            preset("Hum Notch", {5, 50, 0, 8});
            break;
        case Kind::ThreeBand:
            preset("Default", {100, 0, 1000, 0, 0.8f, 8000, 0});
            preset("Smile", {90, 4, 1000, -2, 0.7f, 9000, 4});
            preset("Warm", {150, 3, 2500, -1, 0.8f, 10000, -2});
            preset("Radio", {300, -10, 1500, 5, 1, 4000, -10});
            break;
        case Kind::FiveBand:
            preset("Default", {80, 0, 250, 0, 1200, 0, 4000, 0, 10000, 0, 0.9f});
            preset("Vocal", {100, -2, 300, -3, 1200, 0, 4000, 3, 12000, 4, 1});
            preset("Kick", {60, 5, 350, -5, 1200, 0, 3500, 4, 10000, 0, 1.2f});
            preset("Guitar", {120, -4, 400, -2, 1500, 2, 3500, 2, 9000, -2, 0.9f});
            break;
        case Kind::Graphic:
            preset("Flat", {0, 0, 0, 0, 0, 0, 0, 0});
            preset("Smile", {5, 3, -1, -2, -1, 2, 4, 5});
            preset("Mid Push", {-2, 0, 2, 4, 3, 1, 0, -1});
            preset("Bright", {0, 0, 0, 0, 1, 3, 4, 5});
            preset("Telephone", {-12, -10, 2, 6, 4, -8, -12, -12});
            break;
        case Kind::Tilt:
            preset("Flat", {0, 900});
            preset("Brighter", {4, 900});
            preset("Darker", {-4, 900});
            preset("Air Lift", {6, 1800});
            break;
    }

    for (auto& d : designed_) d.fill(kStale);
}

void EQ::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    bool active[kMaxBands] = {};
    for (int b = 0; b < bandCount_; ++b) {
        const Band& band = bands_[b];
        float freq = band.freqParam >= 0 ? valueList[band.freqParam] : band.freq;
        float gain = band.gainParam >= 0 ? valueList[band.gainParam] : 0.0f;
        // A band's own Q knob comes first, then the shared one, then the fixed value.
        const float q = band.qParam >= 0 ? valueList[band.qParam] : sharedQ_ >= 0 ? valueList[sharedQ_] : band.q;
        BT shape = band.shape;
        if (band.shapeParam >= 0) {
            // Rounds to the nearest item and holds it within 0..6, so the table is never read out
            // of range: 2.6 selects item 3, the low cut.
            const long item = std::clamp(std::lround(valueList[band.shapeParam]), 0L, 6L);
            shape = kTypeShapes[item];
        }
        // The two shelves meet at CENTER and take half the tilt each with opposite signs: TILT 4
        // gives -2 dB on the low shelf and +2 dB on the high shelf.
        if (kind_ == Kind::Tilt) {
            freq = valueList[center_];
            gain = (b == 0 ? -0.5f : 0.5f) * valueList[tilt_];
        }

        auto& cache = designed_[b];
        const float shapeValue = static_cast<float>(shape);
        // The sample rate is not among the compared inputs, so after a change of rate the designs
        // stay as they were until clear() marks them stale.
        if (!sameBits(cache[0], shapeValue) || !sameBits(cache[1], freq) || !sameBits(cache[2], gain) ||
            !sameBits(cache[3], q)) {
            co_[b] = design(shape, freq, q, gain, sampleRate);
            cache = {shapeValue, freq, gain, q};
        }

        // A fixed-shape band with its gain knob at exactly 0 dB is passed over.
        const bool passedOver = band.shape != BT::HighPass && band.shapeParam < 0 && kind_ != Kind::Tilt &&
                                band.gainParam >= 0 && gain == 0.0f;
        // Bands with a TYPE list stay active at 0 dB, because a cut, notch or band pass shapes the
        // sound without any gain.
        active[b] = !passedOver;
    }

    if (channels == 2) {
        const Co* co[kMaxBands];
        Tdf2* left[kMaxBands];
        Tdf2* right[kMaxBands];
        int n = 0;
        // Packs the active bands together without changing their order. With only LOW and HIGH
        // raised in the three-band kind, n is 2 and the pointers lead to sections 0 and 2.
        for (int b = 0; b < bandCount_; ++b)
            if (active[b]) {
                co[n] = &co_[b];
                left[n] = &state_[0][b];
                right[n] = &state_[1][b];
                ++n;
            }
        // With every band flat the chunk is only copied, and kRuns[n - 1] is never reached with n
        // = 0.
        if (n == 0) {
            for (unsigned c = 0; c < 2; ++c)
                if (out[c] != in[c]) std::copy_n(in[c], frames, out[c]);
            return;
        }
        using Run = void (*)(const Co* const*, Tdf2* const*, Tdf2* const*, const float*, const float*, float*, float*,
                             unsigned);
        // Entry n - 1 handles n sections. The count is a template argument, so the table must hold
        // one entry for each count from 1 to kMaxBands.
        static constexpr Run kRuns[kMaxBands] = {cascade2<1>, cascade2<2>, cascade2<3>, cascade2<4>,
                                                 cascade2<5>, cascade2<6>, cascade2<7>, cascade2<8>};
        kRuns[n - 1](co, left, right, in[0], in[1], out[0], out[1], frames);
        return;
    }

    // Each band filters the whole chunk before the next: the same result as
    // passing every sample through the bands in order.
    for (unsigned c = 0; c < channels; ++c) {
        // Filtering below works in place on the output, so the input has to be there first. state_
        // has rows for two channels, which is the limit for channels.
        if (out[c] != in[c]) std::copy_n(in[c], frames, out[c]);
        for (int b = 0; b < bandCount_; ++b) {
            if (!active[b]) continue;
            Tdf2& st = state_[c][b];
            const Co& co = co_[b];
            for (unsigned i = 0; i < frames; ++i) out[c][i] = st(co, out[c][i]);
        }
    }
}

void EQ::clear() {
    for (auto& channel : state_)
        for (auto& s : channel) s = {};
    // Stale marks make the next run() design each band again, which is how a new sample rate
    // reaches the coefficients.
    for (auto& d : designed_) d.fill(kStale);
}

}  // namespace zul::modules

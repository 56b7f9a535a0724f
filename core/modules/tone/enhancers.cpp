/*
 * Filter sections, a peak envelope and tanh curves are combined here into four small block
 * effects. The constructors register knobs, a meter and presets and keep the knob indices; run
 * reads the current values through those indices, derives its coefficients once per call and then
 * streams the samples. Filter and envelope state lives in the object between calls, which joins
 * one block seamlessly to the next, so blocks and the frames within them must arrive in time
 * order. clear wipes that state when the signal is interrupted. Air runs its recursion in vector
 * lanes, the others go sample by sample.
 */
#include "core/modules/tone/enhancers.h"

#include <algorithm>
#include <cmath>

#include "core/engine/block_tanh.h"
#include "core/engine/dsp/one_pole.h"

namespace zul::modules {

namespace {

// The array length is deduced from the argument. A two-dimensional state has to be passed row by
// row, because its elements would be arrays, which cannot be assigned.
template <class T, std::size_t N>
void zero(T (&states)[N]) {
    std::fill(std::begin(states), std::end(states), T{});
}

}  // namespace

// ---- Air ----

Air::Air() {
    // Preset values are listed in the order of these addKnob calls, so a knob inserted or moved
    // here means editing each preset below; the Default row repeats the knobs' own defaults.
    air_ = addKnob("AIR", 0.0f, 100.0f, 40.0f, Unit::Percent);
    freq_ = addKnob("FREQ", 6000.0f, 20000.0f, 12000.0f, Unit::Hertz);
    silk_ = addKnob("SILK", 0.0f, 100.0f, 30.0f, Unit::Percent);
    outputIndex = addKnob("OUTPUT", -24.0f, 24.0f, 0.0f, Unit::Decibels);
    addLevelMeter();

    preset("Default", {40, 12000, 30, 0});
    preset("Vocal Sheen", {60, 10000, 40, 0});
    preset("Master Air", {30, 16000, 20, 0});
    preset("Sparkle", {80, 8000, 60, -1});
}

namespace {

using block::Float4;

// Four second-order sections in the lanes of one vector, each lane run with
// exactly the operations of Tdf2.
struct Tdf2x4 {
    // b0 to a2 stay fixed during a run; s1 and s2 are the two delay states per lane and have to be
    // loaded before the first sample and stored after the last.
    Float4 b0, b1, b2, a1, a2, s1, s2;

    Float4 operator()(Float4 x) {
        const Float4 y = b0 * x + s1;
        // s1 has to be updated before s2: it needs the s2 of the previous sample, which the next
        // line overwrites.
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }
};

// Lanes {p, p, q, q} of two sections' coefficients.
Tdf2x4 pairOfPairs(const Co& p, const Co& q) {
    // The states start at zero here; Air::run overwrites them with the saved ones.
    return {Float4{p.b0, p.b0, q.b0, q.b0}, Float4{p.b1, p.b1, q.b1, q.b1}, Float4{p.b2, p.b2, q.b2, q.b2},
            Float4{p.a1, p.a1, q.a1, q.a1}, Float4{p.a2, p.a2, q.a2, q.a2}, Float4{}, Float4{}};
}

}  // namespace

// The recursion needs the previous sample's state, so successive frames cannot share a vector.
// Instead the lanes hold two filters for two channels, and only the memoryless tanh stage works on
// four frames at once. Input is read before the same frames are written, so in and out may be the
// same buffers.
void Air::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    if (channels == 0) return;
    const float a = valueList[air_] / 100.0f;
    const float s = valueList[silk_] / 100.0f;
    const float freq = valueList[freq_];
    // AIR 40 gives a 4 dB shelf; with FREQ at 12000 the band for the harmonics starts at 7200 Hz.
    const Co shelf = design(BT::HighShelf, freq, 0.6f, 10.0f * a, sampleRate);
    const Co band = design(BT::HighPass, 0.6f * freq, 0.7f, 0.0f, sampleRate);
    // AIR 40 and SILK 30 give 2 x 0.4 x 0.3 = 0.24. With either knob at zero only the shelf is
    // heard.
    const float amount = 2.0f * a * s;
    // h - tanh(3h)/3: about 3h^3 for small h, odd harmonics of the band;
    // t = tanh(3h).
    const auto withHarmonics = [amount](Float4 y, Float4 h, Float4 t) { return y + amount * (h - t / 3.0f); };
    const auto harmonics = [&](Float4 y, Float4 h) { return withHarmonics(y, h, block::tanh4(3.0f * h)); };

    // Lanes: shelf left, shelf right, band left, band right (mono: the right
    // lanes run on the left input and are not kept).
    const bool stereo = channels >= 2;
    // Copying the states into a local and back at the end keeps the loop off the members. The lane
    // order chosen here has to match the loads below, the shuffles and the final store.
    Tdf2x4 sec = pairOfPairs(shelf, band);
    sec.s1 = Float4{shelf_[0].s1, shelf_[1].s1, band_[0].s1, band_[1].s1};
    sec.s2 = Float4{shelf_[0].s2, shelf_[1].s2, band_[0].s2, band_[1].s2};
    const float* inL = in[0];
    const float* inR = stereo ? in[1] : in[0];
    // Runs the sections over frames i..i+3: y[0], h[0] left, y[1], h[1] right.
    struct Group {
        Float4 y[2], h[2];
    };
    // Captures sec by reference and advances its state by four samples, so calls must follow frame
    // order, without gaps or repeats.
    const auto sections = [&](unsigned i) {
        const Float4 l = block::load4(inL + i);
        const Float4 r = block::load4(inR + i);
        // Interleaves to l0 r0 l1 r1; duplicating one pair then feeds the same frame to the shelf
        // lanes and the band lanes.
        const Float4 lr01 = __builtin_shufflevector(l, r, 0, 4, 1, 5);
        const Float4 lr23 = __builtin_shufflevector(l, r, 2, 6, 3, 7);
        const Float4 y0 = sec(__builtin_shufflevector(lr01, lr01, 0, 1, 0, 1));
        const Float4 y1 = sec(__builtin_shufflevector(lr01, lr01, 2, 3, 2, 3));
        const Float4 y2 = sec(__builtin_shufflevector(lr23, lr23, 0, 1, 0, 1));
        const Float4 y3 = sec(__builtin_shufflevector(lr23, lr23, 2, 3, 2, 3));
        // Back to one vector per section and channel, four frames each.
        const Float4 lo01 = __builtin_shufflevector(y0, y1, 0, 4, 1, 5);
        // The lo vectors hold shelf output as two left frames followed by two right ones, the hi
        // vectors the same for the band. Joining the halves below yields frames 0 to 3 of a single
        // channel.
        const Float4 lo23 = __builtin_shufflevector(y2, y3, 0, 4, 1, 5);
        const Float4 hi01 = __builtin_shufflevector(y0, y1, 2, 6, 3, 7);
        const Float4 hi23 = __builtin_shufflevector(y2, y3, 2, 6, 3, 7);
        return Group{
            {__builtin_shufflevector(lo01, lo23, 0, 1, 4, 5), __builtin_shufflevector(lo01, lo23, 2, 3, 6, 7)},
            {__builtin_shufflevector(hi01, hi23, 0, 1, 4, 5), __builtin_shufflevector(hi01, hi23, 2, 3, 6, 7)}};
    };
    unsigned i = 0;
    // kGroups groups of four frames at a time: the tanh chains of all groups
    // (and channels) in one call, so that they overlap.
    constexpr unsigned kGroups = 2;
    // The three loops share i and shrink the step: 15 frames run as one pass of 8, one of 4 and 3
    // single frames.
    for (; i + 4 * kGroups <= frames; i += 4 * kGroups) {
        Group g[kGroups];
        for (unsigned j = 0; j < kGroups; ++j) g[j] = sections(i + 4 * j);
        if (stereo) {
            Float4 t[2 * kGroups];
            for (unsigned j = 0; j < kGroups; ++j) {
                t[2 * j] = 3.0f * g[j].h[0];
                t[2 * j + 1] = 3.0f * g[j].h[1];
            }
            // t goes in as 3h and comes back as tanh(3h), the form withHarmonics expects.
            block::tanh4xN(t);
            for (unsigned j = 0; j < kGroups; ++j) {
                block::store4(out[0] + i + 4 * j, withHarmonics(g[j].y[0], g[j].h[0], t[2 * j]));
                block::store4(out[1] + i + 4 * j, withHarmonics(g[j].y[1], g[j].h[1], t[2 * j + 1]));
            }
        } else {
            Float4 t[kGroups];
            for (unsigned j = 0; j < kGroups; ++j) t[j] = 3.0f * g[j].h[0];
            block::tanh4xN(t);
            for (unsigned j = 0; j < kGroups; ++j)
                block::store4(out[0] + i + 4 * j, withHarmonics(g[j].y[0], g[j].h[0], t[j]));
        }
    }
    for (; i + 4 <= frames; i += 4) {
        const Group g = sections(i);
        // In mono the second vector is computed from the copied left input and dropped, so out[1]
        // is not touched.
        Float4 t[2] = {3.0f * g.h[0], 3.0f * g.h[1]};
        block::tanh4xN(t);
        block::store4(out[0] + i, withHarmonics(g.y[0], g.h[0], t[0]));
        if (stereo) block::store4(out[1] + i, withHarmonics(g.y[1], g.h[1], t[1]));
    }
    for (; i < frames; ++i) {
        const Float4 y = sec(Float4{inL[i], inR[i], inL[i], inR[i]});
        // The shuffle moves the band outputs from lanes 2 and 3 to lanes 0 and 1, beside the shelf
        // outputs they are added to.
        const Float4 wet = harmonics(y, __builtin_shufflevector(y, y, 2, 3, 2, 3));
        out[0][i] = wet[0];
        if (stereo) out[1][i] = wet[1];
    }
    // Mono stores channel 0 only; the right channel's saved states stay as they were before the
    // call.
    for (unsigned c = 0; c < (stereo ? 2u : 1u); ++c) {
        shelf_[c] = {sec.s1[c], sec.s2[c]};
        band_[c] = {sec.s1[c + 2], sec.s2[c + 2]};
    }
}

void Air::clear() {
    zero(shelf_);
    zero(band_);
}

// ---- Pusher ----

Pusher::Pusher() {
    push_ = addKnob("PUSH", 0.0f, 100.0f, 40.0f, Unit::Percent);
    punch_ = addKnob("PUNCH", 0.0f, 100.0f, 50.0f, Unit::Percent);
    outputIndex = addKnob("OUTPUT", -18.0f, 6.0f, 0.0f, Unit::Decibels);
    addGRMeter();

    preset("Default", {40, 50, 0});
    preset("Loud", {75, 60, 0});
    preset("Gentle", {20, 30, 0});
    preset("Smash", {100, 80, -2});
}

void Pusher::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    const float fs = static_cast<float>(sampleRate);
    const float p = valueList[push_] / 100.0f;
    // PUNCH 0..100 maps to an attack of 2..32 ms. A slower attack lets more of a transient through
    // before the gain drops.
    const float attackMs = std::max(0.01f, 2.0f + 30.0f * valueList[punch_] / 100.0f);
    attack_ = dsp::onePoleCoefficient(attackMs * 0.001f, fs);
    release_ = dsp::onePoleCoefficient(0.12f, fs);
    // PUSH raises three things together: drive up to 4 dB, makeup up to 18 dB and the share of the
    // compressed path. At zero only the tanh curve remains.
    const float drive = std::pow(10.0f, 4.0f * p / 20.0f);
    const float makeupDb = 18.0f * p;

    float minGr = 0.0f;
    for (unsigned i = 0; i < frames; ++i) {
        float d = channels > 0 ? std::abs(in[0][i]) : 0.0f;
        if (channels > 1) d = std::max(d, std::abs(in[1][i]));
        // Rises at the attack rate and falls at the 120 ms release rate, tracking the louder of
        // the two channels, so both get the same gain and the stereo image holds still.
        env_ += (d - env_) * (d > env_ ? attack_ : release_);
        // 5:1 above -30 dBFS, hard knee.
        const float level = 20.0f * std::log10(std::max(1e-9f, env_ + 1e-7f));
        // The factor 0.8 is 1 - 1/5. At -10 dBFS, 20 dB above the threshold, the reduction is 16
        // dB, which leaves 4 dB above it.
        const float over = 0.8f * (level + 30.0f);
        const float gr = over > 0.0f ? -over : 0.0f;
        // With PUSH 40 the makeup is 7.2 dB: a quiet signal gets a parallel gain of about 2.29,
        // one reduced by 16 dB about 0.36.
        const float parallel = std::pow(10.0f, (std::max(gr, -30.0f) + makeupDb) / 20.0f);
        for (unsigned c = 0; c < channels; ++c) {
            const float x = in[c][i];
            // Dividing by the same 0.9 that scales the tanh input keeps unity slope for small
            // signals and bounds the output to about 1.11.
            out[c][i] = std::tanh(0.9f * drive * (x + 0.9f * p * parallel * x)) / 0.9f;
        }
        // The meter shows the deepest reduction of the block, scaled by PUSH because the
        // compressed path is mixed in that proportion.
        minGr = std::min(minGr, gr * p);
    }
    if (grIndex >= 0) valueList[grIndex] = std::clamp(minGr, -30.0f, 0.0f);
}

// The envelope is the only memory; attack_ and release_ are derived again in each run.
void Pusher::clear() { env_ = 0.0f; }

// ---- Boomer ----

Boomer::Boomer() {
    boom_ = addKnob("BOOM", 0.0f, 100.0f, 40.0f, Unit::Percent);
    freq_ = addKnob("FREQ", 30.0f, 150.0f, 60.0f, Unit::Hertz);
    tight_ = addKnob("TIGHT", 0.0f, 100.0f, 40.0f, Unit::Percent);
    outputIndex = addKnob("OUTPUT", -24.0f, 24.0f, 0.0f, Unit::Decibels);
    addLevelMeter();

    preset("Default", {40, 60, 40, 0});
    preset("808 Weight", {70, 50, 30, -2});
    preset("Kick Thump", {55, 70, 70, 0});
    preset("Bass Growl", {60, 90, 50, -1});
}

void Boomer::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    const float b = valueList[boom_] / 100.0f;
    const float f = valueList[freq_];
    const float tight = 18.0f + 30.0f * valueList[tight_] / 100.0f;
    // Entry k runs with st[k], so the order here must match state_. At FREQ 60 the band spans
    // about 30 to 96 Hz and its harmonics are cut above 300 Hz.
    const Co co[5] = {
        design(BT::LowPass, 1.6f * f, 0.7f, 0.0f, sampleRate),
        design(BT::HighPass, 0.5f * f, 0.7f, 0.0f, sampleRate),
        design(BT::LowPass, 5.0f * f, 0.7f, 0.0f, sampleRate),
        design(BT::Peak, f, 0.9f, 9.0f * b, sampleRate),
        design(BT::HighPass, tight, 0.7f, 0.0f, sampleRate),
    };
    const float amount = 1.2f * b;
    for (unsigned c = 0; c < channels; ++c) {
        Tdf2* st = state_[c];
        for (unsigned i = 0; i < frames; ++i) {
            const float x = in[c][i];
            const float band = st[1](co[1], st[0](co[0], x));
            // Slope one for small input, limit 0.25 for large: a band sample of 0.5 becomes about
            // 0.241. Quiet bass therefore passes almost unchanged and louder bass gains harmonics.
            const float harmonics = st[2](co[2], 0.25f * std::tanh(4.0f * band));
            const float bell = st[3](co[3], x);
            // The closing high-pass comes after the sum, so it trims rumble from both the bell and
            // the harmonics.
            out[c][i] = st[4](co[4], bell + amount * harmonics);
        }
    }
}

void Boomer::clear() {
    for (auto& channel : state_) zero(channel);
}

// ---- Focus ----

Focus::Focus() {
    focus_ = addKnob("FOCUS", 0.0f, 100.0f, 40.0f, Unit::Percent);
    presence_ = addKnob("PRESENCE", 1000.0f, 6000.0f, 2800.0f, Unit::Hertz);
    clean_ = addKnob("CLEAN", 0.0f, 100.0f, 40.0f, Unit::Percent);
    outputIndex = addKnob("OUTPUT", -24.0f, 24.0f, 0.0f, Unit::Decibels);
    addLevelMeter();

    preset("Default", {40, 2800, 40, 0});
    preset("Vocal Forward", {65, 3200, 50, 0});
    preset("Guitar Bite", {55, 2200, 30, 0});
    preset("Snare Crack", {60, 4500, 40, 0});
}

void Focus::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    // CLEAN 40 cuts 2.8 dB at 300 Hz and FOCUS 40 lifts 3.2 dB at PRESENCE; st[0] belongs to the
    // cut, st[1] to the bell.
    const Co cut = design(BT::Peak, 300.0f, 1.0f, -7.0f * valueList[clean_] / 100.0f, sampleRate);
    const Co presence = design(BT::Peak, valueList[presence_], 0.8f, 8.0f * valueList[focus_] / 100.0f, sampleRate);
    for (unsigned c = 0; c < channels; ++c) {
        Tdf2* st = state_[c];
        for (unsigned i = 0; i < frames; ++i) out[c][i] = st[1](presence, st[0](cut, in[c][i]));
    }
}

void Focus::clear() {
    for (auto& channel : state_) zero(channel);
}

}  // namespace zul::modules

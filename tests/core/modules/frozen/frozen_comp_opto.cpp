#include "frozen/frozen_comp_opto.h"

#include "frozen/frozen_comp_opto_pair.h"

#include "core/engine/cpu_features.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace zul::modules::frozen::comp_opto {
namespace dsp {

namespace {

constexpr float kDMax = 16.0f;
constexpr float kBias = 0.15f;
constexpr float kNorm = 1.0201629f;
constexpr float kMakeupFactor = 1.034f;
constexpr float kMaxLight = 10000.0f;
// Frames per pass (at most kChunk). The first pass's cell loop and the last
// pass's paired path run with nothing beside them; short passes keep those
// short. The split does not change any value.
constexpr int kPass = 16;
static_assert(kPass <= dyn::kChunk);

// x > y ? a : b without a branch (the compiler otherwise branches, and on a
// noisy signal these comparisons at the end of the cell's feedback chain go
// either way: every miss throws away the work running beside the chain).
template <bool Avx>
__attribute__((always_inline)) inline float pickAbove(float x, float y, float a, float b) {
    float m;
    if constexpr (Avx) {
        asm("vcmpltss %[x], %[y], %[m]\n\tvblendvps %[m], %[a], %[b], %[m]"
            : [m] "=&x"(m)
            : [x] "x"(x), [y] "x"(y), [a] "x"(a), [b] "x"(b));
    } else {
        float t;
        m = y;
        asm("cmpltss %[x], %[m]\n\tmovaps %[m], %[t]\n\tandps %[a], %[t]\n\tandnps %[b], %[m]\n\torps %[t], %[m]"
            : [m] "+x"(m), [t] "=&x"(t)
            : [x] "x"(x), [a] "x"(a), [b] "x"(b));
    }
    return m;
}

}  // namespace

void OptqorDSP::prepare(float sampleRate) {
    avx2_ = !forceBaseline && zul::cpu::hasAvx2();
    fs_ = sampleRate;
    pair_.design(fs_, {90.0, 40000.0}, {90.0, 30000.0}, true, true);
    for (auto& f : hfLp_) f.design(1800.0, fs_);
    smooth_.design(0.02, fs_);
    qRise_ = dyn::decayCoef(0.004, fs_);
    qFall_ = dyn::decayCoef(0.012, fs_);
    fastRise_ = dyn::stepCoef(0.03, fs_);
    fastFall_ = dyn::stepCoef(0.045, fs_);
    slowRise_ = dyn::stepCoef(0.04, fs_);
    memRise_ = dyn::stepCoef(2.5, fs_);
    memFall_ = dyn::stepCoef(8.0, fs_);
    autoGain_.design(fs_);
    needle_.design(fs_);
    reset();
}

void OptqorDSP::reset() {
    pair_.clear();
    for (auto& f : hfLp_) f.clear();
    q_ = fast_ = slow_ = memory_ = 0.0f;
    g_ = 1.0f;
    autoGain_.clear();
    w0_ = w1_ = avgReductionDb_ = 0.0f;
    needle_.clear();
    smooth_.clear();
}

float OptqorDSP::process(const float* const* in, float* const* out, int channels, int frames, const OptqorParams& p) {
    return avx2_ ? runAvx2(in, out, channels, frames, p) : runBase(in, out, channels, frames, p);
}

__attribute__((flatten)) float OptqorDSP::runBase(const float* const* in, float* const* out, int channels, int frames,
                                                  const OptqorParams& p) {
    return run<false>(in, out, channels, frames, p);
}

// Everything the block calls is inlined here (flatten), so the kit's filters
// and the cell's loops take the AVX2 encodings too.
__attribute__((target("avx2"), flatten)) float OptqorDSP::runAvx2(const float* const* in, float* const* out,
                                                                   int channels, int frames, const OptqorParams& p) {
    return run<true>(in, out, channels, frames, p);
}

template <bool Avx2>
float OptqorDSP::run(const float* const* in, float* const* out, int channels, int frames, const OptqorParams& p) {
    // 0.45 dB of detector drive per step, faded out below 2 (0 disables compression).
    const float e = std::clamp(p.peakReduction, 0.0f, 100.0f);
    const float drive = std::pow(10.0f, 0.45f * e / 20.0f) * std::min(e / 2.0f, 1.0f);
    const float gainDb = std::clamp(p.gainDb, -20.0f, 30.0f);
    const float hf = 3.0f * std::clamp(p.hfEmphasis, 0.0f, 100.0f) / 100.0f;
    const float a = std::clamp(p.analog, 0.0f, 100.0f) / 100.0f;
    const float m = std::clamp(p.mix, 0.0f, 100.0f) / 100.0f;
    const float limit = p.limit >= 0.5f ? 1.0f : 0.0f;
    const float lowDrive = 0.5f * a + 0.12f;
    shape_.set(kDMax, 1.0f, a, kBias, kNorm);  // D = 16·2^(−4a)
    const bool autoOn = p.autoGain >= 0.5f;

    const float target[kSmoothers] = {gainDb, m, limit, drive, hf, lowDrive};
    smooth_.begin(target);
    const int meter = std::clamp(p.meter, 0, 2);
    const float scale = meter == 2 ? dyn::kScale8dB : dyn::kScale18dB;
    if (frames < 1) return needle_.pos;

    const int n = std::clamp(channels, 0, 2);
    const float avgCoef = static_cast<float>(autoGain_.avgCoef);
    const double fs = fs_;

    // Smoothers at rest hold their values for the whole block, and so does
    // the output gain while the makeup rests too.
    const bool steady = smooth_.settled(target);
    const bool fixedOut = steady && autoGain_.resting(autoOn);
    const float fixedOutGain = dyn::dbToGain(smooth_.s[smGainDb].s + std::min(autoGain_.makeup, 30.0f));

    // In passes of up to kPass frames, each stage over the whole pass. The
    // cell's serial loop of the next pass runs inside the paired path's loops
    // of this one, so that their chains overlap.
    struct Pass {
        int start = 0, len = 0;
        alignas(16) float track[kSmoothers][dyn::kChunk] = {};
        alignas(16) float y[2][dyn::kChunk] = {};
        alignas(16) float peak[dyn::kChunk] = {};  // max over channels of |y|
        alignas(16) float inPow[dyn::kChunk] = {};
        alignas(16) float inAmp[dyn::kChunk] = {};  // √inPow, the estimator's gate input
        alignas(16) float w[dyn::kChunk] = {};      // output power weight inPow·cell²
        alignas(16) float wDb[dyn::kChunk] = {};    // the cell's reduction in dB times w
        alignas(16) float cell[dyn::kChunk] = {};
        alignas(16) float outGain[dyn::kChunk] = {};
    };
    Pass passes[2];

    // Smoothers and input stages of a pass, the stages of both channels on
    // vector lanes (a missing channel runs on silence and is dropped); the
    // stages' largest magnitude; the input power for AUTO GAIN.
    const auto begin = [&](Pass& pass, int start) {
        pass.start = start;
        pass.len = std::min(kPass, frames - start);
        smooth_.run(target, pass.len, steady, pass.track);
        if (n < 1) return;
        dyn::StageLanes stages(pair_.in);
        const float* in0 = in[0] + start;
        const float* in1 = n > 1 ? in[1] + start : nullptr;
        for (int i = 0; i < pass.len; ++i) {
            const float x1 = in1 ? in1[i] : 0.0f;
            const dyn::Float4 y = stages.tick(dyn::Float4{in0[i], x1, 0.0f, 0.0f}, pass.track[smLowDrive][i]);
            pass.y[0][i] = y[0];
            pass.y[1][i] = y[1];
        }
        stages.store(pair_.in, n);
        for (int i = 0; i < pass.len; ++i) {
            float p2 = 0.0f;
            for (int c = 0; c < n; ++c) p2 = std::max(p2, in[c][start + i] * in[c][start + i]);
            pass.inPow[i] = p2;
        }
        for (int i = 0; i < pass.len; i += 4) {
            zul::block::store4(pass.inAmp + i, _mm_sqrt_ps(zul::block::load4(pass.inPow + i)));
            dyn::Float4 m = {};
            for (int c = 0; c < n; ++c) m = zul::block::max4(m, zul::block::abs4(zul::block::load4(pass.y[c] + i)));
            zul::block::store4(pass.peak + i, m);
        }
    };
    // The cell's and the AUTO GAIN estimator's states, in locals for the
    // block so that the serial loops keep them in registers.
    float q = q_, fast = fast_, slow = slow_, memory = memory_, gain = g_;
    const float qRise = qRise_, qFall = qFall_, fastRise = fastRise_, fastFall = fastFall_, slowRise = slowRise_,
                memRise = memRise_, memFall = memFall_;
    dyn::OnePole hfLp[2] = {hfLp_[0], hfLp_[1]};
    dyn::AutoGain autoGain = autoGain_;
    float w0 = w0_, w1 = w1_, avgReductionDb = avgReductionDb_;
    // Gain cell on the input stage's output; the detector hears the
    // compressed signal (feedback), with the cell gain of the previous sample.
    // `plain` (a std::bool_constant) is true for a block whose HF emphasis and
    // Limit rest at exactly 0: then v + 0·(v − lp) is v and q² + 0·(q⁷ − q²)
    // is q² for every finite signal, so the long feedback chain skips both
    // terms (same results, a shorter chain); the emphasis low-pass still runs.
    // With `plain` the detector's level max_c |y_c·g| is max_c |y_c| · g:
    // the gain is positive and rounding is monotonic and sign-symmetric, so
    // the product of the pass's peak is the same number, one step shorter.
    const auto cellStep = [&](Pass& pass, int i, auto plain) __attribute__((always_inline)) {
        float level = 0.0f;
        for (int c = 0; c < n; ++c) {
            const float v = pass.y[c][i] * gain;
            pass.y[c][i] = v;
            const float lp = hfLp[c].lp(v);
            if constexpr (!decltype(plain)::value)
                level = std::max(level, std::abs(v + pass.track[smHf][i] * (v - lp)));
        }
        if constexpr (decltype(plain)::value) level = pass.peak[i] * gain;

        // Light: square law (Compress) crossfaded to a seventh power (Limit).
        const float light = pass.track[smDrive][i] * level;
        const float dq = q - light;
        q = dq * (light > q ? qRise : qFall) + light;
        const float qc = std::min(q, 1e4f);  // beyond this the light is capped anyway
        const float q2 = qc * qc;
        float lum;
        if constexpr (decltype(plain)::value) {
            lum = std::min(0.122f * q2, kMaxLight);
        } else {
            const float q7 = q2 * q2 * q2 * qc;
            lum = std::min(0.122f * (q2 + pass.track[smLimit][i] * (q7 - q2)), kMaxLight);
        }

        // Photo-resistor: fast part, history memory, slow part with a release
        // between 0.35 s and 3.55 s depending on the memory.
        // Each follower's step is (target − state) times the rising or the
        // falling coefficient. The fast part and the memory go either way on
        // a noisy signal: both products are formed, then one is picked. The
        // light envelope and the slow part (which rises only on peaks) keep a
        // branch, which measured faster for them.
        const float dFast = lum - fast;
        fast += pickAbove<Avx2>(lum, fast, dFast * fastRise, dFast * fastFall);
        const float memTarget = lum / (1.0f + lum);
        const float dMem = memTarget - memory;
        memory += pickAbove<Avx2>(memTarget, memory, dMem * memRise, dMem * memFall);
        const float dSlow = lum - slow;
        slow += dSlow * (lum > slow ? slowRise : static_cast<float>(1.0 / ((3.2 * double(memory) + 0.35) * fs)));
        gain = 1.0f / (1.0f + 0.65f * fast + 0.35f * slow);
        pass.cell[i] = gain;
    };
    // AUTO GAIN: the cell's reduction averaged with the output power as
    // weight. Returns the makeup in dB.
    // (AutoGain::gate on the gate input precomputed for the pass.)
    const auto autoGainStep = [&](Pass& pass, int i) __attribute__((always_inline)) {
        const float r = pass.inAmp[i];
        autoGain.env = r > autoGain.env ? r : r + (autoGain.env - r) * autoGain.envRelease;
        if (autoGain.env > 0.00316f) {
            w0 += avgCoef * (pass.wDb[i] - w0);
            w1 += avgCoef * (pass.w[i] - w1);
            if (w1 > 1e-12f) avgReductionDb = w0 / w1;
        }
        return autoGain.follow(autoOn ? std::clamp(-kMakeupFactor * avgReductionDb, -40.0f, 40.0f) : 0.0f);
    };

    const auto runPasses = [&](auto plain) {
        Pass* pass = &passes[0];
        begin(*pass, 0);
        for (int i = 0; i < pass->len; ++i) {
            cellStep(*pass, i, plain);
        }
        for (;;) {
            for (int i = 0; i < pass->len; i += 4) {
                const dyn::Float4 g = zul::block::load4(pass->cell + i);
                const dyn::Float4 db = 20.0f * dyn::log10x4(g < 1e-9f ? zul::block::splat(1e-9f) : g);
                const dyn::Float4 w = zul::block::load4(pass->inPow + i) * g * g;
                zul::block::store4(pass->w + i, w);
                zul::block::store4(pass->wDb + i, db * w);
            }
            if (fixedOut) {
                // The estimator steps beside the filters below; its makeup rests.
                dyn::fillPass(pass->outGain, fixedOutGain, pass->len);
            } else {
                for (int i = 0; i < pass->len; ++i)
                    pass->outGain[i] = pass->track[smGainDb][i] + std::min(autoGainStep(*pass, i), 30.0f);
                dyn::dbToGainPass(pass->outGain, pass->len);
            }
            dyn::scalePass(pass->y, pass->outGain, n, pass->len);

            Pass* next = pass->start + pass->len < frames ? &passes[pass == &passes[0] ? 1 : 0] : nullptr;
            // The next pass reads frames this one has not written (in may be out).
            if (next) begin(*next, pass->start + pass->len);
            const int nextLen = next ? next->len : 0;
            int cursor = 0;
            const float* vs[2] = {pass->y[0], pass->y[1]};
            const dyn::PassIo io(in, out, n, pass->start);
            const auto frame = [&](int i, float o0, float o1) __attribute__((always_inline)) {
                if (fixedOut) autoGainStep(*pass, i);
                needle_.step(meter == 0 ? pass->cell[i] : dyn::kVuRectified * dyn::outputPeak(o0, o1) * scale);
                if ((i & 1) && cursor < nextLen) cellStep(*next, cursor++, plain);
            };
            // The cell's serial loop of the next pass runs beside both loops
            // of the paired path, a frame every other step of each.
            const auto up = [&](int i) __attribute__((always_inline)) {
                if (!(i & 1) && cursor < nextLen) cellStep(*next, cursor++, plain);
            };
            if (Avx2 && n > 0)
                dyn::CompPairKernel<OptqorDSP>::process(pair_, vs, io.raw, io.dst, pass->track[smLowDrive],
                                                        pass->track[smMix], shape_, n, pass->len, frame, up);
            else
                pair_.process<true>(vs, io.raw, io.dst, pass->track[smLowDrive], pass->track[smMix], shape_, n,
                                    pass->len, frame, up);
            if (!next) break;
            for (; cursor < next->len; ++cursor) cellStep(*next, cursor, plain);
            pass = next;
        }
    };
    if (steady && smooth_.s[smHf].s == 0.0f && smooth_.s[smLimit].s == 0.0f)
        runPasses(std::true_type{});
    else
        runPasses(std::false_type{});
    q_ = q;
    fast_ = fast;
    slow_ = slow;
    memory_ = memory;
    g_ = gain;
    hfLp_[0] = hfLp[0];
    hfLp_[1] = hfLp[1];
    autoGain_ = autoGain;
    w0_ = w0;
    w1_ = w1;
    avgReductionDb_ = avgReductionDb;
    return needle_.pos;
}

}  // namespace dsp

namespace {

enum Param { kPeakReduction, kGain, kCompressLimit, kHfEmphasis, kAnalog, kMix, kMeter, kVu, kGr, kAutoGain, kMakeup };

constexpr dyn::MeterRest kRests[] = {{kVu, -20.0f}, {kGr, 0.0f}, {kMakeup, 0.0f}};

std::vector<stub::ParamDef> definitions() {
    using namespace ::zul::hosting;
    using dyn::meterChoice;
    return {
        knob("PEAK REDUCTION", 0, 100, 40, unit::kGeneric),
        knob("GAIN", -20, 30, 0, unit::kDecibels),
        choice("COMPRESS / LIMIT", {"Compress", "Limit"}, 0),
        knob("HF EMPHASIS", 0, 100, 0, unit::kPercent),
        knob("ANALOG", 0, 100, 50, unit::kPercent),
        knob("MIX", 0, 100, 100, unit::kPercent),
        meterChoice({"Gain Reduction", "Output +4", "Output +10"}),
        meter("VU", -20, 3, -20),
        meter("GAIN REDUCTION", -30, 0, 0),
        choice("AUTO GAIN", {"Off", "On"}, 1),
        meter("AUTO MAKEUP", 0, 30, 0),
    };
}

std::vector<stub::PresetDef> presets() {
    // PEAK REDUCTION, GAIN, COMPRESS / LIMIT, HF EMPHASIS, ANALOG, MIX, METER, (VU), (GAIN REDUCTION), AUTO GAIN
    return {
        {"Default", {40, 0, 0, 0, 50, 100, 0, 0, 0, 1}},
        {"Smooth Vocal", {50, 4.5f, 0, 25, 50, 100, 0, 0, 0, 0}},
        {"Vocal Limit", {60, 12.5f, 1, 30, 50, 100, 0, 0, 0, 0}},
        {"Bass Leveler", {55, 5.5f, 0, 0, 65, 100, 0, 0, 0, 0}},
        {"Drum Bus Glue", {45, 7, 1, 0, 70, 60, 0, 0, 0, 0}},
        {"Gentle Mix Bus", {25, 1, 0, 0, 40, 100, 1, 0, 0, 0}},
        {"HF Tamer", {45, 4, 0, 100, 40, 100, 0, 0, 0, 0}},
        {"Tube Warmth", {15, 2.5f, 0, 0, 100, 100, 1, 0, 0, 0}},
    };
}

}  // namespace

Optqor::Optqor(stub::ComponentInstanceRecord* instance, const stub::AudioComponentDescription& description)
    : CompressorFrame(instance, description, definitions(), presets(), kGain, kAutoGain, kRests) {}

void Optqor::process(const float* const* in, float* const* out, std::uint32_t channels, std::uint32_t frames) {
    const dsp::OptqorParams p{value(kPeakReduction), value(kGain), value(kCompressLimit), value(kHfEmphasis),
                              value(kAnalog),        value(kMix),  listIndex(kMeter),     value(kAutoGain)};
    core_.process(in, out, count(channels), count(frames), p);
    writeMeter(kVu, core_.vuDb());
    writeMeter(kGr, std::clamp(20.0f * std::log10(std::max(core_.cellGain(), 1e-9f)), -30.0f, 0.0f));
    writeMeter(kMakeup, std::clamp(core_.makeupDb(), 0.0f, 30.0f));
}

}  // namespace zul::modules::frozen::comp_opto

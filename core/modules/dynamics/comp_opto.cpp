#include "core/modules/dynamics/comp_opto.h"

#include "core/modules/dynamics/comp_opto_pair.h"

#include "core/engine/cpu_features.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace zul::modules::comp_opto {
namespace dsp {

namespace {

constexpr float kDMax = 16.0f;
constexpr float kBias = 0.15f;
constexpr float kNorm = 1.0201629f;
constexpr float kMakeupFactor = 1.034f;
constexpr float kMaxLight = 10000.0f;
constexpr float kReleaseOffset = 0.109375f;  // 0.35/3.2, exact in binary
constexpr float kLumRoot = 0.34928498f;       // √0.122, the square law's scale
// Frames per pass (at most kChunk). The first pass's cell loop and the last
// pass's paired path run with nothing beside them, which short passes keep
// short; but every pass starts and drains each half-band chain's loop anew,
// which long passes make rare, and measured the cheaper. The split does not
// change any value.
constexpr int kPass = dyn::kChunk;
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

// a·b + c on four lanes, each rounded once: for the AVX2 build only (an
// FMA instruction, whatever the target of the code around it).
__attribute__((always_inline)) inline dyn::Float4 mulAdd4(dyn::Float4 a, dyn::Float4 b, dyn::Float4 c) {
#if defined(__clang__)
    // As the half-band step does under clang: a fused multiply-add a lane,
    // the same roundings.
    for (int j = 0; j < 4; ++j) c[j] = __builtin_fmaf(a[j], b[j], c[j]);
#else
    asm("vfmadd231ps %[b], %[a], %[c]" : [c] "+x"(c) : [a] "x"(a), [b] "x"(b));
#endif
    return c;
}

// a·b + c rounded once, for the AVX2 build (chosen only where the processor
// has FMA, whose target makes this one instruction where it is inlined).
__attribute__((always_inline)) inline float mulAdd(float a, float b, float c) {
    return __builtin_fmaf(a, b, c);
}

}  // namespace

void OptqorDSP::prepare(float sampleRate) {
    avx2_ = !forceBaseline && zul::cpu::hasAvx2Fma();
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
    divisor_ = 1.0f;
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
// and the cell's loops take the AVX2 encodings too. Multiply-adds are fused
// only where written so (the half-band chains).
__attribute__((target("avx2,fma"), flatten)) float OptqorDSP::runAvx2(const float* const* in, float* const* out,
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
        const auto ticks = [&] {
            for (int i = 0; i < pass.len; ++i) {
                const float x1 = in1 ? in1[i] : 0.0f;
                const dyn::Float4 y = stages.tick(dyn::Float4{in0[i], x1, 0.0f, 0.0f}, pass.track[smLowDrive][i]);
                pass.y[0][i] = y[0];
                pass.y[1][i] = y[1];
            }
        };
        if constexpr (!Avx2) {
            ticks();
        } else if (!steady) {
            ticks();
        } else {
            // StageLanes::tick with its recursions fused: the split low-pass
            // and its state from one difference by multiply-adds, the DC
            // blocker's feedback as a multiply-add, and the low band's
            // division by the drive (the same at every frame of a steady
            // block) as a product by its inverse. The split's and the
            // blocker's chains are each a step shorter and the divider has
            // one division a frame to do, not two (values within rounding).
            const float g = smooth_.s[smLowDrive].s, inverse = 1.0f / g;
            const dyn::Float4 splitGain2 = stages.splitGain * 2.0f;
            for (int i = 0; i < pass.len; ++i) {
                const dyn::Float4 x = {in0[i], in1 ? in1[i] : 0.0f, 0.0f, 0.0f};
                const dyn::Float4 d = x - stages.split;
                const dyn::Float4 lp = mulAdd4(d, stages.splitGain, stages.split);
                stages.split = mulAdd4(d, splitGain2, stages.split);
                const dyn::Float4 u = x - lp + dyn::softClip4(g * lp) * inverse;
                dyn::Float4 y = mulAdd4(stages.dcR, stages.dcY1, u - stages.dcX1);
                stages.dcX1 = u;
                stages.dcY1 = y;
                if (stages.lpOn) {
                    const dyn::Float4 w = (y - stages.lpState) * stages.lpGain;
                    y = stages.lpState + w;
                    stages.lpState = y + w;
                }
                pass.y[0][i] = y[0];
                pass.y[1][i] = y[1];
            }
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
    float q = q_, fast = fast_, slow = slow_, memory = memory_, gain = g_, divisor = divisor_;
    // The slow part's release 1/((3.2·memory + 0.35)·fs), in floats as
    // (1/(3.2·fs))/(memory + 7/64); formed from the memory before each step.
    const float releaseScale = static_cast<float>(1.0 / (3.2 * fs_));
    float release = releaseScale / (memory + kReleaseOffset);
    const float qRise = qRise_, qFall = qFall_, fastRise = fastRise_, fastFall = fastFall_, slowRise = slowRise_,
                memRise = memRise_, memFall = memFall_;
    dyn::OnePole hfLp[2] = {hfLp_[0], hfLp_[1]};
    dyn::AutoGain autoGain = autoGain_;
    float w0 = w0_, w1 = w1_, avgReductionDb = avgReductionDb_;
    // The needle reads the cell gain (METER on gain reduction) or the output.
    // On the cell gain it steps in the cell's loop, where its recursion runs
    // beside the cell's longer one, rather than in the paired path's last
    // loop, where it would be the longest; its steps keep their order.
    dyn::VuNeedle needle = needle_;
    const bool needleOnCell = meter == 0;
    // Gain cell on the input stage's output; the detector hears the
    // compressed signal (feedback), with the cell gain of the previous sample.
    // `plain` (a std::bool_constant) is true for a block whose HF emphasis and
    // Limit rest at exactly 0: then v + 0·(v − lp) is v and q² + 0·(q⁷ − q²)
    // is q² for every finite signal, so the long feedback chain skips both
    // terms (same results, a shorter chain); the emphasis low-pass still runs.
    // With `plain` the detector's level max_c |y_c·g| is max_c |y_c| · g, and
    // the light drive·peak/divisor, where divisor = 1/g: one division on the
    // chain instead of a division and two products (rounding differs from
    // drive·(peak·g) by an ulp or so). The AVX2 build divides inside the
    // envelope's step instead (below).
    // The steps below from the light to the divisor in the AVX2 build with
    // `plain`, multiply-adds fused and the divisor's sum regrouped. The light
    // is dp·g (dp = drive·peak, g = 1/divisor), and the envelope's step
    // (q − light)·c + light is formed as (q·c·divisor + (1 − c)·dp)·g, both
    // candidates of c formed while the division runs, so that from one
    // divisor to the next envelope the chain holds the division and a
    // product (not also a difference and a multiply-add); the rising test
    // light > q is dp > q·divisor. The fast
    // part's step enters it as 0.65·c·(lum − fast) on 1 + 0.65·fast, formed
    // beside the part's own step, so that the path from the light through the
    // envelope, the square law and both parts to the divisor is a
    // multiply-add shorter (the divisor may differ by an ulp or so; no state
    // follows from it but the next light). q is not clamped first: beyond
    // 1e4 the light is capped either way. Over such a block q is held
    // scaled by √0.122 (and so dp), so that the square law is one product.
    const float fastRise65 = 0.65f * fastRise, fastFall65 = 0.65f * fastFall;
    const float qRiseRest = 1.0f - qRise, qFallRest = 1.0f - qFall;
    const auto fusedPlainStep = [&](float dp) __attribute__((always_inline)) {
        const float byRise = mulAdd(q * qRise, divisor, qRiseRest * dp);
        const float byFall = mulAdd(q * qFall, divisor, qFallRest * dp);
        q = pickAbove<true>(dp, q * divisor, byRise, byFall) * gain;
        const float lum = std::min(q * q, kMaxLight);
        const float dFast = lum - fast;
        const float dSlow = lum - slow;
        const float base = mulAdd(0.65f, fast, 1.0f);
        const float withFast = mulAdd(pickAbove<true>(lum, fast, fastRise65, fastFall65), dFast, base);
        fast = mulAdd(dFast, pickAbove<true>(lum, fast, fastRise, fastFall), fast);
        slow = mulAdd(dSlow, lum > slow ? slowRise : release, slow);
        divisor = mulAdd(0.35f, slow, withFast);
        const float memTarget = lum / (1.0f + lum);
        memory = mulAdd(memTarget - memory, pickAbove<true>(memTarget, memory, memRise, memFall), memory);
        release = releaseScale / (memory + kReleaseOffset);
    };
    // In the AVX2 build with `plain`, the two channels' emphasis low-passes
    // step together on vector lanes 0 and 1 (each lane as OnePole::lp; a
    // missing channel's lane runs on silence and is dropped), with no loop
    // over channels in the cell's loop.
    dyn::Float4 hfState = {hfLp[0].s, hfLp[1].s, 0.0f, 0.0f};
    const float hfGain = hfLp[0].g;  // both low-passes share their corner
    const bool plainBlock = steady && smooth_.s[smHf].s == 0.0f && smooth_.s[smLimit].s == 0.0f;
    // √0.122 times the drive, which holds over such a block (steady).
    const float lightScale = kLumRoot * smooth_.s[smDrive].s;
    const auto cellStep = [&](Pass& pass, int i, auto plain) __attribute__((always_inline)) {
        float level = 0.0f;
        if constexpr (Avx2 && decltype(plain)::value) {
            const dyn::Float4 v = dyn::Float4{pass.y[0][i], pass.y[1][i], 0.0f, 0.0f} * gain;
            pass.y[0][i] = v[0];
            pass.y[1][i] = v[1];
            const dyn::Float4 t = (v - hfState) * hfGain;
            hfState = (hfState + t) + t;
        }
        for (int c = 0; c < (Avx2 && decltype(plain)::value ? 0 : n); ++c) {
            const float v = pass.y[c][i] * gain;
            pass.y[c][i] = v;
            const float lp = hfLp[c].lp(v);
            if constexpr (!decltype(plain)::value)
                level = std::max(level, std::abs(v + pass.track[smHf][i] * (v - lp)));
        }
        // Light: square law (Compress) crossfaded to a seventh power (Limit).
        float light;
        if constexpr (decltype(plain)::value)
            light = Avx2 ? lightScale * pass.peak[i] : pass.track[smDrive][i] * pass.peak[i] / divisor;
        else
            light = pass.track[smDrive][i] * level;
        if constexpr (Avx2 && decltype(plain)::value) {
            fusedPlainStep(light);  // √0.122·drive·peak, before the division
        } else {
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
        // between 0.35 s and 3.55 s depending on the memory. The release is
        // formed from the memory before this step: the memory moves by at
        // most 1/(2.5·fs) of its range a sample, so the release differs from
        // the current memory's by a few parts in a million, and its division
        // leaves the chain from one light to the next.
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
        slow += dSlow * (lum > slow ? slowRise : release);
        release = releaseScale / (memory + kReleaseOffset);
        divisor = 1.0f + 0.65f * fast + 0.35f * slow;
        }
        gain = 1.0f / divisor;
        pass.cell[i] = gain;
        if (needleOnCell) needle.step(gain);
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
    // autoGainStep where the makeup rests (AUTO GAIN off): every step leaves
    // the makeup as it is, and nothing reads the average reduction before
    // the block ends, when it is formed from the weights of the last gated
    // step with w1 above 1e-12, held until then (heldW1 stays 0 while there
    // is none). The same states as autoGainStep's.
    float heldW0 = 0.0f, heldW1 = 0.0f;
    const auto restingStep = [&](Pass& pass, int i) __attribute__((always_inline)) {
        const float r = pass.inAmp[i];
        autoGain.env = r > autoGain.env ? r : r + (autoGain.env - r) * autoGain.envRelease;
        if (autoGain.env > 0.00316f) {
            w0 += avgCoef * (pass.wDb[i] - w0);
            w1 += avgCoef * (pass.w[i] - w1);
            heldW0 = pickAbove<Avx2>(w1, 1e-12f, w0, heldW0);
            heldW1 = pickAbove<Avx2>(w1, 1e-12f, w1, heldW1);
        }
    };

    const auto runPasses = [&](auto plain) {
        Pass* pass = &passes[0];
        begin(*pass, 0);
        for (int i = 0; i < pass->len; ++i) {
            cellStep(*pass, i, plain);
        }
        for (;;) {
            // The estimator's weights; in the AVX2 build eight frames at a
            // time (the lanes up to the next multiple of eight are formed too).
            if constexpr (Avx2) {
                for (int i = 0; i < pass->len; i += 8) {
                    dyn::Float8 g, power;
                    std::memcpy(&g, pass->cell + i, sizeof g);
                    std::memcpy(&power, pass->inPow + i, sizeof power);
                    dyn::Float8 db = g < 1e-9f ? dyn::Float8{} + 1e-9f : g;
                    dyn::detail::log10FloatLanes(db);
                    const dyn::Float8 w = power * g * g;
                    const dyn::Float8 wDb = 20.0f * db * w;
                    std::memcpy(pass->w + i, &w, sizeof w);
                    std::memcpy(pass->wDb + i, &wDb, sizeof wDb);
                }
            } else {
                for (int i = 0; i < pass->len; i += 4) {
                    const dyn::Float4 g = zul::block::load4(pass->cell + i);
                    const dyn::Float4 gf = g < 1e-9f ? zul::block::splat(1e-9f) : g;
                    const dyn::Float4 db = 20.0f * dyn::log10x4(gf);
                    const dyn::Float4 w = zul::block::load4(pass->inPow + i) * g * g;
                    zul::block::store4(pass->w + i, w);
                    zul::block::store4(pass->wDb + i, db * w);
                }
            }
            if (fixedOut) {
                // The estimator steps beside the filters below; its makeup rests.
                dyn::fillPass(pass->outGain, fixedOutGain, pass->len);
            } else {
                for (int i = 0; i < pass->len; ++i)
                    pass->outGain[i] = pass->track[smGainDb][i] + std::min(autoGainStep(*pass, i), 30.0f);
                dyn::dbToGainPass<Avx2>(pass->outGain, pass->len);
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
                if (!Avx2 && fixedOut) restingStep(*pass, i);
                if (!needleOnCell) needle.step(dyn::kVuRectified * dyn::outputPeak(o0, o1) * scale);
                if (!Avx2 && (i & 1) && cursor < nextLen) cellStep(*next, cursor++, plain);
            };
            // The cell's serial loop of the next pass runs beside the paired
            // path's loops: in the baseline build a frame every other step of
            // its two loops; in the AVX2 build, whose paired path has a loop
            // for each half-band chain and three for the tail stages, a frame
            // every step of the tail's first loop, whose recursions are short
            // (beside a chain's loop, the cell's chain and the filter's hold
            // each other up; beside the saturation or the last loop, their
            // bodies fill the processor's window with too few frames).
            // There, too, the AVX2 build steps the estimator when its makeup
            // rests: its recursions are independent of the cell's, which is
            // long enough to hide them.
            const auto up = [&](int i) __attribute__((always_inline)) {
                if (Avx2 && fixedOut) restingStep(*pass, i);
                if ((Avx2 || !(i & 1)) && cursor < nextLen) cellStep(*next, cursor++, plain);
            };
            bool kernel = false;
            if constexpr (Avx2) {  // the kernel fuses multiply-adds: AVX2 build only
                if (n > 0) {
                    dyn::CompPairKernel<OptqorDSP>::process(pair_, vs, io.raw, io.dst, pass->track[smLowDrive],
                                                            pass->track[smMix], shape_, n, pass->len, frame, up);
                    kernel = true;
                }
            }
            if (!kernel)
                pair_.process<true>(vs, io.raw, io.dst, pass->track[smLowDrive], pass->track[smMix], shape_, n,
                                    pass->len, frame, up);
            if (!next) break;
            for (; cursor < next->len; ++cursor) cellStep(*next, cursor, plain);
            pass = next;
        }
    };
    if (Avx2 && plainBlock) q *= kLumRoot;
    if (plainBlock)
        runPasses(std::true_type{});
    else
        runPasses(std::false_type{});
    if (heldW1 > 1e-12f) avgReductionDb = heldW0 / heldW1;
    if (Avx2 && plainBlock) {
        q /= kLumRoot;
        for (int c = 0; c < n; ++c) hfLp[c].s = hfState[c];
    }
    q_ = q;
    fast_ = fast;
    slow_ = slow;
    memory_ = memory;
    g_ = gain;
    divisor_ = divisor;
    hfLp_[0] = hfLp[0];
    hfLp_[1] = hfLp[1];
    autoGain_ = autoGain;
    w0_ = w0;
    w1_ = w1;
    avgReductionDb_ = avgReductionDb;
    needle_ = needle;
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

}  // namespace zul::modules::comp_opto

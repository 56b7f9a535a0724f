#include "core/modules/tone/dist_path.h"

#include <emmintrin.h>

#include <cstdint>

#include "core/modules/tone/drive_pro.h"

namespace zul::nat {

void DistPathCo::OnePole::set(float coef) {
    const double keep = 1.0 - static_cast<double>(coef);
    c = _mm_set1_ps(coef);
    a = _mm_set1_ps(static_cast<float>(keep));
    a2 = _mm_set1_ps(static_cast<float>(keep * keep));
    const double k1 = keep, k2 = k1 * keep, k3 = k2 * keep, k4 = k3 * keep;
    k = _mm_setr_ps(static_cast<float>(1.0 - k1), static_cast<float>(1.0 - k2), static_cast<float>(1.0 - k3),
                    static_cast<float>(1.0 - k4));
}

void DistPathCo::set(float preCoef, float limitCoef, float g) {
    pre.set(preCoef);
    limit.set(limitCoef);
    gain = _mm_set1_ps(g);
}

namespace {

inline __m128 laneShift1(__m128 v) { return _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(v), 4)); }
inline __m128 laneShift2(__m128 v) { return _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(v), 8)); }
inline __m128 lastLane(__m128 v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 3, 3)); }

// Four steps of s += c·(in − s) from the state s (in every lane); returns the
// four states after each. Lane j is s + (Σ c·(1 − c)^(j−i)·in_i − k_j·s): the
// sum over the inputs does not depend on s, and the weights of s are kept as
// 1 − (1 − c)^(j+1), so the sum stays exact at low corners.
inline __m128 onePole4(const DistPathCo::OnePole& p, __m128 s, __m128 in) {
    __m128 w = _mm_mul_ps(p.c, in);
    w = _mm_add_ps(w, _mm_mul_ps(p.a, laneShift1(w)));
    w = _mm_add_ps(w, _mm_mul_ps(p.a2, laneShift2(w)));
    return _mm_add_ps(s, _mm_sub_ps(w, _mm_mul_ps(p.k, s)));
}

// TabledLogCosh's series of g(a) = log1p(exp(−2a)) to t⁴ at a = j/32, in
// 32 bytes a row: the terms that t² and its powers scale down kept in float
// (within 4e−12 of the double ones over |t| ≤ 1/64), so the table stays
// within the first-level cache.
struct Row {
    double c0, c1;
    float c2, c3, c4, unused;
};
static_assert(sizeof(Row) == 32);

struct Rows {
    alignas(64) Row row[TabledLogCosh::kRows];

    Rows() {
        for (int j = 0; j < TabledLogCosh::kRows; ++j) {
            double e[6];
            TabledLogCosh::series(j, e);
            row[j] = {e[0], e[1], static_cast<float>(e[2]), static_cast<float>(e[3]), static_cast<float>(e[4]), 0.0f};
        }
    }
};

const Rows kRows;

// The rows nearest four magnitudes a (19 and past: the last; NaN too) and
// the steps t from them, exact in float.
struct Nearest {
    explicit Nearest(__m128 a) {
        const __m128 grid = _mm_mul_ps(_mm_min_ps(a, _mm_set1_ps(19.0f)), _mm_set1_ps(32.0f));
        const __m128i index = _mm_cvttps_epi32(_mm_add_ps(grid, _mm_set1_ps(0.5f)));
        t = _mm_mul_ps(_mm_sub_ps(grid, _mm_cvtepi32_ps(index)), _mm_set1_ps(1.0f / 32.0f));
        _mm_store_si128(reinterpret_cast<__m128i*>(offset), _mm_slli_epi32(index, 5));
    }
    const Row* row(int j) const {
        return reinterpret_cast<const Row*>(reinterpret_cast<const char*>(kRows.row) + offset[j]);
    }

    __m128 t;
    alignas(16) std::int32_t offset[4];  // in bytes
};

// tanh of four lanes as 1 + g'(|x|), g' by the series of the rows to t³
// (within 2e−8), in float.
inline __m128 tanh4(__m128 x) {
    const __m128 sign = _mm_set1_ps(-0.0f);
    const Nearest at(_mm_andnot_ps(sign, x));
    const Row *r0 = at.row(0), *r1 = at.row(1), *r2 = at.row(2), *r3 = at.row(3);
    const __m128 c1 = _mm_movelh_ps(_mm_cvtpd_ps(_mm_unpackhi_pd(_mm_load_pd(&r0->c0), _mm_load_pd(&r1->c0))),
                                    _mm_cvtpd_ps(_mm_unpackhi_pd(_mm_load_pd(&r2->c0), _mm_load_pd(&r3->c0))));
    __m128 c2 = _mm_load_ps(&r0->c2), c3 = _mm_load_ps(&r1->c2), c4 = _mm_load_ps(&r2->c2), unused = _mm_load_ps(&r3->c2);
    _MM_TRANSPOSE4_PS(c2, c3, c4, unused);
    const __m128 t = at.t;
    __m128 p = _mm_mul_ps(_mm_set1_ps(4.0f), c4);
    p = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(3.0f), c3), _mm_mul_ps(t, p));
    p = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(2.0f), c2), _mm_mul_ps(t, p));
    const __m128 y = _mm_add_ps(_mm_add_ps(_mm_set1_ps(1.0f), c1), _mm_mul_ps(t, p));
    return _mm_or_ps(y, _mm_and_ps(sign, x));
}

// F(x) = |x| + g(|x|) of four lanes, g by the series of the nearest rows:
// c0 + t·c1 in double, t²·(c2 + t·(c3 + t·c4)) (under 1.3e−4) in float.
// Past 19 the last row with t = 0 adds g(19) < 4e−17, under half an ulp of
// |x|, so F is |x| there.
inline void stageF(__m128 a, __m128d& f01, __m128d& f23) {
    const Nearest at(a);
    const Row *r0 = at.row(0), *r1 = at.row(1), *r2 = at.row(2), *r3 = at.row(3);
    __m128 c2 = _mm_load_ps(&r0->c2), c3 = _mm_load_ps(&r1->c2), c4 = _mm_load_ps(&r2->c2), unused = _mm_load_ps(&r3->c2);
    _MM_TRANSPOSE4_PS(c2, c3, c4, unused);
    const __m128 t = at.t;
    __m128 high = _mm_add_ps(c3, _mm_mul_ps(t, c4));
    high = _mm_mul_ps(_mm_mul_ps(t, t), _mm_add_ps(c2, _mm_mul_ps(t, high)));
    const auto pair = [](const Row* p, const Row* q, __m128d tp, __m128d highp, __m128d ap) {
        const __m128d low0 = _mm_load_pd(&p->c0), low1 = _mm_load_pd(&q->c0);
        const __m128d l = _mm_add_pd(_mm_mul_pd(tp, _mm_unpackhi_pd(low0, low1)), highp);
        return _mm_add_pd(ap, _mm_add_pd(_mm_unpacklo_pd(low0, low1), l));
    };
    f01 = pair(r0, r1, _mm_cvtps_pd(t), _mm_cvtps_pd(high), _mm_cvtps_pd(a));
    f23 = pair(r2, r3, _mm_cvtps_pd(_mm_movehl_ps(t, t)), _mm_cvtps_pd(_mm_movehl_ps(high, high)),
               _mm_cvtps_pd(_mm_movehl_ps(a, a)));
}

// One stage over four consecutive inputs.
[[gnu::always_inline]] inline __m128 stageStep(DistPath::Stage& st, __m128 x) {
    const __m128 sign = _mm_set1_ps(-0.0f);
    const __m128 a = _mm_andnot_ps(sign, x);
    __m128d f01, f23;
    if (_mm_movemask_ps(_mm_cmplt_ps(a, _mm_set1_ps(19.0f))) == 0) {
        // All saturated: F is |x| (what the series gives there).
        f01 = _mm_cvtps_pd(a);
        f23 = _mm_cvtps_pd(_mm_movehl_ps(a, a));
    } else {
        stageF(a, f01, f23);
    }
    // F(x_j) − F(x_{j−1}), in double, then rounded.
    const __m128d d01 = _mm_sub_pd(f01, _mm_shuffle_pd(_mm_set_sd(st.previousF), f01, 0));
    const __m128d d23 = _mm_sub_pd(f23, _mm_shuffle_pd(f01, f23, 1));
    st.previousF = _mm_cvtsd_f64(_mm_unpackhi_pd(f23, f23));
    const __m128 df = _mm_movelh_ps(_mm_cvtpd_ps(d01), _mm_cvtpd_ps(d23));
    // x_{j−1}: the previous input, then lanes 0..2.
    const __m128 before = _mm_move_ss(_mm_shuffle_ps(x, x, _MM_SHUFFLE(2, 1, 0, 3)), _mm_set_ss(st.previousX));
    st.previousX = _mm_cvtss_f32(lastLane(x));
    const __m128 dx = _mm_sub_ps(x, before);
    __m128 y = _mm_div_ps(df, dx);
    const __m128 near = _mm_cmplt_ps(_mm_andnot_ps(sign, dx), _mm_set1_ps(1e-5f));
    if (_mm_movemask_ps(near) != 0) {
        const __m128 mid = _mm_mul_ps(_mm_add_ps(x, before), _mm_set1_ps(0.5f));
        y = _mm_or_ps(_mm_and_ps(near, tanh4(mid)), _mm_andnot_ps(near, y));
    }
    return y;
}

}  // namespace

void DistPath::run(const DistPathCo& co, float* v, int n) {
    // The filters over the whole block, then each stage over it: the stages'
    // steps depend on each other only through the last input and its F, so
    // the steps of a pass overlap.
    __m128 p = _mm_set1_ps(pre), l = _mm_set1_ps(limit);
    for (int j = 0; j + 4 <= n; j += 4) {
        const __m128 in = _mm_loadu_ps(v + j);
        p = onePole4(co.pre, p, in);
        // 0.85·(in − pre) + 0.15·in, amplified, band-limited, a quarter of it into the first stage.
        const __m128 e = _mm_mul_ps(_mm_sub_ps(in, _mm_mul_ps(_mm_set1_ps(0.85f), p)), co.gain);
        l = onePole4(co.limit, l, e);
        _mm_storeu_ps(v + j, _mm_mul_ps(l, _mm_set1_ps(0.25f)));
        p = lastLane(p);
        l = lastLane(l);
    }
    pre = _mm_cvtss_f32(p);
    limit = _mm_cvtss_f32(l);
    constexpr float k = 0.55f;  // the second stage's clip level
    Stage s = stage1;
    for (int j = 0; j + 4 <= n; j += 4) _mm_storeu_ps(v + j, _mm_mul_ps(stageStep(s, _mm_loadu_ps(v + j)), _mm_set1_ps(4.0f / k)));
    stage1 = s;
    s = stage2;
    for (int j = 0; j + 4 <= n; j += 4) _mm_storeu_ps(v + j, _mm_mul_ps(stageStep(s, _mm_loadu_ps(v + j)), _mm_set1_ps(1.6f * k)));
    stage2 = s;
}

}  // namespace zul::nat

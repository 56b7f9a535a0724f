#include "core/modules/tone/dist_path.h"

#include <emmintrin.h>

#include <cmath>
#include <cstdint>

#include "core/modules/tone/drive_pro.h"

namespace zul::modules {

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

// g(a) = log1p(exp(−2a)) and tanh a at a = j/32 (j up to 608, a = 19) by
// their series to t³, four floats a row: between rows (|t| ≤ 1/64) within
// 3e−8 and 2e−8 plus float rounding. Past 19 (the last row) g is 0 and tanh
// 1, as they are there in float. Filled once, by the first DistPath::loadTables
// (a module's prepare), not when the library loads: a host loading it for a
// chain without the Dist model pays nothing for them.
struct Rows {
    alignas(64) float g[TabledLogCosh::kRows][4];     // g^(k)(a) / k!
    float gLow[TabledLogCosh::kRows];                 // g(a) − g[j][0], the rest of the value
    alignas(64) float tanh[TabledLogCosh::kRows][4];  // tanh^(k)(a) / k!

    void fill() {
        constexpr int last = TabledLogCosh::kRows - 1;
        for (int j = 0; j < last; ++j) {
            double e[6];
            TabledLogCosh::series(j, e);
            for (int k = 0; k < 4; ++k) g[j][k] = static_cast<float>(e[k]);
            gLow[j] = static_cast<float>(e[0] - static_cast<double>(g[j][0]));
            // With d = 1 − tanh²: tanh' = d, tanh'' = −2 tanh·d, tanh''' = −2d·(1 − 3 tanh²).
            const long double t = std::tanh(j / 32.0L), d = 1.0L - t * t;
            const long double terms[4] = {t, d, -t * d, -d * (1.0L - 3.0L * t * t) / 3.0L};
            for (int k = 0; k < 4; ++k) tanh[j][k] = static_cast<float>(terms[k]);
        }
        for (int k = 0; k < 4; ++k) g[last][k] = tanh[last][k] = 0.0f;
        gLow[last] = 0.0f;
        tanh[last][0] = 1.0f;
    }
};

Rows kRows;

// The rows nearest four magnitudes a (19 and past: the last; NaN too) and
// the steps t from them, exact in float.
struct Nearest {
    explicit Nearest(__m128 a) {
        const __m128 grid = _mm_mul_ps(_mm_min_ps(a, _mm_set1_ps(19.0f)), _mm_set1_ps(32.0f));
        const __m128i index = _mm_cvttps_epi32(_mm_add_ps(grid, _mm_set1_ps(0.5f)));
        t = _mm_mul_ps(_mm_sub_ps(grid, _mm_cvtepi32_ps(index)), _mm_set1_ps(1.0f / 32.0f));
        _mm_store_si128(reinterpret_cast<__m128i*>(row), index);
    }
    // The four rows' columns k = 0..3, one lane a row.
    void columns(const float (*table)[4], __m128& c0, __m128& c1, __m128& c2, __m128& c3) const {
        c0 = _mm_load_ps(table[row[0]]);
        c1 = _mm_load_ps(table[row[1]]);
        c2 = _mm_load_ps(table[row[2]]);
        c3 = _mm_load_ps(table[row[3]]);
        _MM_TRANSPOSE4_PS(c0, c1, c2, c3);
    }

    __m128 t;
    alignas(16) std::int32_t row[4];
};

// tanh of four magnitudes by the table's series.
inline __m128 tanhSeries(__m128 a) {
    const Nearest at(a);
    __m128 c0, c1, c2, c3;
    at.columns(kRows.tanh, c0, c1, c2, c3);
    const __m128 t = at.t;
    return _mm_add_ps(c0, _mm_mul_ps(t, _mm_add_ps(c1, _mm_mul_ps(t, _mm_add_ps(c2, _mm_mul_ps(t, c3))))));
}

// g of four magnitudes as the row's value rounded to float (high) and the
// rest with the series' terms in t (low, under 1/64): the differences of the
// two parts between neighbours are nearly exact, so their sum keeps g's
// differences within some 1e−9.
inline void gSeries(__m128 a, __m128& high, __m128& low) {
    const Nearest at(a);
    __m128 c1, c2, c3;
    at.columns(kRows.g, high, c1, c2, c3);
    const __m128 rest = _mm_setr_ps(kRows.gLow[at.row[0]], kRows.gLow[at.row[1]], kRows.gLow[at.row[2]],
                                    kRows.gLow[at.row[3]]);
    const __m128 t = at.t;
    low = _mm_add_ps(rest, _mm_mul_ps(t, _mm_add_ps(c1, _mm_mul_ps(t, _mm_add_ps(c2, _mm_mul_ps(t, c3))))));
}

// Steps under this take the series at the midpoint instead of the quotient.
constexpr float kNear = 1.0f / 128.0f;

// One stage over four consecutive inputs: with a = |x| and F = a + g(a),
// (F(x) − F(x_prev)) / (x − x_prev), the differences of a and of g's two
// parts formed on their own, so that only some 1e−9 of error is divided by
// the step, of at least 1/128. A shorter step takes tanh m − tanh m·(1 −
// tanh² m)·h²/3 (the series of the quotient at the midpoint m, h half the
// step, within 1e−11 plus tanh's 3e−8).
[[gnu::always_inline]] inline __m128 stageStep(DistPath::Stage& st, __m128 x) {
    const __m128 sign = _mm_set1_ps(-0.0f);
    const __m128 a = _mm_andnot_ps(sign, x);
    // All saturated: g is 0 there.
    __m128 high = _mm_setzero_ps(), low = _mm_setzero_ps();
    if (_mm_movemask_ps(_mm_cmplt_ps(a, _mm_set1_ps(19.0f))) != 0) gSeries(a, high, low);
    // The values before each lane's: the previous call's last, then lanes 0..2.
    const auto before = [](__m128 v, float& previous) {
        const __m128 b = _mm_move_ss(_mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 1, 0, 3)), _mm_set_ss(previous));
        previous = _mm_cvtss_f32(lastLane(v));
        return b;
    };
    const __m128 xb = before(x, st.previousX), highB = before(high, st.previousHigh),
                 lowB = before(low, st.previousLow);
    const __m128 dx = _mm_sub_ps(x, xb);
    const __m128 dg = _mm_add_ps(_mm_sub_ps(high, highB), _mm_sub_ps(low, lowB));
    const __m128 df = _mm_add_ps(_mm_sub_ps(a, _mm_andnot_ps(sign, xb)), dg);
    __m128 y = _mm_div_ps(df, dx);
    const __m128 near = _mm_cmplt_ps(_mm_andnot_ps(sign, dx), _mm_set1_ps(kNear));
    if (_mm_movemask_ps(near) != 0) {
        const __m128 m = _mm_mul_ps(_mm_add_ps(x, xb), _mm_set1_ps(0.5f));
        const __m128 h = _mm_mul_ps(dx, _mm_set1_ps(0.5f));
        const __m128 t = _mm_or_ps(tanhSeries(_mm_andnot_ps(sign, m)), _mm_and_ps(sign, m));
        const __m128 curve = _mm_mul_ps(_mm_mul_ps(t, _mm_sub_ps(_mm_set1_ps(1.0f), _mm_mul_ps(t, t))),
                                        _mm_mul_ps(_mm_mul_ps(h, h), _mm_set1_ps(1.0f / 3.0f)));
        y = _mm_or_ps(_mm_and_ps(near, _mm_sub_ps(t, curve)), _mm_andnot_ps(near, y));
    }
    return y;
}

}  // namespace

void DistPath::loadTables() {
    static const bool filled = (kRows.fill(), true);
    (void)filled;
}

void DistPath::run(const DistPathCo& co, float* v, int n) {
    loadTables();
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

}  // namespace zul::modules

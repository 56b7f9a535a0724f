#pragma once
// The distortion pedal's path at eight times the rate, one channel at a time,
// four samples at a time in the lanes of SSE registers: a one-pole low-pass
// whose residue (with 15 % of the input) is amplified, a one-pole band limit,
// then two anti-derivative anti-aliased tanh stages, the first at a quarter
// of the band-limited signal, the second at 4/0.55 times the first's output,
// and 0.88 times the second's output out.
//
// The one-poles are solved over four samples at once (each lane's sum of the
// weighted inputs, then the state carried in), so only one multiply and two
// adds per four samples wait on the sample before. Each stage's mean of tanh
// over a step is (F(x) − F(x_prev)) / (x − x_prev) with F(x) = |x| + g(|x|)
// (log cosh x up to the constant ln 2, which the difference drops) in float,
// the differences of |x| and of g formed apart, g from a table's series in
// two parts whose differences stay nearly exact; a step under 1/128 takes
// the series of the quotient at its midpoint instead.
#include <emmintrin.h>

#include <numbers>

namespace zul::modules {

// The coefficients of both channels' paths for one block.
struct DistPathCo {
    // The one-poles' coefficients (s += c·(in − s)) and the gain before the
    // band limit.
    void set(float preCoef, float limitCoef, float gain);

    struct OnePole {
        void set(float c);
        __m128 c, a, a2;  // c and 1 − c, (1 − c)² in every lane
        __m128 k;         // lane j: 1 − (1 − c)^(j+1), the share of the state left behind after j + 1 samples
    };
    OnePole pre, limit;
    __m128 gain;
};

class DistPath {
public:
    // n high-rate samples (a multiple of 4) in place.
    // Runs load the tables first; an owner calls this while preparing, so
    // that the render thread only ever finds them loaded.
    void run(const DistPathCo& co, float* v, int n);
    // Fills the stages' tables once per process (thread-safe; later calls
    // cost one check).
    static void loadTables();
    void clear() { *this = DistPath{}; }

    struct Stage {
        float previousX = 0.0f;
        // g(|previousX|) = ln 2 as the two parts the table gives.
        float previousHigh = std::numbers::ln2_v<float>;
        float previousLow = static_cast<float>(std::numbers::ln2 - static_cast<double>(std::numbers::ln2_v<float>));
    };

    float pre = 0.0f;    // one-pole low-pass whose residue feeds the stage
    float limit = 0.0f;  // one-pole band limit
    Stage stage1, stage2;
};

}  // namespace zul::modules

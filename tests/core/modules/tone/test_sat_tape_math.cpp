#include <gtest/gtest.h>

#include <cmath>

#include "core/modules/tone/sat_tape_math.h"

namespace {

namespace lanes = zul::modules::sat_tape::dsp::lanes;

// Both lanes of f at a and b.
template <class F>
void both(F f, double a, double b, double& fa, double& fb) {
    alignas(16) double out[2];
    _mm_store_pd(out, f(_mm_setr_pd(a, b)));
    fa = out[0];
    fb = out[1];
}

// Each function against the C library over its range, in both lanes (the
// second lane runs the sweep backwards, so the lanes see different values).
TEST(TapeMath, LaneFunctionsFollowTheLibrary) {
    struct Case {
        const char* name;
        __m128d (*lane)(__m128d);
        double (*reference)(double);
        double from, to;
        bool logarithmic;  // sweep from..to by ratio
        double bound;      // relative, or absolute where |reference| < 1
    };
    const Case cases[] = {
        {"exp", [](__m128d x) { return lanes::exp(x); }, [](double x) { return std::exp(x); }, -700.0, 700.0, false,
         1e-14},
        {"log", [](__m128d x) { return lanes::log(x); }, [](double x) { return std::log(x); }, 1e-300, 1e300, true,
         2e-15},
        {"tanh", [](__m128d x) { return lanes::tanh(x); }, [](double x) { return std::tanh(x); }, -30.0, 30.0, false,
         1e-14},
    };
    constexpr int kSteps = 100003;
    for (const Case& c : cases) {
        double worst = 0.0;
        for (int i = 0; i <= kSteps; ++i) {
            const double u = static_cast<double>(i) / kSteps;
            const auto at = [&](double v) {
                return c.logarithmic ? c.from * std::pow(c.to / c.from, v) : c.from + (c.to - c.from) * v;
            };
            const double a = at(u), b = at(1.0 - u);
            double fa = 0.0, fb = 0.0;
            both(c.lane, a, b, fa, fb);
            for (const auto& [x, y] : {std::pair{a, fa}, std::pair{b, fb}}) {
                const double want = c.reference(x);
                const double error = std::abs(y - want) / std::max(1.0, std::abs(want));
                worst = std::max(worst, error);
                ASSERT_TRUE(std::isfinite(y)) << c.name << " at " << x;
            }
        }
        EXPECT_LT(worst, c.bound) << c.name;
    }
}

TEST(TapeMath, EdgesStayFinite) {
    double a = 0.0, b = 0.0;
    // exp saturates beyond ±700 instead of overflowing.
    both([](__m128d x) { return lanes::exp(x); }, 1e6, -1e6, a, b);
    EXPECT_TRUE(std::isfinite(a));
    EXPECT_GE(b, 0.0);
    // tanh: tiny arguments pass through unchanged, huge ones give ±1, NaN a finite value.
    both([](__m128d x) { return lanes::tanh(x); }, 1e-30, -1e30, a, b);
    EXPECT_EQ(a, 1e-30);
    EXPECT_EQ(b, -1.0);
    both([](__m128d x) { return lanes::tanh(x); }, std::nan(""), 0.0, a, b);
    EXPECT_TRUE(std::isfinite(a));
    EXPECT_EQ(b, 0.0);
}

}  // namespace

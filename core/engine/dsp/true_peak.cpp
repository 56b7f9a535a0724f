/*
 * Computes the coefficient tables that the true-peak interpolator multiplies its sample window by.
 * The 48-tap phases do not depend on the sample rate, while the shorter set is designed for one.
 * Both index the same window, so their peaks can be compared for the same interval.
 */
#include "core/engine/dsp/true_peak.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/engine/dsp/fir_oversampler.h"

namespace zul::dsp {

// The first call fills the static table and pays for the sines and Bessel functions; later calls,
// one per pushed sample, only return it.
const std::array<std::array<float, TruePeakInterpolator::kTaps>, 3>& TruePeakInterpolator::phases() {
    static const std::array<std::array<float, kTaps>, 3> table = [] {
        constexpr double kBeta = 5.0;
        constexpr double pi = std::numbers::pi;
        const double i0Beta = fir::besselI0(kBeta);
        std::array<std::array<float, kTaps>, 3> t{};
        for (int p = 1; p <= 3; ++p) {
            double w[kTaps];
            double sum = 0.0;
            for (int j = 0; j < kTaps; ++j) {
                const double x = (j - (kDelay - 1)) - p * 0.25;  // never an integer
                const double r = x / kDelay;
                w[j] =
                    std::sin(pi * x) / (pi * x) * fir::besselI0(kBeta * std::sqrt(std::max(0.0, 1.0 - r * r))) / i0Beta;
                sum += w[j];
            }
            for (int j = 0; j < kTaps; ++j)
                t[static_cast<std::size_t>(p - 1)][static_cast<std::size_t>(j)] = static_cast<float>(w[j] / sum);
        }
        return t;
    }();
    return table;
}

void ShortInterpolation::design(double sampleRate) {
    // Lane 0 stays zero, since the loops below fill only phases 1 to 3.
    columns.fill(Float4{});
    first = count = 0;
    const int factor = sampleRate < 96000.0 ? 4 : sampleRate < 192000.0 ? 2 : 1;
    if (factor == 1) return;
    constexpr double pi = std::numbers::pi;
    constexpr int kPrototype = 49;
    constexpr int kHalf = kPrototype / 2;
    // Prototype tap m (−24..24): sinc(m / factor) · Hann.
    const auto tap = [&](int m) {
        // The search below asks far outside the prototype: at 4×, d = −24 and p = 3 give m = 99.
        if (m < -kHalf || m > kHalf) return 0.0;
        const double x = m * pi / factor;
        const double sinc = m == 0 ? 1.0 : std::sin(x) / x;
        return sinc * 0.5 * (1.0 - std::cos(2.0 * pi * (m + kHalf) / (kPrototype - 1)));
    };
    // Sample n + d of the window against phase p/4 past sample n (n = kDelay − 1):
    // prototype tap −factor·d + p·factor/4. At 2× only the half phase exists.
    const auto weight = [&](int d, int p) { return (p * factor) % 4 == 0 ? tap(-factor * d + p * factor / 4) : 0.0; };
    // Starts inverted, so the first nonzero weight sets both ends. At 4× the nonzero weights span
    // d = −5..6, so first = 18 and count = 12; at 2× they span −11..12, so first = 12 and count =
    // 24, exactly kMaxTaps.
    int lo = kHalf, hi = -kHalf;
    for (int d = -kHalf; d <= kHalf; ++d)
        for (int p = 1; p <= 3; ++p)
            if (weight(d, p) != 0.0) {
                lo = std::min(lo, d);
                hi = std::max(hi, d);
            }
    first = TruePeakInterpolator::kDelay - 1 + lo;
    count = std::min(hi - lo + 1, kMaxTaps);
    for (int t = 0; t < count; ++t)
        for (int p = 1; p <= 3; ++p)
            columns[static_cast<std::size_t>(t)][p] = static_cast<float>(weight(lo + t, p));
}

}  // namespace zul::dsp

#include "core/engine/dsp/true_peak.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/engine/dsp/fir_oversampler.h"

namespace qor {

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

}  // namespace qor

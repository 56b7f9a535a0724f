#include "core/engine/dsp/k_weighting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

namespace {

using cplx = std::complex<double>;

struct Section {
    double b0, b1, b2, a1, a2;
};

// ITU-R BS.1770-4, Tables 1 and 2: the pre-filter and the RLB high-pass at 48 kHz.
constexpr Section kStandardPre{1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241,
                               0.73248077421585};
constexpr Section kStandardRlb{1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621};

double magDb(const Section& s, double w) {
    const cplx z = std::polar(1.0, -w);
    return 20.0 * std::log10(std::abs((s.b0 + s.b1 * z + s.b2 * z * z) / (1.0 + s.a1 * z + s.a2 * z * z)));
}

double magDb(const qor::KWeighting& k, double w) {
    return magDb(Section{k.shelf.b0, k.shelf.b1, k.shelf.b2, k.shelf.a1, k.shelf.a2}, w) +
           magDb(Section{k.highPass.b0, k.highPass.b1, k.highPass.b2, k.highPass.a1, k.highPass.a2}, w);
}

double standardDb(double hz) {
    const double w = 2.0 * std::numbers::pi * hz / 48000.0;
    return magDb(kStandardPre, w) + magDb(kStandardRlb, w);
}

// The loudness fit is the standard's filter, at its own rate and at others.
TEST(KWeighting, LoudnessFitFollowsTheStandardsFilter) {
    struct Case {
        double rate, toleranceDb;
    };
    for (const Case c : {Case{48000.0, 0.01}, Case{44100.0, 0.02}, Case{96000.0, 0.03}, Case{192000.0, 0.04}}) {
        qor::KWeighting k;
        k.design(c.rate, qor::KWeighting::Fit::Loudness);
        for (double hz = 20.0; hz <= 20000.0; hz *= 1.05)
            EXPECT_NEAR(magDb(k, 2.0 * std::numbers::pi * hz / c.rate), standardDb(hz), c.toleranceDb)
                << hz << " Hz at " << c.rate << " Hz";
    }
}

}  // namespace

#include "core/modules/space/cookbook.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zul::nat {
namespace {

struct Warp {
    double cosw, alpha;
};

Warp warp(double f0, double fs, double alphaDivisor) {
    const double f = f0 < 10.0 ? 10.0 : std::min(f0, 0.45 * fs);
    const double w = 2.0 * std::numbers::pi * f / fs;
    return {std::cos(w), std::sin(w) / alphaDivisor};
}

void set(qor::Biquad& s, double b0, double b1, double b2, double a0, double a1, double a2) {
    s.b0 = b0 / a0;
    s.b1 = b1 / a0;
    s.b2 = b2 / a0;
    s.a1 = a1 / a0;
    s.a2 = a2 / a0;
}

}  // namespace

void cookbookHighPass(qor::Biquad& s, double f0, double fs, double alphaDivisor) {
    const auto [c, alpha] = warp(f0, fs, alphaDivisor);
    set(s, (1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
}

void cookbookLowPass(qor::Biquad& s, double f0, double fs, double alphaDivisor) {
    const auto [c, alpha] = warp(f0, fs, alphaDivisor);
    set(s, (1.0 - c) / 2.0, 1.0 - c, (1.0 - c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
}

void cookbookLowShelf(qor::Biquad& s, double f0, double fs, double alphaDivisor, double a) {
    const auto [c, alpha] = warp(f0, fs, alphaDivisor);
    const double k = 2.0 * std::sqrt(a) * alpha;
    set(s, a * ((a + 1.0) - (a - 1.0) * c + k), 2.0 * a * ((a - 1.0) - (a + 1.0) * c), a * ((a + 1.0) - (a - 1.0) * c - k),
        (a + 1.0) + (a - 1.0) * c + k, -2.0 * ((a - 1.0) + (a + 1.0) * c), (a + 1.0) + (a - 1.0) * c - k);
}

void cookbookHighShelf(qor::Biquad& s, double f0, double fs, double alphaDivisor, double a) {
    const auto [c, alpha] = warp(f0, fs, alphaDivisor);
    const double k = 2.0 * std::sqrt(a) * alpha;
    set(s, a * ((a + 1.0) + (a - 1.0) * c + k), -2.0 * a * ((a - 1.0) + (a + 1.0) * c),
        a * ((a + 1.0) + (a - 1.0) * c - k), (a + 1.0) - (a - 1.0) * c + k, 2.0 * ((a - 1.0) - (a + 1.0) * c),
        (a + 1.0) - (a - 1.0) * c - k);
}

void cookbookPeaking(qor::Biquad& s, double f0, double fs, double alphaDivisor, double a) {
    const auto [c, alpha] = warp(f0, fs, alphaDivisor);
    set(s, 1.0 + alpha * a, -2.0 * c, 1.0 - alpha * a, 1.0 + alpha / a, -2.0 * c, 1.0 - alpha / a);
}

}  // namespace zul::nat

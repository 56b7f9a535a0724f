/*
 * Turns dB readings into sweep fractions by piecewise linear interpolation over fixed mark tables.
 * One routine serves evenly spaced marks, while the American scale goes through a table of angles.
 */
#include "core/draw/meters/needle_maps.h"

#include <cmath>

namespace zul::ui::photo {

namespace {

constexpr float kBrassLevels[] = {-20, -10, -5, 0, 3};
constexpr float kReductionMarks[] = {0, 2, 4, 6, 8, 12, 16, 20};
constexpr float kVuDb[] = {-20, -10, -7, -5, -3, -1, 0, 1, 3};
// Paired by index with kVuDb, so both tables must keep the same length and order.
constexpr float kVuAngle[] = {0.74f, 0.63f, 0.56f, 0.50f, 0.45f, 0.41f, 0.37f, 0.31f, 0.25f};

}  // namespace

std::span<const float> brassLevels() {
    return kBrassLevels;
}

std::span<const float> reductionMarks() {
    return kReductionMarks;
}

float scalePos(float x, std::span<const float> list) {
    if (list.empty()) return 1;
    const std::size_t n = list.size();
    if (x <= list[0]) return 0;
    if (x >= list[n - 1]) return 1;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (x <= list[i + 1]) {
            // A reduction of 10 lies halfway from 8 to 12, so (4 + 0.5)/7 gives about 0.643.
            return (static_cast<float>(i) + (x - list[i]) / (list[i + 1] - list[i])) / static_cast<float>(n - 1);
        }
    }
    return 1;
}

float americanPos(float db) {
    float a = 0.74f;
    if (db >= 3) {
        a = 0.25f;
    } else if (!std::isnan(db) && db > -20) {
        // k ends at the upper mark: −2 dB stops at −1, giving a = 0.43 and position 0.633.
        int k = 1;
        while (k < 8 && db > kVuDb[k]) ++k;
        a = kVuAngle[k - 1] + (db - kVuDb[k - 1]) * (kVuAngle[k] - kVuAngle[k - 1]) / (kVuDb[k] - kVuDb[k - 1]);
    }
    return (0.74f - a) / 0.49f;
}

}  // namespace zul::ui::photo

namespace zul::ui::photo::g4000 {

float busGRPos(float amount) {
    return photo::scalePos(amount, photo::reductionMarks());
}

}  // namespace zul::ui::photo::g4000

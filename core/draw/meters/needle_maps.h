#pragma once
// Needle maps of the analog meters: dB values to needle positions, the fraction
// 0..1 of a dial's sweep (0 at the left end of its scale). Single precision.
#include <span>

namespace zul::ui::photo {

// Brass meter marks, evenly spaced over its sweep: −20, −10, −5, 0, +3 dB.
std::span<const float> brassLevels();
// Gain-reduction marks, evenly spaced: 0, 2, 4, 6, 8, 12, 16, 20 dB of reduction.
std::span<const float> reductionMarks();

// Position of x on a scale of ascending breakpoints at equal shares of the sweep
// (n values: mark i at i/(n − 1)), linear between marks: 0 at or below the first,
// 1 at or above the last; 1 for NaN (and for a one-entry list with x above it).
float scalePos(float x, std::span<const float> breakpoints);

// Position on the American VU scale, whose marks −20, −10, −7, −5, −3, −1, 0, +1,
// +3 dB sit at the angles 0.74, 0.63, 0.56, 0.50, 0.45, 0.41, 0.37, 0.31, 0.25 (× π):
// the angle a is interpolated between marks and the position is (0.74 − a)/0.49.
// 0 at −20 dB and below and for NaN, 1 at +3 dB and above; 0 VU gives 0.755.
float americanPos(float db);

}  // namespace zul::ui::photo

namespace zul::ui::photo::g4000 {

// Position of a reduction amount (positive dB) on the gain-reduction marks:
// scalePos(amount, zul::ui::photo::reductionMarks()).
float busGRPos(float amount);

}  // namespace zul::ui::photo::g4000

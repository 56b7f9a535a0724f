#pragma once
// Knob positions: a flat parameter's value mapped to 0..1 and back,
// logarithmically for frequencies, ratios and wide time ranges, linearly
// otherwise, with whole-number steps for list parameters. Pure functions in
// single precision.
#include "core/face/flat_param.h"

namespace zul::ui {

// True for hertz and ratio parameters, and for ms/s parameters whose max/min
// exceeds 20, provided min > 0 and the parameter has no labels.
bool isLogParam(const FlatParam& param);

// Knob position 0..1 of a value; 0 when min is not below max (and for NaN).
float toNorm(const FlatParam& param, float value);

// Value of a knob position (clamped to 0..1 first); list parameters round to
// whole numbers, halves away from zero.
float fromNorm(const FlatParam& param, float position);

}  // namespace zul::ui

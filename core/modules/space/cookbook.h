#pragma once
// Second-order sections of the space modules after the Audio EQ Cookbook
// (bilinear transform, pre-warped at f0), written into a qor::Biquad without
// touching its state. alpha = sin(w0) / alphaDivisor (alphaDivisor = 2 Q);
// f0 is held within 10 Hz .. 0.45 fs.
#include "core/engine/dsp/biquad.h"

namespace zul::nat {

void cookbookHighPass(qor::Biquad& s, double f0, double fs, double alphaDivisor);
void cookbookLowPass(qor::Biquad& s, double f0, double fs, double alphaDivisor);
// a: the cookbook's A (square root of the linear shelf gain).
void cookbookLowShelf(qor::Biquad& s, double f0, double fs, double alphaDivisor, double a);
void cookbookHighShelf(qor::Biquad& s, double f0, double fs, double alphaDivisor, double a);
// Peaking section with the cookbook's A (square root of the linear peak gain).
void cookbookPeaking(qor::Biquad& s, double f0, double fs, double alphaDivisor, double a);

// Runs a float sample through a section.
inline float tick(qor::Biquad& s, float x) { return static_cast<float>(s.tick(x)); }

}  // namespace zul::nat

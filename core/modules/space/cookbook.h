#pragma once
// Second-order sections of the space modules: the shared cookbook sections
// (core/engine/dsp/cookbook.h) with f0 held within 10 Hz .. 0.45 fs, written
// into a qor::Biquad without touching its state. alpha = sin(w0) /
// alphaDivisor (alphaDivisor = 2 Q).
#include "core/engine/dsp/cookbook.h"

namespace zul::nat {

void cookbookHighPass(qor::Biquad& s, double f0, double fs, double alphaDivisor);
void cookbookLowPass(qor::Biquad& s, double f0, double fs, double alphaDivisor);
// a: the cookbook's A (square root of the linear shelf gain).
void cookbookLowShelf(qor::Biquad& s, double f0, double fs, double alphaDivisor, double a);
void cookbookHighShelf(qor::Biquad& s, double f0, double fs, double alphaDivisor, double a);
// Peaking section with the cookbook's A (square root of the linear peak gain).
void cookbookPeaking(qor::Biquad& s, double f0, double fs, double alphaDivisor, double a);

// Runs a float sample through a section.
using ::qor::tickf;

}  // namespace zul::nat

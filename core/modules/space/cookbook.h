#pragma once
// Second-order sections of the space modules: the shared cookbook sections
// (core/engine/dsp/cookbook.h) with f0 held within 10 Hz .. 0.45 fs, written
// into a zul::dsp::Biquad without touching its state. alpha = sin(w0) /
// alphaDivisor (alphaDivisor = 2 Q).
#include "core/engine/dsp/cookbook.h"

namespace zul::modules {

void cookbookHighPass(dsp::Biquad& s, double f0, double fs, double alphaDivisor);
void cookbookLowPass(dsp::Biquad& s, double f0, double fs, double alphaDivisor);
// a: the cookbook's A (square root of the linear shelf gain).
void cookbookLowShelf(dsp::Biquad& s, double f0, double fs, double alphaDivisor, double a);
void cookbookHighShelf(dsp::Biquad& s, double f0, double fs, double alphaDivisor, double a);
// Peaking section with the cookbook's A (square root of the linear peak gain).
void cookbookPeaking(dsp::Biquad& s, double f0, double fs, double alphaDivisor, double a);

// Runs a float sample through a section.
using dsp::tickf;

}  // namespace zul::modules

/*
 * Designs five second-order section shapes by handing each request to the shared cookbook
 * designer, with the corner frequency first passed through one common limiter; only the shelves
 * and the peaking section also forward the amplitude a.
 */
#include "core/modules/space/cookbook.h"

#include <algorithm>

namespace zul::modules {
namespace {

using dsp::Cookbook;

// Keeps the corner below the Nyquist frequency: at 48000 Hz a request for 30000 becomes 21600, and
// one for 3 becomes 10.
double heldF0(double f0, double fs) {
    return f0 < 10.0 ? 10.0 : std::min(f0, 0.45 * fs);
}

}  // namespace

void cookbookHighPass(dsp::Biquad& s, double f0, double fs, double alphaDivisor) {
    dsp::designCookbook(s, Cookbook::HighPass, heldF0(f0, fs), fs, alphaDivisor);
}

void cookbookLowPass(dsp::Biquad& s, double f0, double fs, double alphaDivisor) {
    dsp::designCookbook(s, Cookbook::LowPass, heldF0(f0, fs), fs, alphaDivisor);
}

void cookbookLowShelf(dsp::Biquad& s, double f0, double fs, double alphaDivisor, double a) {
    dsp::designCookbook(s, Cookbook::LowShelf, heldF0(f0, fs), fs, alphaDivisor, a);
}

void cookbookHighShelf(dsp::Biquad& s, double f0, double fs, double alphaDivisor, double a) {
    dsp::designCookbook(s, Cookbook::HighShelf, heldF0(f0, fs), fs, alphaDivisor, a);
}

void cookbookPeaking(dsp::Biquad& s, double f0, double fs, double alphaDivisor, double a) {
    dsp::designCookbook(s, Cookbook::Peaking, heldF0(f0, fs), fs, alphaDivisor, a);
}

}  // namespace zul::modules

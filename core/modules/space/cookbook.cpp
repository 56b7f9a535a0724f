#include "core/modules/space/cookbook.h"

#include <algorithm>

namespace zul::nat {
namespace {

using ::qor::Cookbook;

double heldF0(double f0, double fs) {
    return f0 < 10.0 ? 10.0 : std::min(f0, 0.45 * fs);
}

}  // namespace

void cookbookHighPass(qor::Biquad& s, double f0, double fs, double alphaDivisor) {
    ::qor::designCookbook(s, Cookbook::HighPass, heldF0(f0, fs), fs, alphaDivisor);
}

void cookbookLowPass(qor::Biquad& s, double f0, double fs, double alphaDivisor) {
    ::qor::designCookbook(s, Cookbook::LowPass, heldF0(f0, fs), fs, alphaDivisor);
}

void cookbookLowShelf(qor::Biquad& s, double f0, double fs, double alphaDivisor, double a) {
    ::qor::designCookbook(s, Cookbook::LowShelf, heldF0(f0, fs), fs, alphaDivisor, a);
}

void cookbookHighShelf(qor::Biquad& s, double f0, double fs, double alphaDivisor, double a) {
    ::qor::designCookbook(s, Cookbook::HighShelf, heldF0(f0, fs), fs, alphaDivisor, a);
}

void cookbookPeaking(qor::Biquad& s, double f0, double fs, double alphaDivisor, double a) {
    ::qor::designCookbook(s, Cookbook::Peaking, heldF0(f0, fs), fs, alphaDivisor, a);
}

}  // namespace zul::nat

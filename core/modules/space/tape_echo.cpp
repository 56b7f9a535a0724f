#include "core/modules/space/tape_echo.h"

#include "core/engine/cpu_features.h"
#include "core/modules/space/tape_echo_render.h"

namespace zul::nat {

TapeEchoPro::TapeEchoPro() : EchoCommon({true, 7, 350, 45, 45, "WOW", 35, 28, 4.3, 12.0}) {}

void TapeEchoPro::clear() {
    EchoCommon::clear();
    for (Loop& l : loop_)
        for (qor::Biquad* b : {&l.tone, &l.highPass, &l.bump, &l.preEmphasis, &l.deEmphasis}) b->clear();
    seed_ = 12345u;
    holdCount_ = 0;
    held_ = drift_ = 0.0f;
    wowPhase_ = flutterPhase_ = 0.0;
}

bool TapeEchoPro::forceBaseline = false;

void TapeEchoPro::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    if (frames == 0) return;
#if defined(__x86_64__)
    if (!forceBaseline && cpu::hasAvx2Fma()) {
        runAvx2(in, out, channels, frames);
        return;
    }
#endif
    render<2>(in, out, channels, frames);
}


}  // namespace zul::nat

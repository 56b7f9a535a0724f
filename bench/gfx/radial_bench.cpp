// Time to paint radial gradients as panels use them: a row of soft fades
// around controls on a clipped faceplate (each fade is small, the clip is the
// whole plate), and one gradient filling the plate with both sides extended.
// At surface scales 1 and 2.
#include <benchmark/benchmark.h>

#include "platform/gfx/gfx.h"

using namespace zul::gfx;

namespace {

constexpr Rect kPlate{0, 0, 480, 180};

void BM_RadialFadesOnAPlate(benchmark::State& state) {
    const double scale = static_cast<double>(state.range(0));
    Bitmap bmp(static_cast<int>(kPlate.w * scale), static_cast<int>(kPlate.h * scale), scale);
    const Gradient fade{{0, rgb(0x0C0A08, 0.22)}, {0.6, rgb(0x0C0A08, 0.11)}, {1, rgb(0x0C0A08, 0)}};
    for (auto _ : state) {
        Context& c = bmp.context();
        SaveState saved(c);
        c.clip(Path::roundedRect(kPlate, 4));
        for (int i = 0; i < 8; ++i) {
            const Point at{40 + 55.0 * i, 60 + 20.0 * (i % 3)};
            c.drawRadialGradient(fade, at, 4, at, 2.4 * 18, Extend::None);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RadialFadesOnAPlate)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_RadialAcrossThePlate(benchmark::State& state) {
    const double scale = static_cast<double>(state.range(0));
    Bitmap bmp(static_cast<int>(kPlate.w * scale), static_cast<int>(kPlate.h * scale), scale);
    const Gradient glow{{0, rgb(0xFFF6CE, 0.9)}, {0.5, rgb(0xC08040, 0.4)}, {1, rgb(0x825C20, 0)}};
    for (auto _ : state) {
        bmp.context().drawRadialGradient(glow, {200, 80}, 4, {240, 90}, 260, Extend::Both);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RadialAcrossThePlate)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

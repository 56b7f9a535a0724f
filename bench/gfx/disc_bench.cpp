// Time to draw a shadowed, gradient-filled disc of 60 points, the kit's most
// common knob-body operation, at surface scales 1 and 2.
#include <benchmark/benchmark.h>

#include "platform/gfx/gfx.h"

using namespace zul::gfx;

namespace {

// Takes any Context, so the same drawing can go to a bitmap or a recorder. The disc spans 20 to 80
// points on both axes, which leaves 20 points around it for the shadow.
void drawDisc(Context& c) {
    SaveState s(c);
    c.setShadow(0, -3, 6, rgb(0x000000, 0.55));
    c.fillLinearGradient(Gradient(rgb(0x4A4B50), rgb(0x1A1B1E)), Path::circle({50, 50}, 30), 90);
}

void BM_ShadowedGradientDisc(benchmark::State& state) {
    const double scale = static_cast<double>(state.range(0));
    // The size is in pixels: scale 2 makes 200 by 200, four times the pixels of scale 1.
    Bitmap bmp(static_cast<int>(100 * scale), static_cast<int>(100 * scale), scale);
    for (auto _ : state) {
        drawDisc(bmp.context());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ShadowedGradientDisc)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_GradientDiscNoShadow(benchmark::State& state) {
    // Matches the scale 2 case above, so the two times can be compared directly.
    Bitmap bmp(200, 200, 2);
    for (auto _ : state) {
        bmp.context().fillLinearGradient(Gradient(rgb(0x4A4B50), rgb(0x1A1B1E)), Path::circle({50, 50}, 30), 90);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GradientDiscNoShadow)->Unit(benchmark::kMicrosecond);

void BM_RecordDisc(benchmark::State& state) {
    Recorder rec;
    for (auto _ : state) {
        drawDisc(rec);
        // Clearing is part of the timed work, and it keeps drawings from piling up across
        // iterations.
        rec.clear();
    }
}
BENCHMARK(BM_RecordDisc)->Unit(benchmark::kMicrosecond);

}  // namespace

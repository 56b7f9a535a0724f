// The panel's repaint cost on a 12-module panel: one live-layer repaint over
// a valid static cache, one frame of the 30 Hz refresh while audio plays (the
// poll, and a repaint of the pixels whose elements changed), one
// rebuild of the static layer (what a zoom or screen change pays), and one
// edit (a control moved by a point, then the frame drawn: what every step of
// an arrange drag pays); and, apart, a goniometer's dot cloud. At 1× and 2× backing scale. The live layer is drawn
// on a paint thread, so the CPU column counts every thread of the process.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/document/catalogue.h"
#include "core/document/qt/design_new.h"
#include "core/engine/chain_setup.h"
#include "core/engine/engine.h"
#include "core/engine/engine_host.h"
#include "core/modules/factories.h"
#include "core/panel/ZULPanel.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/image.h"

namespace {

// A blank design with the first module of each of the first 12 categories, on
// an engine that has played a tone so that meters and visualisers show levels.
struct Panel {
    Panel() {
        zul::Json d = app::blankDesign("BENCH", "TWELVE MODULES");
        const std::vector<std::string>& cats = zul::categories();
        for (std::size_t c = 0; c < 12 && c < cats.size(); ++c)
            for (const zul::ModuleType& t : zul::moduleTypes())
                if (t.category == cats[c]) {
                    if (auto s = app::makeSlot(d, t.key)) d["slots"].push_back(*s);
                    break;
                }
        design = std::make_shared<zul::Json>(std::move(d));
        engine->build(zul::chainFromDesign(*design), zul::makeModule);
        engine->prepare(48000, kBlock, 2);
        play(24);
        view.setDesign(design, &engine->params(), host);
    }

    // Blocks of a tone whose level swells and fades over a few seconds, so
    // that the meters move from one frame to the next.
    void play(unsigned blocks) {
        float* io[2] = {left.data(), right.data()};
        for (unsigned b = 0; b < blocks; ++b) {
            const float level = 0.25f + 0.2f * std::sin(0.05f * static_cast<float>(played / kBlock));
            for (unsigned i = 0; i < kBlock; ++i, ++played)
                left[i] = right[i] = level * std::sin(0.0288f * static_cast<float>(played % 48000));
            engine->process(io, io, 2, 2, kBlock);
        }
    }

    static constexpr unsigned kBlock = 512;
    std::vector<float> left = std::vector<float>(kBlock), right = std::vector<float>(kBlock);
    unsigned long played = 0;

    std::shared_ptr<zul::Json> design;
    std::shared_ptr<zul::Engine> engine = std::make_shared<zul::Engine>();
    std::shared_ptr<EngineHost> host = std::make_shared<EngineHost>(engine);
    ZULPanel view;
};

Panel& panel() {
    static Panel p;
    return p;
}

void LiveRepaint(benchmark::State& state) {
    Panel& p = panel();
    const double b = static_cast<double>(state.range(0));
    zul::gfx::Bitmap target(static_cast<int>(p.view.width() * b), static_cast<int>(p.view.height() * b), b);
    p.view.drawPanel(target.context(), b);  // the cache is built here, once
    const unsigned builds = p.view.cacheBuilds();
    for (auto _ : state) {
        p.view.drawPanel(target.context(), b);
        benchmark::ClobberMemory();
    }
    if (p.view.cacheBuilds() != builds) state.SkipWithError("the static layer was rebuilt during live repaints");
    state.SetLabel(std::to_string(p.view.width()) + "x" + std::to_string(p.view.height()) + " points");
}
BENCHMARK(LiveRepaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// One frame of the 30 Hz refresh while audio plays: the tone's next 1600
// samples (not timed), the poll, and the repaint of what it found changed.
void LiveFrame(benchmark::State& state) {
    Panel& p = panel();
    const double b = static_cast<double>(state.range(0));
    zul::gfx::Bitmap target(static_cast<int>(p.view.width() * b), static_cast<int>(p.view.height() * b), b);
    p.view.tick();
    p.view.repaintInto(target.context(), b);
    const unsigned builds = p.view.cacheBuilds();
    for (auto _ : state) {
        state.PauseTiming();
        p.play(3);
        state.ResumeTiming();
        p.view.tick();
        p.view.repaintInto(target.context(), b);
        benchmark::ClobberMemory();
    }
    if (p.view.cacheBuilds() != builds) state.SkipWithError("the static layer was rebuilt during live frames");
}
BENCHMARK(LiveFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void StaticRebuild(benchmark::State& state) {
    Panel& p = panel();
    const double b = static_cast<double>(state.range(0));
    const zul::gfx::Size size = p.view.baseSize();
    for (auto _ : state) {
        // What a cache rebuild does: a fresh bitmap at the pixel scale, the static layer into it.
        zul::gfx::Bitmap cache(static_cast<int>(std::ceil(size.w * b)), static_cast<int>(std::ceil(size.h * b)), b);
        zul::gfx::Context& ctx = cache.context();
        p.view.drawStatic(ctx);
        benchmark::DoNotOptimize(cache.pixel(0, 0));
    }
}
BENCHMARK(StaticRebuild)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void EditOneControl(benchmark::State& state) {
    Panel& p = panel();
    const double b = static_cast<double>(state.range(0));
    zul::gfx::Bitmap target(static_cast<int>(p.view.width() * b), static_cast<int>(p.view.height() * b), b);
    // The first control of the middle module; each step moves it one point
    // right, then back, as a drag does.
    const zul::ui::Layout& L = p.view.layout();
    const zul::ui::Brick* middle = nullptr;
    int modules = 0;
    for (const zul::ui::Brick& brick : L.bricks)
        if (brick.slot >= 0 && !brick.ctls.empty() && modules++ < 6) middle = &brick;
    if (!middle) {
        state.SkipWithError("no module with controls");
        return;
    }
    const std::size_t slot = static_cast<std::size_t>(middle->slot);
    const std::string akey = middle->ctls.front().akey;
    zul::Json design = *p.design;
    zul::Json& at = design["slots"][slot]["arrange"][akey];
    const double x = at.is_object() ? at.value("x", 0.0) : 0.0;
    p.view.drawPanel(target.context(), b);
    const unsigned items = p.view.staticItemsDrawn();
    bool moved = false;
    for (auto _ : state) {
        moved = !moved;
        design["slots"][slot]["arrange"][akey]["x"] = moved ? x + 1 : x;
        p.view.setDesign(std::make_shared<const zul::Json>(design), &p.engine->params(), p.host);
        p.view.drawPanel(target.context(), b);
        benchmark::ClobberMemory();
    }
    if (p.view.staticItemsDrawn() == items) state.SkipWithError("the control did not move");
    p.view.setDesign(p.design, &p.engine->params(), p.host);
}
BENCHMARK(EditOneControl)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// A goniometer's cloud of 420 translucent dots filled at once under its
// screen's rounded clip: the batching of many small fills, apart from the
// rest of the repaint.
void DotCloud(benchmark::State& state) {
    using namespace zul::gfx;
    const double b = static_cast<double>(state.range(0));
    Bitmap target(static_cast<int>(120 * b), static_cast<int>(100 * b), b);
    std::vector<Rect> dots;
    std::uint32_t g = 2463534242u;
    const auto draw = [&g] {
        g ^= g << 13, g ^= g >> 17, g ^= g << 5;
        return (g % 20001) / 10000.0 - 1;
    };
    for (int n = 0; n < 420; ++n) {
        const double x = draw() + draw() + draw(), y = draw() + draw() + draw();
        dots.push_back({60 + x / 3 * 30, 48 + y / 3 * 30, 1.1, 1.1});
    }
    Context& c = target.context();
    c.clip(Path::roundedRect({6, 4, 108, 88}, 3));
    c.setFillColor(rgb(0x8CFFB4, 0.75));
    for (auto _ : state) {
        c.fillRects(dots);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(DotCloud)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

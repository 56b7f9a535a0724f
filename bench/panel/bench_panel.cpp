// The panel's repaint cost on a 12-module panel: one live-layer repaint over
// a valid static cache (what the 30 Hz refresh pays when values move), and
// one rebuild of the static layer (what a design edit, zoom or screen change
// pays). At 1× and 2× backing scale.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cmath>
#include <memory>
#include <vector>

#include "core/document/catalogue.h"
#include "core/document/design_new.h"
#include "core/engine/chain_spec.h"
#include "core/engine/engine.h"
#include "core/engine/engine_host.h"
#include "core/modules/factories.h"
#include "core/panel/ZULPanel.h"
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
        constexpr unsigned kBlock = 512;
        engine->prepare(48000, kBlock, 2);
        std::vector<float> l(kBlock), r(kBlock);
        float* io[2] = {l.data(), r.data()};
        for (unsigned b = 0, n = 0; b < 24; ++b) {
            for (unsigned i = 0; i < kBlock; ++i, ++n) l[i] = r[i] = 0.25f * std::sin(0.0288f * static_cast<float>(n));
            engine->process(io, io, 2, 2, kBlock);
        }
        view.setDesign(design, &engine->params(), host);
    }

    std::shared_ptr<zul::Json> design;
    std::shared_ptr<zul::Engine> engine = std::make_shared<zul::Engine>();
    std::shared_ptr<EngineHost> host = std::make_shared<EngineHost>(engine);
    ZULPanelView_QQZULUIDQQ000000 view;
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
BENCHMARK(LiveRepaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void StaticRebuild(benchmark::State& state) {
    Panel& p = panel();
    const double b = static_cast<double>(state.range(0));
    const zul::gfx::Size size = p.view.baseSize();
    for (auto _ : state) {
        // What a cache rebuild does: a fresh bitmap at the pixel scale, the static layer into it.
        zul::gfx::Bitmap cache(static_cast<int>(std::ceil(size.w * b)), static_cast<int>(std::ceil(size.h * b)), b);
        zul::gfx::CurrentScope into(cache.context());
        p.view.drawStatic();
        benchmark::DoNotOptimize(cache.pixel(0, 0));
    }
}
BENCHMARK(StaticRebuild)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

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

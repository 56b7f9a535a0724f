// The panel's repaint cost on a 12-module panel, beside one copy of its
// pixels: one whole repaint over a valid static cache, one repaint of the
// pixels that changed when every meter moved, one frame of the 30 Hz refresh
// with one meter moving and with audio playing (the poll, and a repaint of
// the pixels whose elements changed), one rebuild of the static layer (what
// a zoom or screen change pays), and one edit (a control moved by a point,
// then the frame drawn: what every step of an arrange drag pays); and, apart,
// a goniometer's dot cloud, the hand-off to the paint thread and a view's
// buffer put into its window. At 1× and 2× backing scale. The live layer is
// drawn on a paint thread, so the CPU column counts every thread of the
// process. The one-meter frame also draws the
// visualisers that follow the clock whatever the audio (drive waves, air
// sparkles): the benchmark runs on the system's clock.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QRegion>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/document/catalogue.h"
#include "core/document/meter_types.h"
#include "core/document/qt/design_new.h"
#include "core/engine/chain_setup.h"
#include "core/engine/engine.h"
#include "core/engine/engine_host.h"
#include "core/modules/factories.h"
#include "core/panel/ZULPanel.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/image.h"
#include "platform/gfx/pool_paint.h"
#include "platform/gfx/qt_context.h"

namespace {

// The engine's host with meter readings the benchmark sets: a meter moves
// without the engine playing.
class ReadingHost : public EngineHost {
public:
    using EngineHost::EngineHost;
    float get(int index) const override {
        const auto it = readings.find(index);
        return it != readings.end() ? it->second : EngineHost::get(index);
    }
    std::map<int, float> readings;
};

// A blank design with the first module of each of the first 12 categories, on
// an engine that has played a tone so that meters and visualisers show levels.
struct Panel {
    Panel() {
        zul::Json d = zul::blankDesign("BENCH", "TWELVE MODULES");
        const std::vector<std::string>& cats = zul::categories();
        for (std::size_t c = 0; c < 12 && c < cats.size(); ++c)
            for (const zul::ModuleType& t : zul::moduleTypes())
                if (t.category == cats[c]) {
                    if (auto s = zul::makeSlot(d, t.key)) d["slots"].push_back(*s);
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
    std::shared_ptr<ReadingHost> host = std::make_shared<ReadingHost>(engine);
    ZULPanel view;
};

Panel& panel() {
    static Panel p;
    return p;
}

// One copy of the panel's pixels: the static layer's backing store put into
// the target once, as a whole repaint starts. The row the live rows below are
// measured against.
void CopyPanel(benchmark::State& state) {
    Panel& p = panel();
    const double b = static_cast<double>(state.range(0));
    zul::gfx::Bitmap target(static_cast<int>(p.view.width() * b), static_cast<int>(p.view.height() * b), b);
    p.view.drawPanel(target.context(), b);  // the cache is built here, once
    const QImage cache = zul::gfx::toQImage(p.view.staticLayer());
    auto* qt = dynamic_cast<zul::gfx::QtContext*>(&target.context());
    if (!qt || cache.isNull()) {
        state.SkipWithError("no backing store to copy");
        return;
    }
    for (auto _ : state) {
        qt->putDevicePixels(cache, {0, 0});
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::to_string(cache.width()) + "x" + std::to_string(cache.height()) + " pixels");
}
BENCHMARK(CopyPanel)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// A whole repaint over a valid static cache: the backdrop copied, the live layer over it.
void WholeRepaint(benchmark::State& state) {
    Panel& p = panel();
    const double b = static_cast<double>(state.range(0));
    zul::gfx::Bitmap target(static_cast<int>(p.view.width() * b), static_cast<int>(p.view.height() * b), b);
    p.view.drawPanel(target.context(), b);  // the cache is built here, once
    const unsigned builds = p.view.cacheBuilds();
    for (auto _ : state) {
        p.view.drawPanel(target.context(), b);
        benchmark::ClobberMemory();
    }
    if (p.view.cacheBuilds() != builds) state.SkipWithError("the static layer was rebuilt during whole repaints");
    state.SetLabel(std::to_string(p.view.width()) + "x" + std::to_string(p.view.height()) + " points");
}
BENCHMARK(WholeRepaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Every meter of the panel set to another reading (not timed), as a frame
// while audio plays finds them, and the poll that notes it (not timed); then
// the repaint of the pixels that changed.
void LiveRepaint(benchmark::State& state) {
    Panel& p = panel();
    const double b = static_cast<double>(state.range(0));
    zul::gfx::Bitmap target(static_cast<int>(p.view.width() * b), static_cast<int>(p.view.height() * b), b);
    p.view.tick();
    p.view.repaintInto(target.context(), b);
    const unsigned builds = p.view.cacheBuilds();
    bool high = false;
    for (auto _ : state) {
        state.PauseTiming();
        high = !high;
        for (const zul::ui::Brick& brick : p.view.layout().bricks)
            for (const int pid : {brick.meterPid, brick.meterPid2})
                if (pid >= 0) p.host->readings[pid] = high ? 0.7f : 0.3f;
        p.view.tick();
        state.ResumeTiming();
        p.view.repaintInto(target.context(), b);
        benchmark::ClobberMemory();
    }
    p.host->readings.clear();
    if (p.view.cacheBuilds() != builds) state.SkipWithError("the static layer was rebuilt during live repaints");
}
BENCHMARK(LiveRepaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// One frame of the 30 Hz refresh: the poll, and the repaint of what it found
// changed. Second argument 1: audio plays (the tone's next 1600 samples, not
// timed), so that every meter moves; 0: the panel is silent but for one
// meter that moves.
void LiveFrame(benchmark::State& state) {
    Panel& p = panel();
    const double b = static_cast<double>(state.range(0));
    const bool all = state.range(1) != 0;
    zul::gfx::Bitmap target(static_cast<int>(p.view.width() * b), static_cast<int>(p.view.height() * b), b);
    int one = -1;
    for (const zul::ui::Brick& brick : p.view.layout().bricks)
        if (one < 0 && brick.meterPid >= 0 && !zul::ui::isViz(brick.meterStyle)) one = brick.meterPid;
    if (!all && one < 0) {
        state.SkipWithError("no meter");
        return;
    }
    // Silent: the poll and repaints until the visualisers hold still.
    for (int i = 0; i < (all ? 1 : 60); ++i) {
        p.view.tick();
        p.view.repaintInto(target.context(), b);
    }
    const unsigned builds = p.view.cacheBuilds();
    const ZULPanel::Repaints before = p.view.repaints();
    bool high = false;
    for (auto _ : state) {
        state.PauseTiming();
        if (all) {
            p.play(3);
        } else {
            high = !high;
            p.host->readings[one] = high ? 0.7f : 0.3f;
        }
        state.ResumeTiming();
        p.view.tick();
        p.view.repaintInto(target.context(), b);
        benchmark::ClobberMemory();
    }
    p.host->readings.clear();
    if (p.view.cacheBuilds() != builds) state.SkipWithError("the static layer was rebuilt during live frames");
    const ZULPanel::Repaints after = p.view.repaints();
    if (after.count > before.count)
        state.counters["pixels"] = double(after.pixels - before.pixels) / double(after.count - before.count);
}
BENCHMARK(LiveFrame)
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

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

// What every repaint pays to have Qt draw its fills whole on the paint
// thread (gfx/pool_paint.h): a routine run there, the caller waiting, less
// the same routine run on the caller's thread (InPlace). Argument 0: an
// empty routine, which ends while the caller still spins; 1: some 0.2 ms of
// arithmetic, as long as a live frame's drawing, so that both threads go to
// sleep and are woken.
void busy(bool work) {
    volatile double x = 0;
    for (int i = 0; work && i < 60000; ++i) x = x + 1;
    benchmark::ClobberMemory();
}
void PaintHandOff(benchmark::State& state) {
    const bool work = state.range(0) != 0;
    for (auto _ : state) zul::gfx::paintOnPoolThread([work] { busy(work); });
}
BENCHMARK(PaintHandOff)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
void InPlace(benchmark::State& state) {
    const bool work = state.range(0) != 0;
    for (auto _ : state) busy(work);
}
BENCHMARK(InPlace)->Arg(1)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

// The last step of every paint of a view drawn through a kept buffer
// (gfx::WidgetSurface): the buffer put into the window's backing store
// under a paint event's region of several rectangles (a 12-module panel's
// meters), the buffer itself unchanged.
void PutThrough(benchmark::State& state) {
    const double b = static_cast<double>(state.range(0));
    QImage store(static_cast<int>(760 * b), static_cast<int>(1840 * b), QImage::Format_ARGB32_Premultiplied);
    store.fill(Qt::black);
    store.setDevicePixelRatio(b);
    QRegion meters;
    for (int i = 0; i < 12; ++i) meters += QRect(20 + 60 * i, 100 + 120 * i, 40, 240);
    zul::gfx::WidgetSurface surface;
    for (auto _ : state) {
        QPainter painter(&store);
        painter.setClipRegion(meters);
        surface.paintKept(painter, QSizeF(760, 1840), b, [](zul::gfx::Context&, bool) {});
        benchmark::ClobberMemory();
    }
}
BENCHMARK(PutThrough)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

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

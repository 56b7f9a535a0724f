// The designer's start: from nothing to the first frame of its window (the
// controller's whole start-up, with the first design, its engine and every
// view, then one drawing of the window), on the offscreen platform. Audio
// output stays closed, so a machine without sound measures the same.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMainWindow>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "designer/app/ZULController.h"
#include "core/panel/ZULPanel.h"
#include "designer/kit/edit_refresh.h"
#include "designer/app/overlays.h"
#include "designer/app/start_screens.h"
#include "designer/kit/view_kit.h"
#include "platform/settings/settings.h"

namespace {

namespace fs = std::filesystem;

void BM_StartToFirstFrame(benchmark::State& state) {
    const fs::path home = fs::temp_directory_path() / "zul-bench-designer";
    fs::create_directories(home);
    zul::Settings settings(home / "settings.conf");
    zul::designer::Services services;
    services.settings = &settings;
    services.dataFolder = home / "data";
    services.openAudio = false;
    for (auto _ : state) {
        auto controller = std::make_unique<ZULController>(services);
        const QImage frame = controller->window()->grab().toImage();
        benchmark::DoNotOptimize(frame.constBits());
        state.PauseTiming();
        controller.reset();
        QCoreApplication::processEvents();
        fs::remove_all(home / "data");
        state.ResumeTiming();
    }
    fs::remove_all(home);
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// One repaint of the preview's panel in a shown window with a vocal chain, as
// its meters ask while the preview plays: with the hints off (0), under the
// first-launch guide as it is kept (1), and under the guide drawn whole at
// every paint (2).
void BM_PanelRepaintUnderGuide(benchmark::State& state) {
    const fs::path home = fs::temp_directory_path() / "zul-bench-designer-guide";
    fs::create_directories(home);
    {
        zul::Settings settings(home / "settings.conf");
        if (state.range(0) == 0) settings.setFlag("zulHintsOff", true);
        zul::designer::Services services;
        services.settings = &settings;
        services.dataFolder = home / "data";
        services.openAudio = false;
        ZULController c(services);
        c.startScreens().showRecipes(false);  // the format chooser opens at every start
        c.startScreens().showRecipes(false);
        c.change(
            [](zul::Json& d) {
                d["slots"] = zul::Json::array();
                for (const char* key : {"FILTER", "COMP_FET", "COMP_OPTO", "DEESSER", "REV_PLATE"})
                    d["slots"].push_back({{"key", key}, {"title", key}});
            },
            zul::designer::Refresh::Rebuild);
        c.window()->show();
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        ZULPassView* guide = c.overlays().guideView();
        if ((state.range(0) != 0) != (guide != nullptr)) state.SkipWithError("the guide is not as asked");
        if (guide && state.range(0) == 2) guide->inputs = nullptr;
        for (auto _ : state) {
            c.panel()->repaint();
            benchmark::ClobberMemory();
        }
    }
    fs::remove_all(home);
}
BENCHMARK(BM_PanelRepaintUnderGuide)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    zul::designer::applyAppearance(application);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

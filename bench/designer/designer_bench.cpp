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
#include "designer/app/view_kit.h"
#include "platform/settings/settings.h"

namespace {

namespace fs = std::filesystem;

void BM_StartToFirstFrame(benchmark::State& state) {
    const fs::path home = fs::temp_directory_path() / "zul-bench-designer";
    fs::create_directories(home);
    zul::Settings settings(home / "settings.conf");
    app::Services services;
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

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    app::applyAppearance(application);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

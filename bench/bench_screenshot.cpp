// Screenshots are saved on the window thread, between two passes: the slowest of 20 saves must
// stay within half the main loop's pass period, so a save never costs the player a frame.

#include "BenchGoals.h"
#include "client/features/screenshots/Screenshot.h"
#include "client/graphics/ScreenSurface.h"
#include "client/runtime/ProgramFolder.h"
#include "platform/headless/THeadlessPlatform.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace screenshots;

namespace {

namespace fs = std::filesystem;

constexpr double kPassPeriodSeconds = 0.050;
constexpr int kSaves = 20;

fs::path ShotFolder() { return fs::path(ProgramFolder) / "screen"; }

void BM_SaveScreenshot(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(ShotFolder());
        fs::create_directories(ShotFolder());
        state.ResumeTiming();
        benchmark::DoNotOptimize(SaveScreenshot());
    }
}
BENCHMARK(BM_SaveScreenshot)->Unit(benchmark::kMillisecond);

/// Wall time of the slowest of kSaves saves into one folder (numbers 1 to kSaves).
double SlowestSave() {
    fs::remove_all(ShotFolder());
    double slowest = 0;
    for (int i = 0; i < kSaves; ++i) {
        const auto start = std::chrono::steady_clock::now();
        SaveScreenshot();
        slowest = std::max(slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return slowest;
}

}  // namespace

int main(int argc, char** argv) {
    Platform::THeadlessPlatform host;
    Platform::InstallHost(&host);
    const fs::path folder = fs::temp_directory_path() / ("bench_screenshot." + std::to_string(::getpid()));
    fs::create_directories(folder);
    ProgramFolder = folder.string();
    ScreenView = CreateSurfaceView(0, 0, 640, 480, &host);
    Screen = static_cast<ScreenSurface*>(ScreenView->Surface);
    const int status = bench::RunWithGoals(argc, argv, [](const bench::Times&) {
        const double slowest = SlowestSave();
        std::printf("slowest of %d saves: %.2f ms\n", kSaves, slowest * 1000);
        bench::GoalRatio("screenshot_slowest_of_20_vs_pass_period", slowest / kPassPeriodSeconds, "<=", 0.5);
    });
    fs::remove_all(folder);
    Platform::InstallHost(nullptr);
    return status;
}

// Start-up of the real executable, end to end: from launching build output `latte-line` to its
// exit after it has drawn the first frame of the first level. A fresh player (an empty data dir,
// so the store, the lock and the log file are made as on a first start) is taken by the game's own
// start-up to the first level; the run is `--screenshot` at the moment that level's first frame
// is drawn, found beforehand by booting the same content in this process and counting frames.
// What it includes: process launch, dynamic linking, static initialisers, the command line, the
// data dir, the boot, every frame up to the level's first, drawing that frame off-screen, writing
// it as PNG, teardown and exit. What it leaves out: a window and its first present (the executable
// runs headless), and the drawing of the frames before the level's (the screenshot draws only the
// last one). The PNG write is timed alone in this process and reported beside, so the figure
// without it can be read too.
#include "Engine/Render/Renderer.h"

#include "Support/ChildProcess.h"
#include "Support/LevelSession.h"
#include "Support/RepetitionMedian.h"
#include "Support/TemporaryDirectory.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

constexpr double GoalMillis = 200.0;

// Frames the game runs, from boot, before the first level is on screen: the frame in which the
// game scene with its level and coffee manager is there is drawn at its end.
int FramesToFirstLevel()
{
    Engine::InMemoryPreferenceStore store; // a fresh player
    OrvikPlayerData::Scripts::OrvikPlayerDataManager::SetStore(&store);
    int frames = 0;
    {
        Engine::ApplicationSettings settings;
        settings.AssetsRoot = LATTE_ASSETS_DIR;
        Engine::Application application(settings);
        application.SetScreenSize(Bench::ScreenWidth, Bench::ScreenHeight);
        application.Boot();
        using Game::GameSystem::Scripts::CustomSceneManager;
        while (CustomSceneManager::CurrentSceneName() != CustomSceneManager::GameSceneName ||
               !Game::CoffeeSystem::Scripts::CoffeeManager::Instance())
        {
            if (++frames > 1200)
            {
                std::fprintf(stderr, "a fresh player never reached a level in 20 s of game time\n");
                std::exit(1);
            }
            application.Tick(Bench::FrameDelta);
        }
    }
    OrvikPlayerData::Scripts::OrvikPlayerDataManager::SetStore(nullptr);
    return std::max(frames, 1);
}

int framesToFirstLevel = 0;
std::vector<Bench::Sample> startMillis;
std::vector<Bench::Sample> pngMillis;

void StartToFirstLevelFrame(benchmark::State& state)
{
    char at[32];
    std::snprintf(at, sizeof at, "%.6f", framesToFirstLevel / 60.0);
    double total = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        Testing::TemporaryDirectory dataDir; // a first start, every time
        const std::string picture = (dataDir.Path() / "first-frame.png").string();
        state.ResumeTiming();
        const Bench::ChildRun run = Bench::RunExecutable(
            {"--screenshot", picture, "--at", at, "--data-dir", dataDir.Path().string()}, false);
        if (!run.Succeeded)
        {
            state.SkipWithError("latte-line --screenshot failed");
            return;
        }
        total += run.Seconds;
    }
    startMillis.push_back({state.iterations(), 1e3 * total / static_cast<double>(state.iterations())});
}

// Writing the 540x960 frame as PNG, as the screenshot does at its end.
void WritePng(benchmark::State& state)
{
    Bench::LevelSession session(LATTE_ASSETS_DIR, "Level000");
    Testing::TemporaryDirectory folder;
    const auto file = folder.Path() / "frame.png";
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        session.Renderer().SavePng(file);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    pngMillis.push_back({state.iterations(), 1e3 * seconds / static_cast<double>(state.iterations())});
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
    {
        return 1;
    }
    framesToFirstLevel = FramesToFirstLevel();
    std::printf("A fresh player's first level is drawn in frame %d of the game (%.3f s of game time)\n\n",
                framesToFirstLevel, framesToFirstLevel / 60.0);
    benchmark::RegisterBenchmark("StartToFirstLevelFrame", StartToFirstLevelFrame)
        ->Iterations(10)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("WritePng", WritePng)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    if (!startMillis.empty())
    {
        const double start = Bench::Median(startMillis);
        const double png = Bench::Median(pngMillis);
        std::printf(
            "\nlatte-line launch to exit after drawing the first level's first frame: %.1f ms (goal under "
            "%.0f ms: %s)\n",
            start, GoalMillis, start < GoalMillis ? "met" : "MISSED");
        if (!pngMillis.empty())
        {
            std::printf("of which writing the frame as PNG: %.1f ms; without it: %.1f ms\n", png,
                        start - png);
        }
    }
    benchmark::Shutdown();
    return 0;
}

// Cost of the frames a player sees: the busiest level (Level025, or the one named on the
// command line) played from its start by the built-in player at 1/60 s a frame, each frame
// drawn by one of the devices the platform can choose, at a phone's 540x960 and 1080x1920:
//   window/software  the window's surface filled by our own fill (what this machine picks: its
//                    GL driver rasterises on the CPU)
//   window/gpu       SDL's accelerated renderer on the window (here: OpenGL on Mesa's llvmpipe)
//   offscreen        our fill into a surface in memory (screenshots, tests)
// Per frame: the process's CPU time (every thread, the GL driver's workers too) and the main
// thread's, median and 99th percentile, and heap allocations (median). The window rows need a
// display: run under `xvfb-run -a -s "-screen 0 1200x2000x24 -noreset"` on a machine without one.
// On a machine without a GPU, `GALLIUM_NOOP=1` before window/gpu puts Mesa's no-op driver behind
// GL: every GL call is taken and checked as usual, and nothing is drawn. Its main thread is then
// the game's, SDL's and GL's own bookkeeping, without the rasterising that a GPU does itself.
#include "Engine/Input/Input.h"
#include "Engine/Platform/Window.h"
#include "Support/AllocationCounter.h"
#include "Support/LevelSession.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace
{

double CpuMicros(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

double Percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
    {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

void Measure(const std::string& level, const char* device, int width, int height)
{
    std::unique_ptr<Engine::Platform::Window> window;
    std::unique_ptr<Engine::Render::Renderer> offscreen;
    Engine::Render::Renderer* renderer = nullptr;
    const bool onWindow = std::string(device) != "offscreen";
    if (onWindow)
    {
        if (!Engine::Platform::Window::WhyNoDisplay().empty())
        {
            std::printf("%-16s %4dx%-4d  (no display)\n", device, width, height);
            return;
        }
        setenv("LATTE_RENDERER", std::string(device).substr(7).c_str(), 1);
        Engine::Platform::WindowSettings settings;
        settings.Width = width;
        settings.Height = height;
        settings.Vsync = false;
        std::string failure;
        window = Engine::Platform::Window::Open(settings, failure);
        if (window == nullptr)
        {
            std::printf("%-16s %4dx%-4d  (%s)\n", device, width, height, failure.c_str());
            return;
        }
        renderer = &window->GetRenderer();
    }
    else
    {
        offscreen =
            std::make_unique<Engine::Render::Renderer>(Engine::Render::CreateOffscreenDevice(width, height));
        renderer = offscreen.get();
    }
    Bench::LevelSession session(LATTE_ASSETS_DIR, level);
    session.Application().SetScreenSize(renderer->Width(), renderer->Height());
    session.Application().SetRenderer([renderer] { renderer->RenderFrame(); });
    Engine::Input windowInput;
    std::vector<double> process, thread, allocations;
    process.reserve(Bench::MaxFramesInPlay);
    thread.reserve(Bench::MaxFramesInPlay);
    allocations.reserve(Bench::MaxFramesInPlay);
    // The whole play, to the level's end, as the frame benchmark times it.
    for (int frame = 0; frame < Bench::MaxFramesInPlay && Bench::LevelSession::LevelEnd().empty(); ++frame)
    {
        if (window != nullptr)
        {
            // The window's own events (its focus moving as windows open and close) stay out of
            // the game: a focus lost would pause the level behind its settings popup, and the
            // benchmark would time a still picture. The built-in player taps through the game's
            // input itself.
            window->PumpEvents(windowInput);
        }
        const double processStart = CpuMicros(CLOCK_PROCESS_CPUTIME_ID);
        const double threadStart = CpuMicros(CLOCK_THREAD_CPUTIME_ID);
        Testing::ResetAllocationCount();
        Testing::SetCountingAllocations(true);
        session.Tick();
        Testing::SetCountingAllocations(false);
        thread.push_back(CpuMicros(CLOCK_THREAD_CPUTIME_ID) - threadStart);
        process.push_back(CpuMicros(CLOCK_PROCESS_CPUTIME_ID) - processStart);
        allocations.push_back(static_cast<double>(Testing::AllocationCount()));
    }
    // The first frames upload textures and warm caches; the steady state is what is reported.
    const auto skip = std::min<std::size_t>(60, process.size() / 4);
    process.erase(process.begin(), process.begin() + static_cast<std::ptrdiff_t>(skip));
    thread.erase(thread.begin(), thread.begin() + static_cast<std::ptrdiff_t>(skip));
    allocations.erase(allocations.begin(), allocations.begin() + static_cast<std::ptrdiff_t>(skip));
    std::printf("%-16s %4dx%-4d  %5zu  %8.2f  %8.2f  %8.2f  %8.2f  %6.0f\n", device, renderer->Width(),
                renderer->Height(), process.size(), Percentile(process, 0.5) / 1e3,
                Percentile(process, 0.99) / 1e3, Percentile(thread, 0.5) / 1e3,
                Percentile(thread, 0.99) / 1e3, Percentile(allocations, 0.5));
    session.Application().SetRenderer({});
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h"))
    {
        std::printf("usage: %s [LEVEL [DEVICE]]\n"
                    "  LEVEL   the catalogued level to play (default Level025)\n"
                    "  DEVICE  only the devices whose names start with it: window/software, window/gpu, "
                    "offscreen\n",
                    argv[0]);
        return 0;
    }
    const std::string level = argc > 1 ? argv[1] : "Level025";
    // A second argument measures only the devices whose names start with it ("window/software").
    const std::string only = argc > 2 ? argv[2] : "";
    std::printf(
        "%s from its start to its end, %d frames at most (the first 60 not counted); CPU ms a frame\n",
        level.c_str(), Bench::MaxFramesInPlay);
    std::printf("%-16s %-9s  %5s  %8s  %8s  %8s  %8s  %6s\n", "device", "size", "frames", "proc p50",
                "proc p99", "main p50", "main p99", "allocs");
    for (const auto& [width, height] : {std::pair{540, 960}, std::pair{1080, 1920}})
    {
        for (const char* device : {"window/software", "window/gpu", "offscreen"})
        {
            if (!std::string(device).starts_with(only))
            {
                continue;
            }
            Measure(level, device, width, height);
        }
    }
    return 0;
}

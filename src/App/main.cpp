// latte-line: the game's one executable. Plays in a window, runs headless for
// tests and autoplay, pictures any moment with --screenshot, and validates content with --check-assets.
#include "App/CommandLine.h"
#include "App/Modes.h"

#include "Engine/Log/Log.h"
#include "Engine/Platform/BrowserPage.h"

#include <iostream>
#include <random>
#include <variant>

namespace
{
int RunMode(const App::Options& options)
{
    switch (options.RunMode)
    {
    case App::Mode::CheckAssets:
        return App::RunCheckAssets(options);
    case App::Mode::DumpSave:
        return App::RunDumpSave(options);
    case App::Mode::ResetPreferences:
        return App::RunResetPreferences(options);
    case App::Mode::Headless:
        return options.Autoplay ? App::RunAutoplay(options) : App::RunHeadless(options);
    case App::Mode::Play:
        return App::RunPlay(options);
    case App::Mode::Screenshot:
        return App::RunScreenshot(options);
    }
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    const auto parsed = App::ParseCommandLine(argc, argv);
    if (const auto* exit = std::get_if<App::CommandLineExit>(&parsed))
    {
        (exit->ExitCode == 0 ? std::cout : std::cerr)
            << exit->Message << (exit->Message.ends_with('\n') ? "" : "\n");
        return exit->ExitCode;
    }
    App::Options options = std::get<App::Options>(parsed);
    // Log lines go to standard error, so that standard output carries only results.
    Engine::Log::UseStandardError();
    // Every run is replayable: the seed is the player's, or drawn here; every application a
    // mode makes seeds its random stream with it, and the modes that play report it.
    if (!options.Seed.has_value())
    {
        options.Seed = std::random_device{}();
    }
    const int exitCode = RunMode(options);
    // In a browser a windowed run never gets here: its frames go on after main has left.
    Engine::Platform::BrowserPage::ReportExit(exitCode);
    return exitCode;
}

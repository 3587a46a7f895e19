// No mode flag: play in a window until it is closed (or Ctrl+Q, or the debug panel's
// quit). Real frames at the display's refresh rate, real time (--speed times as fast with
// --autoplay, where the built-in player plays from level to level for a person to watch).
// With no display the game says so in one line and lets the built-in player play the
// selected level headless instead.
#include "App/AttachedPreferences.h"
#include "App/AutoplayPlayer.h"
#include "App/GameSession.h"
#include "App/Modes.h"
#include "App/SaveWarningBanner.h"

#include "Engine/Debug/DebugPanel.h"
#include "Engine/Log/Log.h"
#include "Engine/Platform/Window.h"

#include <exception>
#include <iostream>
#include <optional>

namespace App
{

namespace
{
int NoDisplay(const std::string& why, const Options& options)
{
    std::cerr << "latte-line: " << why
              << "; the built-in player plays the selected level headless instead (--headless --autoplay)\n";
    return RunAutoplay(options);
}

void ShowProgress(const AutoplayEvent& event)
{
    Engine::Log::Info(event.Level + ": " + event.Text);
}
} // namespace

int RunPlay(const Options& options)
{
    const std::string noDisplay = Engine::Platform::Window::WhyNoDisplay();
    if (!noDisplay.empty())
    {
        return NoDisplay(noDisplay, options);
    }
    try
    {
        std::string failure;
        Engine::Platform::WindowSettings windowSettings;
        windowSettings.Width = DefaultScreenWidth;
        windowSettings.Height = DefaultScreenHeight;
        auto window = Engine::Platform::Window::Open(windowSettings, failure);
        if (window == nullptr)
        {
            return NoDisplay(failure, options);
        }
        GameSession session(options, SaveData::DataDirOrThrowaway);
        Engine::Application& application = session.Application();
        application.SetDisplayRefreshRate(window->DisplayRefreshRate());
        application.SetTargetFrameRate(application.DisplayRefreshRate());
        application.SetScreenSize(window->PixelWidth(), window->PixelHeight());

        Engine::Log::Info("Random seed " + std::to_string(options.Seed.value_or(0)) +
                          " (replay with --seed)");
        SaveWarningBanner saveWarning;
        Engine::Debug::DebugPanel debugPanel;
        Engine::Render::Renderer& renderer = window->GetRenderer();
        renderer.AddOverlay(&debugPanel);
        application.SetRenderer([&renderer] { renderer.RenderFrame(); });
        if (!ApplyLevelOption(options, application))
        {
            return 2;
        }
        std::optional<AutoplayPlayer> player;
        if (options.Autoplay)
        {
            ApplyAutoplaySpeed(options, application);
            player.emplace(application.GetInput(), AutoplayPolicy::Careful, ShowProgress);
            player->SetRetriesLostLevels(true);
        }

        // --frames bounds the run (for trials on a virtual display); otherwise play until closed.
        const bool bounded = options.FramesGiven;
        int frame = 0;
        window->WaitForNextFrame(0);
        while (window->PumpEvents(application.GetInput()) && !application.QuitRequested())
        {
            if (bounded && frame++ >= options.Frames)
            {
                break;
            }
            if (player.has_value())
            {
                player->Update();
            }
            session.Tick(window->WaitForNextFrame(application.TargetFrameRate()));
            // The game plays on, but the player must know that progress is not kept.
            saveWarning.Show(!session.StoreProblem().empty() ? session.StoreProblem()
                                                             : AttachedPreferences::CurrentSaveProblem());
        }
        application.SetRenderer({});
        renderer.RemoveOverlay(&debugPanel);
        return NoLevelInPlay() ? 1 : 0;
    }
    catch (const std::exception& error)
    {
        std::cerr << "latte-line: " << error.what() << "\n";
        return 1;
    }
}

} // namespace App

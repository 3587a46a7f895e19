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
#include "Engine/Platform/BrowserPage.h"
#include "Engine/Platform/FrameLoop.h"
#include "Engine/Platform/Window.h"

#include <exception>
#include <iostream>
#include <memory>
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
    const char* what = event.What == AutoplayEvent::Kind::LevelStarted ? "started"
                       : event.What == AutoplayEvent::Kind::Victory    ? "won"
                       : event.What == AutoplayEvent::Kind::Defeat     ? "lost"
                                                                       : nullptr;
    if (what != nullptr)
    {
        Engine::Platform::BrowserPage::ReportAutoplay(what, event.Level, event.Level + ": " + event.Text);
    }
}
} // namespace

// Everything one windowed run owns. The frame loop owns it in turn: in a browser the loop
// outlives RunPlay's own frame.
struct PlayRun
{
    explicit PlayRun(const Options& options) : RunOptions(options) {}

    Options RunOptions;
    std::unique_ptr<Engine::Platform::Window> Window;
    std::unique_ptr<GameSession> Session;
    SaveWarningBanner SaveWarning;
    Engine::Debug::DebugPanel DebugPanel;
    std::optional<AutoplayPlayer> Player;
    int Frame = 0;
    int ExitCode = 0;

    // One frame; false when the run is over.
    bool Step()
    {
        try
        {
            // --frames bounds the run (for trials on a virtual display); otherwise play until closed.
            Engine::Application& application = Session->Application();
            if (!Window->PumpEvents(application.GetInput()) || application.QuitRequested())
            {
                return false;
            }
            if (RunOptions.FramesGiven && Frame++ >= RunOptions.Frames)
            {
                return false;
            }
            if (Player.has_value())
            {
                Player->Update();
            }
            Session->Tick(Window->WaitForNextFrame(application.TargetFrameRate()));
            // The game plays on, but the player must know that progress is not kept.
            SaveWarning.Show(!Session->StoreProblem().empty() ? Session->StoreProblem()
                                                              : AttachedPreferences::CurrentSaveProblem());
            return true;
        }
        catch (const std::exception& error)
        {
            std::cerr << "latte-line: " << error.what() << "\n";
            ExitCode = 1;
            return false;
        }
    }

    void Finish()
    {
        if (Session != nullptr)
        {
            // A game that never had a level to play did not run as asked.
            if (ExitCode == 0 && NoLevelInPlay())
            {
                ExitCode = 1;
            }
            Session->Application().SetRenderer({});
        }
        if (Window != nullptr)
        {
            Window->GetRenderer().RemoveOverlay(&DebugPanel);
        }
    }
};

int RunPlay(const Options& options)
{
    const std::string noDisplay = Engine::Platform::Window::WhyNoDisplay();
    if (!noDisplay.empty())
    {
        return NoDisplay(noDisplay, options);
    }
    auto run = std::make_shared<PlayRun>(options);
    try
    {
        std::string failure;
        Engine::Platform::WindowSettings windowSettings;
        windowSettings.Width = DefaultScreenWidth;
        windowSettings.Height = DefaultScreenHeight;
        run->Window = Engine::Platform::Window::Open(windowSettings, failure);
        if (run->Window == nullptr)
        {
            return NoDisplay(failure, options);
        }
        run->Session = std::make_unique<GameSession>(options, SaveData::DataDirOrThrowaway);
        Engine::Application& application = run->Session->Application();
        application.SetDisplayRefreshRate(run->Window->DisplayRefreshRate());
        application.SetTargetFrameRate(application.DisplayRefreshRate());
        application.SetScreenSize(run->Window->PixelWidth(), run->Window->PixelHeight());

        Engine::Log::Info("Random seed " + std::to_string(options.Seed.value_or(0)) +
                          " (replay with --seed)");
        Engine::Render::Renderer& renderer = run->Window->GetRenderer();
        renderer.AddOverlay(&run->DebugPanel);
        application.SetRenderer([&renderer] { renderer.RenderFrame(); });
        if (!ApplyLevelOption(options, application))
        {
            run->Finish();
            return 2;
        }
        if (options.Autoplay)
        {
            ApplyAutoplaySpeed(options, application);
            run->Player.emplace(application.GetInput(), AutoplayPolicy::Careful, ShowProgress);
            run->Player->SetRetriesLostLevels(true);
        }
    }
    catch (const std::exception& error)
    {
        std::cerr << "latte-line: " << error.what() << "\n";
        run->Finish();
        return 1;
    }

    run->Window->WaitForNextFrame(0);
    Engine::Platform::FrameLoop::Run([run] { return run->Step(); }, [run] { run->Finish(); });
    return run->ExitCode;
}

} // namespace App

// --headless: runs the real game for a number of frames at 60 frames a second of game
// time, with no window, then prints the active scene.
#include "App/AttachedPreferences.h"
#include "App/DataDirectory.h"
#include "App/Modes.h"

#include "Engine/Core/Application.h"
#include "Engine/Log/Log.h"
#include "Game/GameSystem/Scripts/CustomSceneManager.h"

#include <exception>
#include <iostream>

namespace App
{

namespace fs = std::filesystem;

namespace
{
constexpr float FrameDelta = 1.0f / 60.0f;
}

int RunHeadless(const Options& options)
{
    try
    {
        const fs::path dataDir = PrepareDataDir(options.DataDir);
        const DataDirectoryLock lock(dataDir);
        Engine::Log::OpenFile((dataDir / "latte-line.log").string());
        AttachedPreferences preferences(dataDir);
        Engine::ApplicationSettings settings;
        settings.AssetsRoot = AssetsRoot(options);
        Engine::Application application(settings);
        application.Boot();
        // A run whose progress cannot be kept is a failed run, not one to play on.
        if (const auto failure = AttachedPreferences::PlayerRecordFailure())
        {
            std::cerr << "latte-line: " << *failure << "\n";
            return 1;
        }
        for (int frame = 0; frame < options.Frames; ++frame)
        {
            application.Tick(FrameDelta);
        }
        if (const auto failure = AttachedPreferences::PlayerRecordFailure())
        {
            std::cerr << "latte-line: " << *failure << "\n";
            return 1;
        }
        const std::string scene = Game::GameSystem::Scripts::CustomSceneManager::CurrentSceneName();
        std::cout << "ran " << options.Frames << " frames headless; active scene: " << scene << "\n";
        return 0;
    }
    catch (const std::exception& error)
    {
        std::cerr << "latte-line: " << error.what() << "\n";
        return 1;
    }
}

} // namespace App

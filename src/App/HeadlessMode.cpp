// --headless: runs the real game for a number of frames at 60 frames a second of game
// time, with no window, then prints the active scene. A scene that fails to load ends
// the run at once with the asset error.
#include "App/AttachedPreferences.h"
#include "App/GameSession.h"
#include "App/Modes.h"

#include "Game/GameSystem/Scripts/CustomSceneManager.h"
#include "Game/Level/Scripts/LevelManager.h"

#include <exception>
#include <iostream>
#include <optional>

namespace App
{

std::optional<int> StartHeadlessRun(const Options& options, GameSession& session)
{
    if (!ApplyLevelOption(options, session.Application()))
    {
        return 2;
    }
    // A run whose progress cannot be kept is a failed run, not one to play on.
    if (!ProgressKept())
    {
        return 1;
    }
    return std::nullopt;
}

bool NoLevelInPlay()
{
    const auto manager = Game::Scripts::Level::LevelManager::Instance();
    if (manager && manager->LoadedLevel() == nullptr)
    {
        std::cerr << "latte-line: no level is being played; the log says why\n";
        return true;
    }
    return false;
}

bool ProgressKept()
{
    if (const auto failure = AttachedPreferences::PlayerRecordFailure())
    {
        std::cerr << "latte-line: " << *failure << "\n";
        return false;
    }
    return true;
}

int RunHeadless(const Options& options)
{
    try
    {
        GameSession session(options, SaveData::DataDir);
        if (const auto stop = StartHeadlessRun(options, session))
        {
            return *stop;
        }
        for (int frame = 0; frame < options.Frames; ++frame)
        {
            session.Tick(FixedFrameDelta);
        }
        if (!ProgressKept())
        {
            return 1;
        }
        const std::string scene = Game::GameSystem::Scripts::CustomSceneManager::CurrentSceneName();
        // The game is for playing a level: a run that ends with none loaded (it was refused, or its
        // template is missing) failed, whatever it printed on the way.
        if (!Game::Scripts::Level::LevelManager::Instance())
        {
            std::cerr << "latte-line: ran " << options.Frames
                      << " frames headless, but no level is being played"
                      << " (active scene: " << scene << ")\n";
            return 1;
        }
        if (NoLevelInPlay())
        {
            return 1;
        }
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

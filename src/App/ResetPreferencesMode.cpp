// --reset-preferences: deletes every saved preference, so the next start is a fresh install.
#include "App/AttachedPreferences.h"
#include "App/DataDirectory.h"
#include "App/Modes.h"

#include "Engine/Log/Log.h"
#include "Game/PlayerData/DebugOptions.h"

#include <exception>
#include <iostream>

namespace App
{

namespace fs = std::filesystem;

int RunResetPreferences(const Options& options)
{
    try
    {
        const fs::path dataDir = PrepareDataDir(options.DataDir);
        // Deleting under a running game would be undone by its next save.
        const DataDirectoryLock lock(dataDir);
        Engine::Log::OpenFile((dataDir / "latte-line.log").string());
        AttachedPreferences preferences(dataDir);
        // The same effect as the debug panel's ResetPreferencesAndQuit; there is no game to quit.
        Game::Player::Scripts::Data::DebugOptions::ResetPreferences();
        std::cout << "preferences reset in " << (dataDir / AttachedPreferences::PreferencesFile).string()
                  << "\n";
        return 0;
    }
    catch (const std::exception& error)
    {
        std::cerr << "latte-line: " << error.what() << "\n";
        return 1;
    }
}

} // namespace App

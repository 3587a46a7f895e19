// The game's commands on the debug options panel. Registered at every boot, before the
// first scene; the panel's registry forgets them when the application ends.
#pragma once

namespace Game::Player::Scripts::Data
{

class DebugOptions
{
public:
    static constexpr const char* Category = "GameCycle";
    static constexpr const char* ResetPreferencesAndQuitName = "ResetPreferencesAndQuit";

    // Adds the commands to Engine::Debug::DebugOptions.
    static void Register();
    // Deletes every preference key, so that the next start is a fresh install.
    static void ResetPreferences();
    // The panel command: ResetPreferences, then asks the running application to quit.
    static void ResetPreferencesAndQuit();
};

} // namespace Game::Player::Scripts::Data

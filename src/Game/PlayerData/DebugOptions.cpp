/*
 * Puts a command on the debug panel that deletes the stored preferences and then quits, using a
 * start-up hook to add it before the first scene.
 */
#include "Game/PlayerData/DebugOptions.h"

#include "Engine/Debug/DebugOptions.h"
#include "Engine/Log/Log.h"
#include "Engine/Runtime/Application.h"
#include "Orvik/OrvikPlayerData/OrvikPlayerDataManager.h"

namespace Game::Player::Scripts::Data
{

void DebugOptions::Register()
{
    Engine::Debug::DebugOptions::AddCommand(Category, ResetPreferencesAndQuitName,
                                            [] { ResetPreferencesAndQuit(); });
}

void DebugOptions::ResetPreferences()
{
    OrvikPlayerData::Scripts::OrvikPlayerDataManager::DeleteAll();
}

void DebugOptions::ResetPreferencesAndQuit()
{
    ResetPreferences();
    Engine::Log::Info("preferences reset; quitting");
    // Without a current application the preferences are still deleted and only the quit is
    // skipped.
    if (Engine::Application::HasCurrent())
    {
        Engine::Application::Current().Quit();
    }
}

namespace
{
// Initialising this constant runs the lambda for its side effect. It only registers the hook; the
// command is added when that hook fires.
[[maybe_unused]] const bool registered = []
{
    Engine::Application::RegisterStartupHook(Engine::StartupPhase::BeforeFirstScene, "DebugOptions.Register",
                                             [] { DebugOptions::Register(); });
    return true;
}();
} // namespace

} // namespace Game::Player::Scripts::Data

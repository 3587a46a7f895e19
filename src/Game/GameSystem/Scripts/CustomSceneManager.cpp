/*
 * Runs the scene switches as chains of engine callbacks, with static fields holding the state
 * between steps. A switch shuts down the old systems, loads the target scene beside the old one,
 * makes it active, unloads the old scene, and then starts the new systems and raises SceneChanged.
 * _loadSceneOperation stays set from the request until the unload has finished, and serves as the
 * busy flag for both directions. RestartScene has its own operation and reloads the active scene
 * in a single step, without raising either event.
 */
#include "Game/GameSystem/Scripts/CustomSceneManager.h"

#include "Engine/Core/Scene.h"
#include "Engine/Log/Log.h"
#include "Engine/Runtime/Application.h"
#include "Game/GameSystem/Scripts/GameSystemManager.h"
#include "Orvik/OrvikUi/Runtime/Scripts/OrvikUIController.h"

namespace Game::GameSystem::Scripts
{

namespace
{
// Looked up on each call and not cached, so the result belongs to the application that is current
// at that moment.
Engine::SceneManager& Scenes()
{
    return Engine::Application::Current().Scenes();
}

void LogFailedLoad(const Engine::AsyncOperation& operation)
{
    Engine::Log::Error("Scene '" + operation.SceneName() + "' couldn't be loaded: " + operation.Error());
}
using OrvikUi::Runtime::Scripts::OrvikUIController;
} // namespace

// The empty result matters to callers: StartCurrentSceneSystems throws on it as an unknown scene.
std::string CustomSceneManager::CurrentSceneName()
{
    const Engine::Scene* active = Scenes().ActiveScene();
    return active != nullptr ? active->Name() : std::string();
}

// Covers switches only: during a restart _loadSceneOperation is null, so this logs the error and
// returns -1. While the old scene unloads, it still reports the finished load's operation.
float CustomSceneManager::SceneLoadProgress()
{
    if (_loadSceneOperation == nullptr)
    {
        Engine::Log::Error("There is no scene load operation..");
        return -1.0f;
    }
    return _loadSceneOperation->Progress();
}

void CustomSceneManager::LoadGameScene()
{
    if (_loadSceneOperation != nullptr)
    {
        Engine::Log::Error("Already loading game scene...");
        return;
    }
    SceneChangeRequested.Invoke();
    GameSystemManager::ShutdownCurrentSceneSystems();
    _loadSceneOperation = Scenes().LoadSceneAsync(GameSceneName, Engine::LoadSceneMode::Additive);
    // Both switch directions share this handle, which works because the busy check lets only one
    // of them run at a time.
    _loadCompletion = _loadSceneOperation->Completed.Add(&OnGameSceneLoadFinished);
}

void CustomSceneManager::OnGameSceneLoadFinished(Engine::AsyncOperation& operation)
{
    operation.Completed.Remove(_loadCompletion);
    if (operation.IsFailed())
    {
        AbandonSwitch(operation);
        return;
    }
    // The new scene must be active before the unload callback runs, since StartCurrentSceneSystems
    // picks its list by the active scene's name.
    if (Engine::Scene* gameScene = Scenes().GetSceneByName(GameSceneName))
    {
        Scenes().SetActiveScene(*gameScene);
    }
    _unloadSceneOperation = Scenes().UnloadSceneAsync(MainMenuSceneName);
    _unloadCompletion = _unloadSceneOperation->Completed.Add(&OnUnloadMainMenuSceneCompleted);
}

void CustomSceneManager::OnUnloadMainMenuSceneCompleted(Engine::AsyncOperation& operation)
{
    operation.Completed.Remove(_unloadCompletion);
    // Cleared before the systems start, so a system that asks for a switch while it initialises is
    // not refused as already loading.
    _loadSceneOperation.reset();
    _unloadSceneOperation.reset();
    GameSystemManager::StartCurrentSceneSystems();
    SceneChanged.Invoke();
}

// Mirror of LoadGameScene: the same busy flag guards it, so a request for the menu is also refused
// while the game scene is loading.
void CustomSceneManager::LoadMainMenuScene()
{
    if (_loadSceneOperation != nullptr)
    {
        Engine::Log::Error("Already loading main menu scene...");
        return;
    }
    SceneChangeRequested.Invoke();
    GameSystemManager::ShutdownCurrentSceneSystems();
    _loadSceneOperation = Scenes().LoadSceneAsync(MainMenuSceneName, Engine::LoadSceneMode::Additive);
    _loadCompletion = _loadSceneOperation->Completed.Add(&OnMainMenuSceneLoadFinished);
}

void CustomSceneManager::OnMainMenuSceneLoadFinished(Engine::AsyncOperation& operation)
{
    operation.Completed.Remove(_loadCompletion);
    if (operation.IsFailed())
    {
        AbandonSwitch(operation);
        return;
    }
    if (Engine::Scene* menuScene = Scenes().GetSceneByName(MainMenuSceneName))
    {
        Scenes().SetActiveScene(*menuScene);
    }
    _unloadSceneOperation = Scenes().UnloadSceneAsync(GameSceneName);
    _unloadCompletion = _unloadSceneOperation->Completed.Add(&OnUnloadGameSceneCompleted);
}

void CustomSceneManager::OnUnloadGameSceneCompleted(Engine::AsyncOperation& operation)
{
    operation.Completed.Remove(_unloadCompletion);
    GameSystemManager::StartCurrentSceneSystems();
    _loadSceneOperation.reset();
    _unloadSceneOperation.reset();
    SceneChanged.Invoke();
}

void CustomSceneManager::RestartScene()
{
    // One restart at a time: a second request while the reload runs would shut down
    // systems that do not exist yet and start the next scene's systems twice.
    if (_restartOperation != nullptr)
    {
        Engine::Log::Error("Already restarting scene...");
        return;
    }
    if (auto ui = OrvikUIController::Instance())
    {
        ui->CloseCurrentPanel();
    }
    // Whichever scene is active gets reloaded; the name is not tied to the game scene.
    const std::string sceneName = CurrentSceneName();
    GameSystemManager::ShutdownCurrentSceneSystems();
    // Single and not Additive: a restart has no unload step of its own.
    _restartOperation = Scenes().LoadSceneAsync(sceneName, Engine::LoadSceneMode::Single);
    _restartOperation->Completed.Add(&OnRestartLoadFinished);
}

void CustomSceneManager::OnRestartLoadFinished(Engine::AsyncOperation& operation)
{
    // Cleared first, so IsRestarting() is already false when the systems start and the panel
    // opens.
    _restartOperation.reset();
    if (operation.IsFailed())
    {
        // The engine kept the old copy of the scene; its systems come back as they were.
        LogFailedLoad(operation);
    }
    GameSystemManager::StartCurrentSceneSystems();
    // Reached after a failed reload too, because RestartScene has closed the panel in either case.
    if (auto ui = OrvikUIController::Instance())
    {
        ui->OpenPanelWithName(LevelPanelKey);
    }
}

// Ends a switch whose load failed. No unload has begun at this point, so the load operation is the
// only one to clear. SceneChanged is not raised here, although SceneChangeRequested was.
void CustomSceneManager::AbandonSwitch(Engine::AsyncOperation& operation)
{
    // The engine left the scene being left loaded and active. Back to idle with that scene's
    // systems running again, so the game goes on where it was and a later switch may retry.
    LogFailedLoad(operation);
    _loadSceneOperation.reset();
    GameSystemManager::StartCurrentSceneSystems();
}

// The fields are static and outlive an application within the process, so operations and listeners
// are dropped here to keep them out of the next one.
void CustomSceneManager::Reset()
{
    _loadSceneOperation.reset();
    _unloadSceneOperation.reset();
    _restartOperation.reset();
    SceneChangeRequested.Clear();
    SceneChanged.Clear();
}

// Friend of the manager: gives the teardown hook below a way to its private Reset.
struct CustomSceneManagerReset
{
    static void Run() { CustomSceneManager::Reset(); }
};

namespace
{
[[maybe_unused]] const bool registered = []
{
    Engine::Application::RegisterTeardownHook("CustomSceneManager.Reset",
                                              [] { CustomSceneManagerReset::Run(); });
    return true;
}();
} // namespace

} // namespace Game::GameSystem::Scripts

// Moves between the menu scene and the game scene, and reloads the game scene
// after every level. Each switch shuts down the leaving scene's systems, loads
// the new scene asynchronously and starts its systems once the load completes.
// A load that fails is logged and undone: the scene that was to be left stays,
// with its systems started again, and the switch is idle.
#pragma once

#include "Engine/Core/Event.h"
#include "Engine/Runtime/SceneManager.h"

#include <memory>
#include <string>

namespace Game::GameSystem::Scripts
{

class CustomSceneManager
{
public:
    static constexpr const char* MainMenuSceneName = "MainMenuScene";
    static constexpr const char* GameSceneName = "GameScene";
    // The panel shown while a level is played; opened at start-up and after every restart.
    static constexpr const char* LevelPanelKey = "LevelPanel";

    // Raised when a switch begins, before anything is shut down.
    static inline Engine::Event<> SceneChangeRequested;
    // Raised when a switch has completed and the new scene's systems have started.
    static inline Engine::Event<> SceneChanged;

    static void LoadGameScene();
    static void LoadMainMenuScene();
    static void RestartScene();

    // Name of the engine's active scene ("" when none is loaded).
    static std::string CurrentSceneName();
    // Progress (0 to 1) of the switch's scene load; -1 with an error when no switch is loading.
    static float SceneLoadProgress();
    static bool IsRestarting() { return _restartOperation != nullptr; }

private:
    friend struct CustomSceneManagerReset;

    static void OnGameSceneLoadFinished(Engine::AsyncOperation& operation);
    static void OnUnloadMainMenuSceneCompleted(Engine::AsyncOperation& operation);
    static void OnMainMenuSceneLoadFinished(Engine::AsyncOperation& operation);
    static void OnUnloadGameSceneCompleted(Engine::AsyncOperation& operation);
    static void OnRestartLoadFinished(Engine::AsyncOperation& operation);
    static void AbandonSwitch(Engine::AsyncOperation& operation);
    static void Reset();

    static inline std::shared_ptr<Engine::AsyncOperation> _loadSceneOperation;
    static inline std::shared_ptr<Engine::AsyncOperation> _unloadSceneOperation;
    static inline std::shared_ptr<Engine::AsyncOperation> _restartOperation;
    static inline Engine::EventHandle _loadCompletion;
    static inline Engine::EventHandle _unloadCompletion;
};

} // namespace Game::GameSystem::Scripts

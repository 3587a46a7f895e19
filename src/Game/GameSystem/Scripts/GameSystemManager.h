// Bootstrapper of the game's systems. At start-up it creates the always-on
// systems from "GameSystemsConfig" under the persistent root
// "GameSystemManagerGO", then starts and stops the systems of each scene as
// the scenes change. It owns the systems through its two lists.
#pragma once

#include "Engine/Core/Object.h"
#include "Engine/Core/Ref.h"
#include "Orvik/OrvikGameCycle/Runtime/Scripts/GameSystemBase.h"

#include <functional>
#include <string_view>
#include <vector>

namespace Engine
{
class TemplateRef;
}

namespace Game::GameSystem::Scripts
{

class GameSystemConfiguration;

class GameSystemManager
{
public:
    using SystemList = std::vector<Engine::Ref<GameSystemBase<>>>;

    // Creates, initialises and registers the systems of the active scene.
    static void StartCurrentSceneSystems();
    // Shuts down the systems of the current scene (their objects go at the end of the frame).
    static void ShutdownCurrentSceneSystems();

    static const SystemList& AlwaysOnSystems() { return _alwaysOnSystems; }
    static const SystemList& SceneSystems() { return _sceneSystems; }
    static bool IsInitialized() { return _initialized; }

private:
    friend struct GameSystemManagerHooks;

    // The start-up entry: run by the engine once, after the first scene has loaded.
    static void OnInitialize();
    static void LoadSelfConfig();
    // `member` names the list in the system lists' file, for the message about a system class
    // listed twice (refused, as the asset check refuses it).
    static void InitializeSystems(const std::vector<Engine::TemplateRef>& templates, SystemList& list,
                                  const char* member);
    static void RegisterSystemLoops(const SystemList& list);
    static void UnRegisterSystemLoops(const SystemList& list);
    static void ShutdownSystems(SystemList& list);
    static bool TryGetMethod(GameSystemBase<>& target, std::string_view methodName,
                             std::function<void()>& callback);
    static void VerifyEngineEventLoopsDoNotExist(const SystemList& list);
    // Forgets everything when the application ends.
    static void Reset();

    static inline GameSystemConfiguration* _config = nullptr;
    static inline SystemList _alwaysOnSystems;
    static inline SystemList _sceneSystems;
    static inline Engine::Ref<Engine::Object> _selfObject;
    static inline bool _initialized = false;
};

} // namespace Game::GameSystem::Scripts

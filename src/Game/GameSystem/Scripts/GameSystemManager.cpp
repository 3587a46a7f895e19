/*
 * Creates the systems listed in the configuration asset, connects their hooks to the loop
 * dispatcher and replaces the scene's systems as scenes change. OnInitialize prepares the
 * dispatcher, the persistent root and the configuration before it creates any system, because
 * creation and registration depend on them. After that the scene manager calls
 * ShutdownCurrentSceneSystems before a scene load and StartCurrentSceneSystems after it. Hooks are
 * found by name through TryGetMethod, and the dispatcher knows a system only by its Name(), so
 * that name must be the same at registration and removal.
 */
#include "Game/GameSystem/Scripts/GameSystemManager.h"

#include "Engine/Analytics/Analytics.h"
#include "Engine/Assets/AssetDatabase.h"
#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Log/Log.h"
#include "Engine/Runtime/Application.h"
#include "Game/GameId/LevelId.h"
#include "Game/GameSystem/Scripts/CustomSceneManager.h"
#include "Game/GameSystem/Scripts/GameSystemConfiguration.h"
#include "Game/GameSystem/Scripts/Loop.h"
#include "Game/PlayerData/PlayerDataController.h"
#include "Orvik/OrvikUi/Runtime/Scripts/OrvikUIController.h"

#include <typeindex>

namespace Game::GameSystem::Scripts
{

namespace
{
// Binds a hook to a system without keeping it alive: once the system's object is
// gone, a call that was still queued in the dispatcher does nothing.
template <class Hook> std::function<void()> Bind(GameSystemBase<>& system, Hook hook)
{
    return [target = Engine::Ref<GameSystemBase<>>(system), hook]
    {
        // Resolved on each call and not once at binding, since the object can be destroyed between
        // two passes.
        if (GameSystemBase<>* live = target.Get())
        {
            hook(*live);
        }
    };
}
} // namespace

// The engine's start-up and teardown reach the manager's private entry points through here.
struct GameSystemManagerHooks
{
    static void StartupEntry() { GameSystemManager::OnInitialize(); }
    static void Teardown() { GameSystemManager::Reset(); }
};

// _initialized guards only the creation of the always-on systems; the steps for the scene and the
// panels run on each call.
void GameSystemManager::OnInitialize()
{
    // First of all, so that the publisher's SDK is ready before any system can report to it.
    Engine::Analytics::Analytics::SetUp();
    auto& application = Engine::Application::Current();
    application.SetTargetFrameRate(application.DisplayRefreshRate());
    if (!_initialized)
    {
        // The order counts: registering needs the dispatcher's host, and InitializeSystems needs
        // both the root as parent and the loaded configuration.
        Loop::Initialize();
        Engine::Object& root = Engine::Object::Create("GameSystemManagerGO");
        Engine::DontDestroyOnLoad(root);
        _selfObject = Engine::Ref<Engine::Object>(root);
        LoadSelfConfig();
        InitializeSystems(_config->AlwaysOnSystems(), _alwaysOnSystems);
        RegisterSystemLoops(_alwaysOnSystems);
        // Set last, so an exception during creation leaves the manager marked as not initialised.
        _initialized = true;
    }
    StartCurrentSceneSystems();
    // Content sets without a UI controller or player data (test fixtures) skip the UI calls.
    auto ui = OrvikUi::Runtime::Scripts::OrvikUIController::Instance();
    auto playerData = Player::Scripts::Data::PlayerDataController::Instance();
    if (ui && playerData && !playerData->TryGetProgressOfLevel(::Game::Scripts::Level::LevelId::Level001))
    {
        ui->CloseCurrentPanel();
    }
    // Unless a switch is already loading, this shuts down the scene systems started above. The
    // load is asynchronous, so the level panel below is opened without waiting for the game scene.
    CustomSceneManager::LoadGameScene();
    if (ui)
    {
        ui->OpenPanelWithName(CustomSceneManager::LevelPanelKey);
    }
}

// Keeps a plain pointer, as the asset database owns the configuration; Reset has to drop it when
// the application ends.
void GameSystemManager::LoadSelfConfig()
{
    _config = &Engine::Application::Current().Assets().Load<GameSystemConfiguration>(GameSystemsConfigPath);
}

// Turns a hook name into a callable bound to the target. Returns true with the callback filled in,
// or false with the callback emptied when the name is unknown or the class does not override that
// engine callback.
bool GameSystemManager::TryGetMethod(GameSystemBase<>& target, std::string_view methodName,
                                     std::function<void()>& callback)
{
    // The five hooks are declared by the base, so every system has them.
    if (methodName == "Initialize")
    {
        callback = Bind(target, [](GameSystemBase<>& system) { system.Initialize(); });
        return true;
    }
    if (methodName == "OnAllSystemInitialized")
    {
        callback = Bind(target, [](GameSystemBase<>& system) { system.OnAllSystemInitialized(); });
        return true;
    }
    if (methodName == "OnUpdate")
    {
        callback = Bind(target, [](GameSystemBase<>& system) { system.OnUpdate(); });
        return true;
    }
    if (methodName == "OnFixedUpdate")
    {
        callback = Bind(target, [](GameSystemBase<>& system) { system.OnFixedUpdate(); });
        return true;
    }
    if (methodName == "OnLateUpdate")
    {
        callback = Bind(target, [](GameSystemBase<>& system) { system.OnLateUpdate(); });
        return true;
    }
    // The engine's own callbacks exist only where the system's class overrides them,
    // which the component registry knows from compile time.
    const Engine::ComponentTypeInfo* type =
        Engine::ComponentRegistry::Instance().FindComponent(std::type_index(typeid(target)));
    // A class the registry does not know counts as having no engine callbacks.
    if (type != nullptr)
    {
        if (methodName == "Update" && type->OverridesUpdate())
        {
            callback = Bind(target, [](GameSystemBase<>& system) { system.Update(); });
            return true;
        }
        if (methodName == "FixedUpdate" && type->OverridesFixedUpdate())
        {
            callback = Bind(target, [](GameSystemBase<>& system) { system.FixedUpdate(); });
            return true;
        }
        if (methodName == "LateUpdate" && type->OverridesLateUpdate())
        {
            callback = Bind(target, [](GameSystemBase<>& system) { system.LateUpdate(); });
            return true;
        }
    }
    // Callers reuse one callback variable for several lookups, so a miss must not leave the
    // previous hook in it.
    callback = nullptr;
    return false;
}

// Works in two rounds. The first instantiates each template under the root and calls Initialize at
// once, so a system can count only on those before it: with templates A, B and C, B initialises
// while C does not exist yet. The second calls OnAllSystemInitialized, when the whole list has
// been created. A hook that throws is logged and the others still run.
void GameSystemManager::InitializeSystems(const std::vector<Engine::TemplateRef>& templates, SystemList& list)
{
    list = SystemList();
    list.reserve(templates.size());
    for (const Engine::TemplateRef& systemTemplate : templates)
    {
        // Creating the instance is not guarded: a bad entry is an authoring fault that ends the start-up.
        Engine::Object& instance = Engine::Instantiate(systemTemplate, &_selfObject->GetTransform());
        auto* system = instance.GetComponent<GameSystemBase<>>();
        if (system == nullptr)
        {
            throw Engine::InvalidCastException("System template '" + (*systemTemplate).Path() +
                                               "' has no system component.");
        }
        // Added before Initialize runs, so a system whose hook fails still belongs to the list and
        // is later shut down and destroyed with it.
        list.emplace_back(*system);
        std::function<void()> initialize;
        if (TryGetMethod(*system, "Initialize", initialize))
        {
            try
            {
                initialize();
            }
            catch (...)
            {
                Engine::Log::Error("Initialization of " + system->Name() + " failed");
                Engine::Log::CurrentException();
            }
        }
    }
#ifdef LATTE_DEVELOPMENT_BUILD
    VerifyEngineEventLoopsDoNotExist(list);
#endif
    for (const auto& system : list)
    {
        std::function<void()> onAllSystemInitialized;
        // The reference is tested because a hook that ran earlier may have destroyed this system.
        if (system && TryGetMethod(*system, "OnAllSystemInitialized", onAllSystemInitialized))
        {
            try
            {
                onAllSystemInitialized();
            }
            catch (...)
            {
                Engine::Log::CurrentException();
            }
        }
    }
}

// Registers in list order, which becomes the order of the calls within a pass. The dispatcher
// queues each registration, so the first call comes in a later pass.
void GameSystemManager::RegisterSystemLoops(const SystemList& list)
{
    for (const auto& system : list)
    {
        std::function<void()> callback;
        if (TryGetMethod(*system, "OnUpdate", callback))
        {
            Loop::RegisterUpdate(callback, system->Name());
        }
        if (TryGetMethod(*system, "OnFixedUpdate", callback))
        {
            Loop::RegisterFixedUpdate(callback, system->Name());
        }
        if (TryGetMethod(*system, "OnLateUpdate", callback))
        {
            Loop::RegisterLateUpdate(callback, system->Name());
        }
    }
}

// Must run while the systems are alive, since each name is read from the system itself. It mirrors
// RegisterSystemLoops hook by hook, so a hook added to one has to be added to the other.
void GameSystemManager::UnRegisterSystemLoops(const SystemList& list)
{
    for (const auto& system : list)
    {
        std::function<void()> callback;
        if (TryGetMethod(*system, "OnUpdate", callback))
        {
            Loop::UnRegisterUpdate(system->Name());
        }
        if (TryGetMethod(*system, "OnFixedUpdate", callback))
        {
            Loop::UnRegisterFixedUpdate(system->Name());
        }
        if (TryGetMethod(*system, "OnLateUpdate", callback))
        {
            Loop::UnRegisterLateUpdate(system->Name());
        }
    }
}

// Loop entries are removed first, while the names can still be read; each system then gets
// Shutdown before its object is destroyed. The list ends empty, so a second call does nothing.
void GameSystemManager::ShutdownSystems(SystemList& list)
{
    UnRegisterSystemLoops(list);
    for (const auto& system : list)
    {
        system->Shutdown();
        Engine::Destroy(system->GetObject());
    }
    list.clear();
}

// The active scene's name selects the list, so a scene must be made active before this is called.
// Any other name, including the empty one given when no scene is active, throws before a system is
// created.
void GameSystemManager::StartCurrentSceneSystems()
{
    const std::string sceneName = CustomSceneManager::CurrentSceneName();
    const std::vector<Engine::TemplateRef>* selected = nullptr;
    if (sceneName == CustomSceneManager::MainMenuSceneName)
    {
        selected = &_config->MainSceneSystems();
    }
    else if (sceneName == CustomSceneManager::GameSceneName)
    {
        selected = &_config->GameSceneSystem();
    }
    else
    {
        throw Engine::ArgumentException("Unknown scene name: " + sceneName);
    }
    InitializeSystems(*selected, _sceneSystems);
    RegisterSystemLoops(_sceneSystems);
}

void GameSystemManager::ShutdownCurrentSceneSystems()
{
    ShutdownSystems(_sceneSystems);
}

// Rejects systems that override the engine's own update callbacks, which would run outside the
// dispatcher's passes. It relies on TryGetMethod finding these three names only when the class
// overrides them.
void GameSystemManager::VerifyEngineEventLoopsDoNotExist(const SystemList& list)
{
    bool failed = false;
    for (const auto& system : list)
    {
        const std::string fullName = system->TypeName();
        std::function<void()> callback;
        if (TryGetMethod(*system, "Update", callback))
        {
            Engine::Log::Error(fullName + " is implemented Update method, use OnUpdate instead.");
            failed = true;
        }
        if (TryGetMethod(*system, "FixedUpdate", callback))
        {
            Engine::Log::Error(fullName + " is implemented FixedUpdate method, use OnFixedUpdate instead.");
            failed = true;
        }
        if (TryGetMethod(*system, "LateUpdate", callback))
        {
            Engine::Log::Error(fullName + " is implemented LateUpdate method, use OnLateUpdate instead.");
            failed = true;
        }
    }
    // Thrown after the loop, so that one run logs every offender. InitializeSystems calls this
    // before its second round, so after a throw no system in the list gets OnAllSystemInitialized
    // or a loop registration.
    if (failed)
    {
        throw Engine::InvalidOperationException("System initialization failed see logs.");
    }
}

// Drops the references without calling Shutdown on the systems. Clearing _initialized matters as
// much as the rest: if it stayed true, a later start-up would skip loading the configuration and
// then use a null _config.
void GameSystemManager::Reset()
{
    _config = nullptr;
    _alwaysOnSystems.clear();
    _sceneSystems.clear();
    _selfObject.Reset();
    _initialized = false;
}

namespace
{
// Runs during static initialisation. The start-up hook waits for the first scene because
// StartCurrentSceneSystems throws when no scene is active.
[[maybe_unused]] const bool registered = []
{
    Engine::Application::RegisterStartupHook(Engine::StartupPhase::AfterFirstScene,
                                             "GameSystemManager.OnInitialize",
                                             [] { GameSystemManagerHooks::StartupEntry(); });
    Engine::Application::RegisterTeardownHook("GameSystemManager.Reset",
                                              [] { GameSystemManagerHooks::Teardown(); });
    return true;
}();
} // namespace

} // namespace Game::GameSystem::Scripts

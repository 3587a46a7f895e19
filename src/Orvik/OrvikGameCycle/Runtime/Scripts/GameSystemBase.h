// Base of every game system: a single-instance component created from a
// template by the GameSystemManager, initialised and shut down per scene, and
// driven by the loop dispatcher instead of the engine's per-frame callbacks.
// GameSystemBase<> is the common base; GameSystemBase<T> adds the static Instance.
// It belongs to the studio's game-cycle library, so that studio systems (the UI and input
// controllers) can be systems too; it keeps the game framework's namespace, as every
// system and the GameSystemManager know it by that name.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"

#include <string>

namespace Game::GameSystem::Scripts
{

class GameSystemManager;

template <class T = void> class GameSystemBase;

template <> class GameSystemBase<void> : public Engine::Component
{
public:
    // Simple class name without namespace ("LevelManager"); the system's key in the loop dispatcher.
    const std::string& Name() const;

    virtual void Shutdown() = 0;
    // Called by the loop dispatcher once per frame, per fixed step and per late pass.
    virtual void OnUpdate() {}
    virtual void OnFixedUpdate() {}
    virtual void OnLateUpdate() {}

protected:
    friend class GameSystemManager;

    virtual void Initialize() = 0;
    // After every system of the same batch has initialised.
    virtual void OnAllSystemInitialized() {}

private:
    mutable std::string _name;
};

template <class T> class GameSystemBase : public GameSystemBase<>
{
public:
    // The latest instance to initialise. It keeps pointing at a shut-down system until the
    // next one of the class initialises, and reads as null once that system's object is gone.
    static Engine::Ref<T> Instance() { return _instance; }

    void Shutdown() override { OnShutdown(); }

protected:
    void Initialize() override
    {
        _instance = Engine::Ref<T>(static_cast<T*>(this));
        OnInitialize();
    }

    virtual void OnInitialize() = 0;
    virtual void OnShutdown() = 0;

private:
    static inline Engine::Ref<T> _instance;
};

} // namespace Game::GameSystem::Scripts

// Static entry to the loop dispatcher: creates its persistent host and forwards
// registrations to it. Initialize must run before anything else (the system
// manager calls it first thing at start-up).
#pragma once

#include "Engine/Core/Ref.h"
#include "Game/GameSystem/Scripts/LoopHelper.h"

#include <functional>
#include <string>

namespace Game::GameSystem::Scripts
{

class Loop
{
public:
    static void Initialize();
    static void ClearLoop();
    static void RegisterUpdate(std::function<void()> action, std::string systemName);
    static void RegisterFixedUpdate(std::function<void()> action, std::string systemName);
    static void RegisterLateUpdate(std::function<void()> action, std::string systemName);
    static void UnRegisterUpdate(std::string systemName);
    static void UnRegisterFixedUpdate(std::string systemName);
    static void UnRegisterLateUpdate(std::string systemName);

    // The host; raises NullReferenceException before Initialize.
    static LoopHelper& Helper() { return *_helper; }

private:
    static inline Engine::Ref<LoopHelper> _helper;
};

} // namespace Game::GameSystem::Scripts

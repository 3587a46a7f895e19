/*
 * Forwards each registration and removal to one LoopHelper component on a persistent object, so
 * callers need no reference to it. Changes are queued by the helper and do not take effect at
 * once.
 */
#include "Game/GameSystem/Scripts/Loop.h"

#include "Engine/Core/Object.h"

namespace Game::GameSystem::Scripts
{

// Does nothing while the host exists, so repeated calls cannot create a second dispatcher that
// would run beside the first.
void Loop::Initialize()
{
    if (_helper)
    {
        return;
    }
    Engine::Object& host = Engine::Object::Create("LoopHelper");
    _helper = Engine::Ref<LoopHelper>(host.AddComponent<LoopHelper>());
    Engine::DontDestroyOnLoad(host);
}

// Unlike the calls below, this acts at once, even in the middle of a pass.
void Loop::ClearLoop()
{
    _helper->Clear();
}

void Loop::RegisterUpdate(std::function<void()> action, std::string systemName)
{
    _helper->RegisterUpdateCallback(std::move(action), std::move(systemName));
}

void Loop::RegisterFixedUpdate(std::function<void()> action, std::string systemName)
{
    _helper->RegisterFixedUpdateCallback(std::move(action), std::move(systemName));
}

void Loop::RegisterLateUpdate(std::function<void()> action, std::string systemName)
{
    _helper->RegisterLateUpdateCallback(std::move(action), std::move(systemName));
}

void Loop::UnRegisterUpdate(std::string systemName)
{
    _helper->UnRegisterUpdate(std::move(systemName));
}

void Loop::UnRegisterFixedUpdate(std::string systemName)
{
    _helper->UnRegisterFixedUpdate(std::move(systemName));
}

void Loop::UnRegisterLateUpdate(std::string systemName)
{
    _helper->UnRegisterLateUpdate(std::move(systemName));
}

} // namespace Game::GameSystem::Scripts

// Host of the loop dispatcher: receives the engine's frame, fixed-step and late
// clocks and calls, for each, an ordered list of named callbacks. Every change
// to a list is queued and applied at the end of that clock's next pass, so the
// lists never change while they are walked. Lives on the persistent "LoopHelper" object.
#pragma once

#include "Engine/Core/Component.h"
#include "Game/GameSystem/Scripts/UpdateCallback.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace Game::GameSystem::Scripts
{

class LoopHelper : public Engine::Component
{
public:
    using Action = std::function<void()>;

    void RegisterUpdateCallback(Action action, std::string systemName);
    void RegisterFixedUpdateCallback(Action action, std::string systemName);
    void RegisterLateUpdateCallback(Action action, std::string systemName);
    void UnRegisterUpdate(std::string systemName);
    void UnRegisterFixedUpdate(std::string systemName);
    void UnRegisterLateUpdate(std::string systemName);
    // Empties the three lists at once; queued changes stay queued.
    void Clear();

    const std::vector<UpdateCallback>& UpdateCallbacks() const { return _updateCallbacks; }
    const std::vector<UpdateCallback>& FixedUpdateCallbacks() const { return _fixedUpdateCallbacks; }
    const std::vector<UpdateCallback>& LateUpdateCallbacks() const { return _lateUpdateCallbacks; }

    // The three passes, run by the engine's clocks.
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    using Queue = std::deque<Action>;

    void EnqueueCallbackModification(Queue& queue, Action modificationAction);
    void ProcessQueue(Queue& queue);
    void RegisterCallback(std::vector<UpdateCallback>& list, Action action, std::string systemName);
    void UnRegisterCallback(std::vector<UpdateCallback>& list, const std::string& systemName);
    void RunPass(std::vector<UpdateCallback>& list, Queue& queue);

    std::vector<UpdateCallback> _updateCallbacks;
    std::vector<UpdateCallback> _fixedUpdateCallbacks;
    std::vector<UpdateCallback> _lateUpdateCallbacks;
    Queue _updateCallbackModificationQueue;
    Queue _fixedUpdateCallbackModificationQueue;
    Queue _lateUpdateCallbackModificationQueue;
};

} // namespace Game::GameSystem::Scripts

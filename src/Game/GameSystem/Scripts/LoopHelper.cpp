/*
 * Runs the systems' callbacks in three independent passes, one for each kind of engine update,
 * each with its own list and queue. Registrations and removals are stored as closures, and RunPass
 * applies them after its callbacks have run, so they cannot shift the list under the loop. A
 * callback registered during a frame is therefore first called in a later pass of its kind. Clear
 * is the exception: it empties the lists at once, and RunPass allows for that.
 */
#include "Game/GameSystem/Scripts/LoopHelper.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Log/Log.h"

#include <memory>

namespace Game::GameSystem::Scripts
{

void LoopHelper::RegisterUpdateCallback(Action action, std::string systemName)
{
    // The closure owns the action and the name, because it runs after this call has returned.
    EnqueueCallbackModification(_updateCallbackModificationQueue,
                                [this, action = std::move(action), name = std::move(systemName)]
                                { RegisterCallback(_updateCallbacks, action, name); });
}

void LoopHelper::RegisterFixedUpdateCallback(Action action, std::string systemName)
{
    EnqueueCallbackModification(_fixedUpdateCallbackModificationQueue,
                                [this, action = std::move(action), name = std::move(systemName)]
                                { RegisterCallback(_fixedUpdateCallbacks, action, name); });
}

void LoopHelper::RegisterLateUpdateCallback(Action action, std::string systemName)
{
    EnqueueCallbackModification(_lateUpdateCallbackModificationQueue,
                                [this, action = std::move(action), name = std::move(systemName)]
                                { RegisterCallback(_lateUpdateCallbacks, action, name); });
}

// The entry stays in the list until the end of the next update pass, so its callback may still be
// called after this returns.
void LoopHelper::UnRegisterUpdate(std::string systemName)
{
    EnqueueCallbackModification(_updateCallbackModificationQueue, [this, name = std::move(systemName)]
                                { UnRegisterCallback(_updateCallbacks, name); });
}

void LoopHelper::UnRegisterFixedUpdate(std::string systemName)
{
    EnqueueCallbackModification(_fixedUpdateCallbackModificationQueue, [this, name = std::move(systemName)]
                                { UnRegisterCallback(_fixedUpdateCallbacks, name); });
}

void LoopHelper::UnRegisterLateUpdate(std::string systemName)
{
    EnqueueCallbackModification(_lateUpdateCallbackModificationQueue, [this, name = std::move(systemName)]
                                { UnRegisterCallback(_lateUpdateCallbacks, name); });
}

// Leaves the queues alone: changes already waiting are still applied at the end of the next pass
// of their kind.
void LoopHelper::Clear()
{
    _updateCallbacks.clear();
    _fixedUpdateCallbacks.clear();
    _lateUpdateCallbacks.clear();
}

void LoopHelper::Update()
{
    RunPass(_updateCallbacks, _updateCallbackModificationQueue);
}

void LoopHelper::FixedUpdate()
{
    RunPass(_fixedUpdateCallbacks, _fixedUpdateCallbackModificationQueue);
}

void LoopHelper::LateUpdate()
{
    RunPass(_lateUpdateCallbacks, _lateUpdateCallbackModificationQueue);
}

void LoopHelper::EnqueueCallbackModification(Queue& queue, Action modificationAction)
{
    queue.push_back(std::move(modificationAction));
}

void LoopHelper::ProcessQueue(Queue& queue)
{
    // A modification queued while emptying runs in this same step.
    while (!queue.empty())
    {
        Action modification = std::move(queue.front());
        // Taken off the queue before it runs, so a modification that throws is not run again.
        queue.pop_front();
        if (modification)
        {
            modification();
        }
    }
}

// Appends without looking for duplicates: a name registered twice has two entries, and both are
// called.
void LoopHelper::RegisterCallback(std::vector<UpdateCallback>& list, Action action, std::string systemName)
{
    list.emplace_back(std::move(action), std::move(systemName));
}

// Removes the oldest entry with this name and no more; an unknown name is ignored. When a scene
// restarts, the old system's removal is queued ahead of the new one's registration, so the old
// entry goes and the new one stays.
void LoopHelper::UnRegisterCallback(std::vector<UpdateCallback>& list, const std::string& systemName)
{
    for (auto it = list.begin(); it != list.end(); ++it)
    {
        if (it->SystemName() == systemName)
        {
            list.erase(it);
            return;
        }
    }
}

void LoopHelper::RunPass(std::vector<UpdateCallback>& list, Queue& queue)
{
    // Fixed for the whole pass. If the first of three callbacks clears the list, indexes 1 and 2
    // each throw below, and two errors are logged.
    const std::size_t count = list.size();
    for (std::size_t index = 0; index < count; ++index)
    {
        try
        {
            // A callback may clear the lists; reading past the end is reported like any other failure.
            if (index >= list.size())
            {
                throw Engine::ArgumentOutOfRangeException(
                    "Index was out of range. Must be non-negative and less than "
                    "the size of the collection.");
            }
            // Held: the callback may clear the list it lives in. Sharing it, rather than copying
            // the callable, keeps a pass free of heap allocations.
            const std::shared_ptr<const Action> callback = list[index].SharedCallback();
            (*callback)();
        }
        catch (...)
        {
            // Caught per callback, so one failing system does not keep the rest from running.
            Engine::Log::CurrentException();
        }
    }
    // Runs even when the list is empty, which is how the first registrations get in.
    ProcessQueue(queue);
}

} // namespace Game::GameSystem::Scripts

LATTE_REGISTER_COMPONENT(Game::GameSystem::Scripts::LoopHelper)

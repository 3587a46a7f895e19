/*
 * Files callbacks under pointer events and runs the entries whose event matches the one at hand.
 */
#include "Engine/UI/EventTrigger.h"

#include "Engine/Assets/ComponentRegistry.h"

LATTE_REGISTER_COMPONENT(Engine::UI::EventTrigger)

namespace Engine::UI
{

// The returned reference stays valid only until the next append, which may move the entries to new
// storage.
EventTrigger::Entry& EventTrigger::Add(EventTriggerType type, std::function<void(PointerEventData&)> callback)
{
    Entry& entry = _triggers.emplace_back();
    entry.EventId = type;
    entry.Callback.AddListener(std::move(callback));
    return entry;
}

void EventTrigger::Execute(EventTriggerType type, PointerEventData& eventData)
{
    // Index loop: a callback may append entries.
    for (std::size_t i = 0; i < _triggers.size(); ++i)
    {
        if (_triggers[i].EventId == type)
        {
            _triggers[i].Callback.Invoke(eventData);
        }
    }
}

} // namespace Engine::UI

// Callbacks by pointer event, on one UI object: each entry names an event and holds a
// list of callbacks taking the pointer's data. Components append entries in their set-up
// (a button add-on listens for down and up this way). Entries are called in list order.
#pragma once

#include "Engine/UI/PointerHandlers.h"
#include "Engine/UI/UiEvent.h"

#include "Engine/Assets/EnumNames.h"
#include "Engine/Core/Component.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine::UI
{

enum class EventTriggerType : std::uint8_t
{
    PointerEnter,
    PointerExit,
    PointerDown,
    PointerUp,
    PointerClick,
};

class EventTrigger : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IPointerEnterHandler,
                     public IPointerExitHandler
{
public:
    struct Entry
    {
        EventTriggerType EventId = EventTriggerType::PointerClick;
        UiEvent<PointerEventData&> Callback;
    };

    std::vector<Entry>& Triggers() { return _triggers; }
    // Appends an entry for `type` with one listener; returns the entry.
    Entry& Add(EventTriggerType type, std::function<void(PointerEventData&)> callback);

    void OnPointerDown(PointerEventData& eventData) override
    {
        Execute(EventTriggerType::PointerDown, eventData);
    }
    void OnPointerUp(PointerEventData& eventData) override
    {
        Execute(EventTriggerType::PointerUp, eventData);
    }
    void OnPointerClick(PointerEventData& eventData) override
    {
        Execute(EventTriggerType::PointerClick, eventData);
    }
    void OnPointerEnter(PointerEventData& eventData) override
    {
        Execute(EventTriggerType::PointerEnter, eventData);
    }
    void OnPointerExit(PointerEventData& eventData) override
    {
        Execute(EventTriggerType::PointerExit, eventData);
    }

private:
    void Execute(EventTriggerType type, PointerEventData& eventData);

    std::vector<Entry> _triggers;
};

} // namespace Engine::UI

template <> struct Engine::EnumNames<Engine::UI::EventTriggerType>
{
    static constexpr std::array<std::pair<Engine::UI::EventTriggerType, std::string_view>, 5> Values{{
        {Engine::UI::EventTriggerType::PointerEnter, "PointerEnter"},
        {Engine::UI::EventTriggerType::PointerExit, "PointerExit"},
        {Engine::UI::EventTriggerType::PointerDown, "PointerDown"},
        {Engine::UI::EventTriggerType::PointerUp, "PointerUp"},
        {Engine::UI::EventTriggerType::PointerClick, "PointerClick"},
    }};
};

/*
 * Shows a card at full opacity, holds it, fades it and switches it off, all driven by one timer.
 * Show sets the timer to 0, Update advances it, and a negative value means idle. Calling Show
 * again therefore restarts the whole sequence, even in the middle of a fade.
 */
#include "Game/UISystem/Scripts/Elements/GoalCard.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Time.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Text.h"

#include <fmt/format.h>

namespace Game::UISystem::Scripts::Elements
{

std::string GoalCard::GoalText(int target)
{
    return fmt::format("Serve {} {}", target, target == 1 ? "coffee" : "coffees");
}

void GoalCard::Reflect(Engine::FieldReader& reader)
{
    reader.Field("_text", _text)
        .Field("_group", _group)
        .Field("_card", _card)
        .Field("_showSeconds", _showSeconds)
        .Field("_fadeSeconds", _fadeSeconds);
}

void GoalCard::Show(const std::string& text)
{
    if (_text)
    {
        _text->SetText(text);
    }
    if (_group)
    {
        _group->SetAlpha(1.0f);
    }
    if (_card)
    {
        _card->SetActive(true);
    }
    _shownFor = 0.0f;
}

bool GoalCard::IsShown() const
{
    return _shownFor >= 0.0f && _card && _card->ActiveSelf();
}

void GoalCard::Update()
{
    if (_shownFor < 0.0f)
    {
        return;
    }
    _shownFor += Engine::Time::DeltaTime();
    const float fading = _shownFor - _showSeconds;
    // With the default 2.5 s and 0.4 s the card goes at 2.9 s. Testing this before the division
    // below means a fade time of 0 never divides by zero.
    if (fading >= _fadeSeconds)
    {
        _shownFor = -1.0f;
        if (_card)
        {
            _card->SetActive(false);
        }
        return;
    }
    if (fading > 0.0f && _group)
    {
        // At 2.7 s, 0.2 of the 0.4 s has passed, so alpha is 0.5.
        _group->SetAlpha(1.0f - fading / _fadeSeconds);
    }
}

} // namespace Game::UISystem::Scripts::Elements

LATTE_REGISTER_COMPONENT(Game::UISystem::Scripts::Elements::GoalCard)

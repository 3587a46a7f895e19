/*
 * Disables a button when it is clicked and enables it again from the frame update once a timestamp
 * has passed. Awake finds the button and subscribes, a click sets the timestamp, and Update
 * compares it with the game clock.
 */
#include "Game/UISystem/Scripts/OnClickCooldown.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Time.h"
#include "Engine/UI/Button.h"

namespace Game::UISystem::Scripts
{

void OnClickCooldown::Reflect(Engine::FieldReader& reader)
{
    reader.Field("_cooldownInSeconds", _cooldownInSeconds, Engine::Range::AtLeast(0.0));
}

void OnClickCooldown::Awake()
{
    _button = Engine::Ref<Engine::UI::Button>(GetObject().GetComponent<Engine::UI::Button>());
    if (!_button)
    {
        throw Engine::NullReferenceException("OnClickCooldown needs a Button on its own object.");
    }
    const Engine::Ref<OnClickCooldown> self(*this);
    _button->OnClick.AddPersistentListener(
        [self]
        {
            if (self)
            {
                self->OnClicked();
            }
        });
}

void OnClickCooldown::OnClicked()
{
    _button->SetInteractable(false);
    // With a cooldown of 1 and a click at 12.5 s, the button returns in the first update at or
    // after 13.5 s.
    _enableTimestamp = static_cast<float>(Engine::Time::Elapsed()) + _cooldownInSeconds;
}

void OnClickCooldown::Update()
{
    if (static_cast<float>(Engine::Time::Elapsed()) >= _enableTimestamp)
    {
        _button->SetInteractable(true);
        // The largest float keeps the test above false until the next click, so the button is
        // enabled once and not in every frame.
        _enableTimestamp = Idle;
    }
}

} // namespace Game::UISystem::Scripts

LATTE_REGISTER_COMPONENT(Game::UISystem::Scripts::OnClickCooldown)

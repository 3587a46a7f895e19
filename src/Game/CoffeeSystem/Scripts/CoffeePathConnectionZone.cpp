/*
 * Holds a served cup behind a continue button. The base zone counts the wait and then calls
 * OnCoffeeWaitedEnough, which grows the button and binds its click to that cup; the tap passes the
 * cup's waiting point and takes the button back. If the cup goes first, OnWaitingCoffeeLeft takes
 * it back instead. _offered tells the base, through IsOffering, whether a tap is still awaited.
 */
#include "Game/CoffeeSystem/Scripts/CoffeePathConnectionZone.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Transform.h"
#include "Game/CoffeeSystem/Scripts/Coffee.h"

namespace Game::CoffeeSystem::Scripts
{

void CoffeePathConnectionZone::Reflect(Engine::FieldReader& reader)
{
    CoffeeWaitZone::Reflect(reader);
    reader.Field("_continueButton", _continueButton);
}

void CoffeePathConnectionZone::Validate() const
{
    if (!_continueButton)
    {
        throw Engine::AssetException("CoffeePathConnectionZone on '" + GetObject().HierarchyPath() +
                                     "' has no _continueButton: a cup stopping there could never leave");
    }
}

void CoffeePathConnectionZone::Awake()
{
    _continueButton->GetTransform().SetLocalScale(glm::vec3(0.0f));
}

void CoffeePathConnectionZone::OnCoffeeWaitedEnough(Coffee& coffee)
{
    ToggleButton(true);
    _offered = true;
    Engine::UI::Button& button = *_continueButton;
    // One listener per showing: a cup taken over must not be released by an older tap.
    button.OnClick.RemoveAllListeners();
    button.OnClick.AddListener(
        [this, zone = Engine::Ref<CoffeePathConnectionZone>(this), cup = Engine::Ref<Coffee>(coffee)]
        {
            // The click may outlive the zone, so this check has to come before any member is used.
            if (!zone)
            {
                return;
            }
            if (Coffee* released = cup.Get())
            {
                released->PassCurrentWaitingPoint();
            }
            ToggleButton(false);
            // With nothing on offer, the base serves this cup again if it stands at one of its
            // waiting points here for two physics steps in a row.
            _offered = false;
            if (_continueButton)
            {
                _continueButton->OnClick.RemoveAllListeners();
            }
        });
}

void CoffeePathConnectionZone::OnWaitingCoffeeLeft()
{
    // The cup went without a tap (it crashed, or was taken off the line): nothing to release.
    if (_offered)
    {
        _offered = false;
        ToggleButton(false);
        _continueButton->OnClick.RemoveAllListeners();
    }
}

void CoffeePathConnectionZone::ToggleButton(bool isEnabled)
{
    // Ends a grow or shrink still running, so two tweens don't pull the scale to different ends.
    _toggleAnimation.Kill();
    Engine::UI::Button* button = _continueButton.Get();
    if (button == nullptr)
    {
        return;
    }
    _toggleAnimation =
        Engine::Tween::Scale(button->GetTransform(), isEnabled ? ShownScale : 0.0f, ToggleSeconds)
            .SetEase(isEnabled ? Engine::Tween::Ease::OutBack : Engine::Tween::Ease::InBack);
}

} // namespace Game::CoffeeSystem::Scripts

LATTE_REGISTER_COMPONENT(Game::CoffeeSystem::Scripts::CoffeePathConnectionZone)

#include "Game/CoffeeSystem/Scripts/CoffeePathSwitchZone.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Object.h"
#include "Engine/UI/Button.h"
#include "Game/CoffeeSystem/Scripts/Coffee.h"

namespace Game::CoffeeSystem::Scripts
{

void CoffeePathSwitchZone::Reflect(Engine::FieldReader& reader)
{
    CoffeeWaitZone::Reflect(reader);
    reader.Field("_pathSwitchButtons", _pathSwitchButtons);
}

void CoffeePathSwitchZone::Validate() const
{
    if (_pathSwitchButtons.empty())
    {
        throw Engine::AssetException(
            "CoffeePathSwitchZone on '" + GetObject().HierarchyPath() +
            "' offers no _pathSwitchButtons: a cup stopping there could never leave");
    }
}

void CoffeePathSwitchZone::OnCoffeeWaitedEnough(Coffee& coffee)
{
    ShowButtons(coffee);
}

void CoffeePathSwitchZone::OnWaitingCoffeeLeft()
{
    HideButtonsAndClearListeners();
}

void CoffeePathSwitchZone::ShowButtons(Coffee& coffee)
{
    const Engine::Ref<Coffee> cup(coffee);
    _offered = true;
    for (const Engine::Ref<PathSwitchButton>& buttonRef : _pathSwitchButtons)
    {
        PathSwitchButton* button = buttonRef.Get();
        if (button == nullptr || button->Button() == nullptr)
        {
            continue;
        }
        button->GetObject().SetActive(true);
        // One listener per showing: a zone shown again must not answer a tap twice.
        button->Button()->OnClick.RemoveAllListeners();
        button->Button()->OnClick.AddListener(
            [this, zone = Engine::Ref<CoffeePathSwitchZone>(this), cup, buttonRef]
            {
                if (zone && buttonRef)
                {
                    OnButtonClicked(cup, *buttonRef);
                }
            });
    }
}

void CoffeePathSwitchZone::OnButtonClicked(const Engine::Ref<Coffee>& cup, const PathSwitchButton& button)
{
    // Read at the moment of the tap, as the button may have been turned since it was shown.
    const glm::vec3 direction = button.WorldDirection();
    Coffee* coffee = cup.Get();
    if (coffee != nullptr && PathSwitchRequested.Count() > 0)
    {
        PathSwitchRequested.Invoke(*coffee, direction);
    }
    // A cup whose direction matched no connected path still holds here; the zone serves it
    // again and offers the buttons anew once it has waited.
    HideButtonsAndClearListeners();
}

void CoffeePathSwitchZone::HideButtonsAndClearListeners()
{
    _offered = false;
    for (const Engine::Ref<PathSwitchButton>& buttonRef : _pathSwitchButtons)
    {
        if (PathSwitchButton* button = buttonRef.Get())
        {
            button->GetObject().SetActive(false);
            if (Engine::UI::Button* control = button->Button())
            {
                control->OnClick.RemoveAllListeners();
            }
        }
    }
}

} // namespace Game::CoffeeSystem::Scripts

LATTE_REGISTER_COMPONENT(Game::CoffeeSystem::Scripts::CoffeePathSwitchZone)

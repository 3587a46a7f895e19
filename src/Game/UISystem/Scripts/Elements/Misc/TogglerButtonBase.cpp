/*
 * Runs the shared click cycle of a settings switch, in which the derived class changes the setting
 * and both icons are then redrawn from IsEnabled.
 */
#include "Game/UISystem/Scripts/Elements/Misc/TogglerButtonBase.h"

#include "Engine/Assets/FieldReader.h"
#include "Engine/Core/Object.h"
#include "Engine/UI/Button.h"

namespace Game::UISystem::Scripts::Elements::Misc
{

void TogglerButtonBase::Reflect(Engine::FieldReader& reader)
{
    reader.Field("_selfButton", _selfButton);
    reader.Field("_enabledIcon", _enabledIcon);
    reader.Field("_disabledIcon", _disabledIcon);
}

void TogglerButtonBase::Awake()
{
    const Engine::Ref<TogglerButtonBase> self(*this);
    _selfButton->OnClick.AddPersistentListener(
        [self]
        {
            // The button may outlive the toggler, so the listener checks its Ref first.
            if (self)
            {
                self->OnClicked();
            }
        });
}

void TogglerButtonBase::OnEnable()
{
    UpdateButtonStatus();
}

void TogglerButtonBase::UpdateButtonStatus()
{
    const bool enabled = IsEnabled();
    _enabledIcon->SetActive(enabled);
    _disabledIcon->SetActive(!enabled);
}

void TogglerButtonBase::OnClicked()
{
    DoOnClick();
    // Has to follow DoOnClick, since IsEnabled must already report the new setting.
    UpdateButtonStatus();
}

} // namespace Game::UISystem::Scripts::Elements::Misc

/*
 * Connects the toggler base to the sound effects setting of SoundController, read for the icons
 * and inverted on a click.
 */
#include "Game/UISystem/Scripts/Elements/Misc/ToggleSoundEffectsButton.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Game/SoundSystem/Scripts/SoundController.h"

namespace Game::UISystem::Scripts::Elements::Misc
{

bool ToggleSoundEffectsButton::IsEnabled() const
{
    // The controller must exist before the button is first enabled, as OnEnable already asks for
    // the state.
    return SoundSystem::Controllers::SoundController::Instance()->SoundsEffectsEnabled();
}

void ToggleSoundEffectsButton::DoOnClick()
{
    auto& controller = *SoundSystem::Controllers::SoundController::Instance();
    controller.ToggleSoundEffects(!controller.SoundsEffectsEnabled());
}

} // namespace Game::UISystem::Scripts::Elements::Misc

LATTE_REGISTER_COMPONENT(Game::UISystem::Scripts::Elements::Misc::ToggleSoundEffectsButton)

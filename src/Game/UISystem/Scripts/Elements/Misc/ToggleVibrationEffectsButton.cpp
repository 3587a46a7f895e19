/*
 * Connects the toggler base to the vibration setting of HapticController, read for the icons and
 * inverted on a click.
 */
#include "Game/UISystem/Scripts/Elements/Misc/ToggleVibrationEffectsButton.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Game/HapticSystem/Scripts/HapticController.h"

namespace Game::UISystem::Scripts::Elements::Misc
{

bool ToggleVibrationEffectsButton::IsEnabled() const
{
    // The controller must exist before the button is first enabled, as OnEnable already asks for
    // the state.
    return HapticSystem::Controllers::HapticController::Instance()->HapticEnabled();
}

void ToggleVibrationEffectsButton::DoOnClick()
{
    auto& controller = *HapticSystem::Controllers::HapticController::Instance();
    controller.ToggleHaptic(!controller.HapticEnabled());
}

} // namespace Game::UISystem::Scripts::Elements::Misc

LATTE_REGISTER_COMPONENT(Game::UISystem::Scripts::Elements::Misc::ToggleVibrationEffectsButton)

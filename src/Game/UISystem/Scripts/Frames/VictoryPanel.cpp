/*
 * Copies the opener's parameters at each opening and runs their action when the button is pressed,
 * before the base class closes the panel.
 */
#include "Game/UISystem/Scripts/Frames/VictoryPanel.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Game/UISystem/Scripts/Parameters/VictoryPanelParameters.h"

namespace Game::UISystem::Scripts::Frames
{

const std::string& VictoryPanel::ContextKey() const
{
    static const std::string key = "VictoryPanel";
    return key;
}

void VictoryPanel::DoBeforeOpening()
{
    ResultPopupBase::DoBeforeOpening();
    // Assigned even when the cast gives null, so an action from an earlier opening cannot run
    // again.
    _victoryPanelParameters =
        std::dynamic_pointer_cast<const Parameters::VictoryPanelParameters>(_frameParameters);
}

void VictoryPanel::DoOnStartNextLevel()
{
    // Held by value: the action may open this panel again and replace the parameters.
    const auto parameters = _victoryPanelParameters;
    // Missing parameters and an empty action are both allowed; the press then only closes the
    // panel.
    if (parameters && parameters->DoOnContinueButtonPressed())
    {
        parameters->DoOnContinueButtonPressed()();
    }
}

} // namespace Game::UISystem::Scripts::Frames

LATTE_REGISTER_COMPONENT(Game::UISystem::Scripts::Frames::VictoryPanel)

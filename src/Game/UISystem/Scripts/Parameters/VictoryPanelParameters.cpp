/*
 * Moves the continue action into the object without calling or checking it, and supplies the frame
 * key from a static string.
 */
#include "Game/UISystem/Scripts/Parameters/VictoryPanelParameters.h"

#include <utility>

namespace Game::UISystem::Scripts::Parameters
{

VictoryPanelParameters::VictoryPanelParameters(std::function<void()> continueButtonAction)
    : _doOnContinueButtonPressed(std::move(continueButtonAction))
{
}

const std::string& VictoryPanelParameters::FrameKey() const
{
    static const std::string key = "VictoryPanel";
    return key;
}

} // namespace Game::UISystem::Scripts::Parameters

// A result dialog whose continue button runs an action the opener supplies through
// VictoryPanelParameters (re-read at every opening); opened without them, the button only
// closes it. A popup despite its name. The button works once per opening, after the animation.
#pragma once

#include "Engine/Core/Ref.h"
#include "Game/UISystem/Scripts/Frames/ResultPopupBase.h"

#include <memory>
#include <string>

namespace Game::UISystem::Scripts::Parameters
{
class VictoryPanelParameters;
}

namespace Game::UISystem::Scripts::Frames
{

class VictoryPanel final : public ResultPopupBase
{
public:
    const std::string& ContextKey() const override;

protected:
    void DoBeforeOpening() override;
    void DoOnStartNextLevel() override;

private:
    std::shared_ptr<const Parameters::VictoryPanelParameters> _victoryPanelParameters;
};

} // namespace Game::UISystem::Scripts::Frames

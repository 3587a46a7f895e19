// Opens the victory panel with the action its continue button runs; the action may be
// empty, and the panel then only closes. Immutable; the panel keeps a shared copy.
#pragma once

#include "Orvik/OrvikUi/Runtime/Scripts/Frames/OrvikFrameParameterBase.h"

#include <functional>
#include <string>

namespace Game::UISystem::Scripts::Parameters
{

class VictoryPanelParameters final : public OrvikUi::Runtime::Scripts::Frames::OrvikFrameParameterBase
{
public:
    explicit VictoryPanelParameters(std::function<void()> continueButtonAction);

    const std::string& FrameKey() const override;
    const std::function<void()>& DoOnContinueButtonPressed() const { return _doOnContinueButtonPressed; }

private:
    const std::function<void()> _doOnContinueButtonPressed;
};

} // namespace Game::UISystem::Scripts::Parameters

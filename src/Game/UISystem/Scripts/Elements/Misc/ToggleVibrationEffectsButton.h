// The settings switch for vibration; the controller keeps and stores the choice.
#pragma once

#include "Game/UISystem/Scripts/Elements/Misc/TogglerButtonBase.h"

namespace Game::UISystem::Scripts::Elements::Misc
{

class ToggleVibrationEffectsButton : public TogglerButtonBase
{
public:
    bool IsEnabled() const override;

protected:
    void DoOnClick() override;
};

} // namespace Game::UISystem::Scripts::Elements::Misc

#include "Game/UISystem/Scripts/Frames/VictoryPanel.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Game/UISystem/Scripts/Elements/ButtonAddOn.h"
#include "Game/UISystem/Scripts/Parameters/VictoryPanelParameters.h"

namespace Game::UISystem::Scripts::Frames
{

const std::string& VictoryPanel::ContextKey() const
{
    static const std::string key = "VictoryPanel";
    return key;
}

void VictoryPanel::Reflect(Engine::FieldReader& reader)
{
    OrvikPopupBase::Reflect(reader);
    reader.Field("_startNextLevelButtonAddOn", _startNextLevelButtonAddOn);
}

void VictoryPanel::Initialize()
{
    OrvikPopupBase::Initialize();
    SubscribeButtons();
}

void VictoryPanel::SubscribeButtons()
{
    if (_startNextLevelButtonAddOn)
    {
        _startNextLevelButtonAddOn->AddListenerOnClick([this] { OnStartNextLevelButtonClicked(); });
    }
}

void VictoryPanel::DoBeforeOpening()
{
    OrvikPopupBase::DoBeforeOpening();
    _victoryPanelParameters =
        std::dynamic_pointer_cast<const Parameters::VictoryPanelParameters>(_frameParameters);
    ToggleButtonInteractability(false);
}

void VictoryPanel::DoAfterOpening()
{
    OrvikPopupBase::DoAfterOpening();
    ToggleButtonInteractability(true);
}

void VictoryPanel::ToggleButtonInteractability(bool isInteractable)
{
    if (_startNextLevelButtonAddOn)
    {
        _startNextLevelButtonAddOn->SetInteractable(isInteractable);
    }
}

void VictoryPanel::OnStartNextLevelButtonClicked()
{
    ToggleButtonInteractability(false);
    // Held by value: the action may open this panel again and replace the parameters.
    const auto parameters = _victoryPanelParameters;
    if (parameters && parameters->DoOnContinueButtonPressed())
    {
        parameters->DoOnContinueButtonPressed()();
    }
    Close();
}

} // namespace Game::UISystem::Scripts::Frames

LATTE_REGISTER_COMPONENT(Game::UISystem::Scripts::Frames::VictoryPanel)

#include "Game/UISystem/Scripts/Frames/VictoryPopup.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/UI/Text.h"
#include "Game/Level/Scripts/LevelManager.h"
#include "Game/UISystem/Scripts/Elements/ButtonAddOn.h"
#include "Game/UISystem/Scripts/Frames/LevelPanel.h"

#include <fmt/format.h>

namespace Game::UISystem::Scripts::Frames
{

const std::string& VictoryPopup::ContextKey() const
{
    static const std::string key = "VictoryPopup";
    return key;
}

void VictoryPopup::Reflect(Engine::FieldReader& reader)
{
    OrvikPopupBase::Reflect(reader);
    reader.Field("_startNextLevelButtonAddOn", _startNextLevelButtonAddOn);
    reader.Field("_completedLevelText", _completedLevelText);
}

void VictoryPopup::Initialize()
{
    OrvikPopupBase::Initialize();
    SubscribeButtons();
}

void VictoryPopup::SubscribeButtons()
{
    if (_startNextLevelButtonAddOn)
    {
        _startNextLevelButtonAddOn->AddListenerOnClick([this] { OnStartNextLevelButtonClicked(); });
    }
}

void VictoryPopup::DoBeforeOpening()
{
    OrvikPopupBase::DoBeforeOpening();
    ToggleButtonInteractability(false);
    UpdateTextCompletedLevelText();
}

void VictoryPopup::DoAfterOpening()
{
    OrvikPopupBase::DoAfterOpening();
    ToggleButtonInteractability(true);
}

void VictoryPopup::ToggleButtonInteractability(bool isInteractable)
{
    if (_startNextLevelButtonAddOn)
    {
        _startNextLevelButtonAddOn->SetInteractable(isInteractable);
    }
}

void VictoryPopup::UpdateTextCompletedLevelText()
{
    // Read before the level manager moves the selection on, so it names the level just won.
    const std::optional<int> number = LevelPanel::TryGetSelectedLevelNumber();
    if (number && _completedLevelText)
    {
        _completedLevelText->SetText(fmt::format("LEVEL {} PASSED!", *number));
    }
}

void VictoryPopup::OnStartNextLevelButtonClicked()
{
    // Once per opening: a second tap during the closing animation would end the level again.
    ToggleButtonInteractability(false);
    ::Game::Scripts::Level::LevelManager::Instance()->CompleteLevelWithSuccess();
    Close();
}

} // namespace Game::UISystem::Scripts::Frames

LATTE_REGISTER_COMPONENT(Game::UISystem::Scripts::Frames::VictoryPopup)

#include "Game/UISystem/Scripts/Frames/DefeatPopup.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Game/Level/Scripts/LevelManager.h"
#include "Game/UISystem/Scripts/Elements/ButtonAddOn.h"

namespace Game::UISystem::Scripts::Frames
{

const std::string& DefeatPopup::ContextKey() const
{
    static const std::string key = "DefeatPopup";
    return key;
}

void DefeatPopup::Reflect(Engine::FieldReader& reader)
{
    OrvikPopupBase::Reflect(reader);
    reader.Field("_startNextLevelButtonAddOn", _startNextLevelButtonAddOn);
}

void DefeatPopup::Initialize()
{
    OrvikPopupBase::Initialize();
    SubscribeButtons();
}

void DefeatPopup::SubscribeButtons()
{
    if (_startNextLevelButtonAddOn)
    {
        _startNextLevelButtonAddOn->AddListenerOnClick([this] { OnStartNextLevelButtonClicked(); });
    }
}

void DefeatPopup::DoBeforeOpening()
{
    OrvikPopupBase::DoBeforeOpening();
    ToggleButtonInteractability(false);
}

void DefeatPopup::DoAfterOpening()
{
    OrvikPopupBase::DoAfterOpening();
    ToggleButtonInteractability(true);
}

void DefeatPopup::ToggleButtonInteractability(bool isInteractable)
{
    if (_startNextLevelButtonAddOn)
    {
        _startNextLevelButtonAddOn->SetInteractable(isInteractable);
    }
}

void DefeatPopup::OnStartNextLevelButtonClicked()
{
    // Once per opening: a second tap during the closing animation would end the level again.
    ToggleButtonInteractability(false);
    ::Game::Scripts::Level::LevelManager::Instance()->EndLevelWithFail();
    Close();
}

} // namespace Game::UISystem::Scripts::Frames

LATTE_REGISTER_COMPONENT(Game::UISystem::Scripts::Frames::DefeatPopup)

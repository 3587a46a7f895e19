/*
 * Drives the button through one cycle per opening: locked before the animation, unlocked after it,
 * locked again by the first press. Subclasses that override the opening hooks must call these
 * versions, or the button keeps the state of the previous opening.
 */
#include "Game/UISystem/Scripts/Frames/ResultPopupBase.h"

#include "Engine/Assets/FieldReader.h"
#include "Game/UISystem/Scripts/Elements/ButtonAddOn.h"

namespace Game::UISystem::Scripts::Frames
{

void ResultPopupBase::Reflect(Engine::FieldReader& reader)
{
    OrvikPopupBase::Reflect(reader);
    reader.Field("_startNextLevelButtonAddOn", _startNextLevelButtonAddOn);
}

void ResultPopupBase::Initialize()
{
    OrvikPopupBase::Initialize();
    SubscribeButtons();
}

void ResultPopupBase::SubscribeButtons()
{
    if (_startNextLevelButtonAddOn)
    {
        _startNextLevelButtonAddOn->AddListenerOnClick([this] { OnStartNextLevelButtonClicked(); });
    }
}

void ResultPopupBase::DoBeforeOpening()
{
    OrvikPopupBase::DoBeforeOpening();
    ToggleButtonInteractability(false);
}

void ResultPopupBase::DoAfterOpening()
{
    OrvikPopupBase::DoAfterOpening();
    ToggleButtonInteractability(true);
}

void ResultPopupBase::ToggleButtonInteractability(bool isInteractable)
{
    if (_startNextLevelButtonAddOn)
    {
        _startNextLevelButtonAddOn->SetInteractable(isInteractable);
    }
}

void ResultPopupBase::OnStartNextLevelButtonClicked()
{
    // Once per opening: a second tap during the closing animation would end the level again.
    ToggleButtonInteractability(false);
    // The action runs before Close, so a subclass still finds its popup open and its parameters in
    // place. The button stays locked until DoAfterOpening runs again.
    DoOnStartNextLevel();
    Close();
}

} // namespace Game::UISystem::Scripts::Frames

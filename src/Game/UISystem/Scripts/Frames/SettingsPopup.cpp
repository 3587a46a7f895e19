/*
 * Ties the game's pause to the popup's opening and closing hooks, and the close button merely
 * calls Close. Since Resume sits in the closing hook and not in the click handler, a close started
 * elsewhere also resumes the game when it runs that hook.
 */
#include "Game/UISystem/Scripts/Frames/SettingsPopup.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/UI/Button.h"
#include "Game/GameSystem/Scripts/GamePause.h"

namespace Game::UISystem::Scripts::Frames
{

const std::string& SettingsPopup::ContextKey() const
{
    static const std::string key = "SettingsPopup";
    return key;
}

void SettingsPopup::Reflect(Engine::FieldReader& reader)
{
    OrvikPopupBase::Reflect(reader);
    reader.Field("_closeButton", _closeButton);
}

void SettingsPopup::Initialize()
{
    OrvikPopupBase::Initialize();
    SubscribeButtons();
}

void SettingsPopup::SubscribeButtons()
{
    if (_closeButton)
    {
        _closeButton->OnClick.AddListener([this] { OnCloseButtonClicked(); });
    }
}

void SettingsPopup::DoBeforeOpening()
{
    OrvikPopupBase::DoBeforeOpening();
    // Needs its matching Resume in DoBeforeClosing; an override that dropped either one would
    // leave pausing and resuming unpaired.
    GameSystem::Scripts::GamePause::Pause();
}

void SettingsPopup::DoBeforeClosing()
{
    OrvikPopupBase::DoBeforeClosing();
    GameSystem::Scripts::GamePause::Resume();
}

void SettingsPopup::OnCloseButtonClicked()
{
    Close();
}

} // namespace Game::UISystem::Scripts::Frames

LATTE_REGISTER_COMPONENT(Game::UISystem::Scripts::Frames::SettingsPopup)

// The settings dialog: its toggles carry their own behaviour; the popup closes on its close
// button. While it is open game time stands still, and closing it resumes the game exactly
// where it stood. It also opens by itself when the window loses the player's attention.
#pragma once

#include "Engine/Core/Ref.h"
#include "Orvik/OrvikUi/Runtime/Scripts/Frames/OrvikPopupBase.h"

#include <string>

namespace Engine::UI
{
class Button;
}

namespace Game::UISystem::Scripts::Frames
{

class SettingsPopup final : public OrvikUi::Runtime::Scripts::Frames::OrvikPopupBase
{
public:
    const std::string& ContextKey() const override;

    void Initialize() override;
    void Reflect(Engine::FieldReader& reader) override;

protected:
    void DoBeforeOpening() override;
    void DoBeforeClosing() override;

private:
    void SubscribeButtons();
    void OnCloseButtonClicked();

    Engine::Ref<Engine::UI::Button> _closeButton;
};

} // namespace Game::UISystem::Scripts::Frames

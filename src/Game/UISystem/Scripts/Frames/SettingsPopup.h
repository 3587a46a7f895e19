// The settings dialog: its toggles carry their own behaviour; the popup only closes on its
// close button.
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

private:
    void SubscribeButtons();
    void OnCloseButtonClicked();

    Engine::Ref<Engine::UI::Button> _closeButton;
};

} // namespace Game::UISystem::Scripts::Frames

// Shown when the level's delivery target is reached: "LEVEL n PASSED!" and a button that
// ends the level as won. The button can be pressed once the opening animation is over, and
// only once per opening, so a hurried double tap never ends the level twice.
#pragma once

#include "Engine/Core/Ref.h"
#include "Orvik/OrvikUi/Runtime/Scripts/Frames/OrvikPopupBase.h"

#include <string>

namespace Game::UISystem::Scripts::Elements
{
class ButtonAddOn;
}

namespace Engine::UI
{
class Text;
}

namespace Game::UISystem::Scripts::Frames
{

class VictoryPopup final : public OrvikUi::Runtime::Scripts::Frames::OrvikPopupBase
{
public:
    const std::string& ContextKey() const override;

    void Initialize() override;
    void Reflect(Engine::FieldReader& reader) override;

protected:
    void DoBeforeOpening() override;
    void DoAfterOpening() override;

private:
    void SubscribeButtons();
    void ToggleButtonInteractability(bool isInteractable);
    void OnStartNextLevelButtonClicked();
    void UpdateTextCompletedLevelText();

    Engine::Ref<Elements::ButtonAddOn> _startNextLevelButtonAddOn;
    Engine::Ref<Engine::UI::Text> _completedLevelText;
};

} // namespace Game::UISystem::Scripts::Frames

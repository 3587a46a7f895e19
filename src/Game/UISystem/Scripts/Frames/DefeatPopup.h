// Shown when two cups crash: a button that ends the level as failed, which replays it. The
// button can be pressed once the opening animation is over, and only once per opening.
#pragma once

#include "Engine/Core/Ref.h"
#include "Orvik/OrvikUi/Runtime/Scripts/Frames/OrvikPopupBase.h"

#include <string>

namespace Game::UISystem::Scripts::Elements
{
class ButtonAddOn;
}

namespace Game::UISystem::Scripts::Frames
{

class DefeatPopup final : public OrvikUi::Runtime::Scripts::Frames::OrvikPopupBase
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

    Engine::Ref<Elements::ButtonAddOn> _startNextLevelButtonAddOn;
};

} // namespace Game::UISystem::Scripts::Frames

// A result dialog whose continue button runs an action the opener supplies through
// VictoryPanelParameters (re-read at every opening); opened without them, the button only
// closes it. A popup despite its name. The button works once per opening, after the animation.
#pragma once

#include "Engine/Core/Ref.h"
#include "Orvik/OrvikUi/Runtime/Scripts/Frames/OrvikPopupBase.h"

#include <memory>
#include <string>

namespace Game::UISystem::Scripts::Elements
{
class ButtonAddOn;
}

namespace Game::UISystem::Scripts::Parameters
{
class VictoryPanelParameters;
}

namespace Game::UISystem::Scripts::Frames
{

class VictoryPanel final : public OrvikUi::Runtime::Scripts::Frames::OrvikPopupBase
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
    std::shared_ptr<const Parameters::VictoryPanelParameters> _victoryPanelParameters;
};

} // namespace Game::UISystem::Scripts::Frames

// The base of the popups that end something with one big button (victory, defeat, the
// victory panel): the button is pressable from the end of the opening animation, once per
// opening, and a press runs the popup's own action and then closes it.
#pragma once

#include "Engine/Core/Ref.h"
#include "Orvik/OrvikUi/Runtime/Scripts/Frames/OrvikPopupBase.h"

namespace Game::UISystem::Scripts::Elements
{
class ButtonAddOn;
}

namespace Game::UISystem::Scripts::Frames
{

class ResultPopupBase : public OrvikUi::Runtime::Scripts::Frames::OrvikPopupBase
{
public:
    void Initialize() override;
    // Reads _startNextLevelButtonAddOn; subclasses read theirs after calling this.
    void Reflect(Engine::FieldReader& reader) override;

    Elements::ButtonAddOn* StartNextLevelButton() const { return _startNextLevelButtonAddOn.Get(); }

protected:
    void DoBeforeOpening() override;
    void DoAfterOpening() override;
    // What the button does, before the popup closes.
    virtual void DoOnStartNextLevel() = 0;
    void ToggleButtonInteractability(bool isInteractable);

private:
    void SubscribeButtons();
    void OnStartNextLevelButtonClicked();

    Engine::Ref<Elements::ButtonAddOn> _startNextLevelButtonAddOn;
};

} // namespace Game::UISystem::Scripts::Frames

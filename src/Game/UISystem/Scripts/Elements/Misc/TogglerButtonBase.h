// Turns a button into an on/off switch for one user setting, showing one of two icons.
// The toggler keeps no state: the setting belongs to a controller, and the icons mirror it
// after every click and whenever the toggler becomes active.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"

namespace Engine::UI
{
class Button;
}

namespace Game::UISystem::Scripts::Elements::Misc
{

class TogglerButtonBase : public Engine::Component
{
public:
    virtual bool IsEnabled() const = 0;

    void Reflect(Engine::FieldReader& reader) override;
    void Awake() override;
    void OnEnable() override;

protected:
    virtual void DoOnClick() = 0;

private:
    void UpdateButtonStatus();
    void OnClicked();

    Engine::Ref<Engine::UI::Button> _selfButton;
    Engine::Ref<Engine::Object> _enabledIcon;
    Engine::Ref<Engine::Object> _disabledIcon;
};

} // namespace Game::UISystem::Scripts::Elements::Misc

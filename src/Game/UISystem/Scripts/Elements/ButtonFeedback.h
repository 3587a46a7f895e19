// The feel of a button that has no ButtonAddOn, such as a zone's world-space direction and
// continue buttons: the press and release sounds while the button is interactable, and on
// each click the vibration that content names in _clickHaptic. Lives beside its Button.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"
#include "Engine/UI/PointerHandlers.h"
#include "Game/HapticSystem/Scripts/HapticFeel.h"

namespace Engine::UI
{
class Button;
}

namespace Game::UISystem::Scripts::Elements
{

class ButtonFeedback : public Engine::Component,
                       public Engine::UI::IPointerDownHandler,
                       public Engine::UI::IPointerUpHandler
{
public:
    void Reflect(Engine::FieldReader& reader) override;
    void Awake() override;
    void OnPointerDown(Engine::UI::PointerEventData& eventData) override;
    void OnPointerUp(Engine::UI::PointerEventData& eventData) override;

private:
    bool Pressable() const;
    void OnClicked() const;

    Engine::Ref<Engine::UI::Button> _button;
    HapticSystem::Controllers::HapticFeel _clickHaptic = HapticSystem::Controllers::HapticFeel::Light;
    bool _pressed = false;
};

} // namespace Game::UISystem::Scripts::Elements

// Gives a button a physical press: while it is held its inner graphic sits at a pressed
// height, and press and release play the button sounds. A button that is not interactable
// neither moves nor sounds; one locked while held keeps its pressed face until it is unlocked
// or shown again, so a popup never reopens with its button still pushed in. References are
// authored and live as long as the button.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"

#include <functional>

namespace Engine::UI
{
class Button;
class EventTrigger;
class Graphic;
class RectTransform;
} // namespace Engine::UI

namespace Game::UISystem::Scripts::Elements
{

class ButtonAddOn : public Engine::Component
{
public:
    bool Interactable() const;
    void SetInteractable(bool interactable);
    void AddListenerOnClick(std::function<void()> action);

    void Reflect(Engine::FieldReader& reader) override;
    void Awake() override;
    void OnEnable() override;

private:
    void RestInnerObject();

    void GetInnerObjectInitialValues();
    void OnPointerDown();
    void OnPointerUp();
    void UpdateButtonInnerObjectYPosition(float newYPosition);

    Engine::Ref<Engine::UI::Button> _button;
    Engine::Ref<Engine::UI::Graphic> _buttonInnerObject;
    float _buttonInnerObjectPressedYPosition = 0.0f;
    Engine::Ref<Engine::UI::EventTrigger> _eventTrigger;
    Engine::UI::RectTransform* _buttonInnerObjectRectTransform = nullptr;
    float _buttonInnerObjectOriginalPosition = 0.0f;
};

} // namespace Game::UISystem::Scripts::Elements

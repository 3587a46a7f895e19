/*
 * Turns pointer events into a pressed state, a tint and a click event. Pointer and setter calls
 * change the state and then go through ApplyTint, which works out the colour afresh from the
 * button's own flag, its canvas groups and the press. Authored calls are read by Reflect and
 * hooked to OnClick in Awake, so they must be loaded before Awake runs.
 */
#include "Engine/UI/Button.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Core/Object.h"
#include "Engine/UI/CanvasGroup.h"

LATTE_REGISTER_COMPONENT(Engine::UI::Button)

namespace Engine::UI
{

void Button::SetInteractable(bool interactable)
{
    _interactable = interactable;
    ApplyTint();
}

bool Button::IsInteractable() const
{
    return _interactable && GroupState::Of(GetObject()).Interactable;
}

void Button::SetColors(const glm::vec4& normal, const glm::vec4& pressed, const glm::vec4& disabled)
{
    _normalColor = normal;
    _pressedColor = pressed;
    _disabledColor = disabled;
    ApplyTint();
}

void Button::OnPointerDown(PointerEventData& eventData)
{
    (void)eventData;
    if (!IsInteractable())
    {
        return;
    }
    _pressed = true;
    ApplyTint();
}

void Button::OnPointerUp(PointerEventData& eventData)
{
    (void)eventData;
    // Cleared without asking IsInteractable, so a button switched off during a press doesn't stay
    // pressed.
    _pressed = false;
    ApplyTint();
}

void Button::OnPointerClick(PointerEventData& eventData)
{
    (void)eventData;
    if (!IsActiveAndEnabled() || !IsInteractable())
    {
        return;
    }
    OnClick.Invoke();
}

void Button::ApplyTint()
{
    Graphic* target = _targetGraphic.Get();
    if (target == nullptr)
    {
        return;
    }
    const bool interactable = IsInteractable();
    // Disabled wins over pressed, so a held button shows the disabled colour as soon as a group
    // blocks it.
    target->SetTint(!interactable ? _disabledColor : _pressed ? _pressedColor : _normalColor);
}

void Button::AuthoredCall::Reflect(FieldReader& reader)
{
    reader.Field("target", Target).Field("action", Action).Field("value", Value);
    // The listener made in Awake never looks at Action and just calls SetActive, so any other name
    // has to be reported here.
    if (Action != "SetActive")
    {
        reader.Fail("unknown click action '" + Action + "' (known: SetActive)");
    }
}

void Button::Reflect(FieldReader& reader)
{
    reader.Field("interactable", _interactable)
        .Field("_targetGraphic", _targetGraphic)
        .Field("normalColor", _normalColor)
        .Field("pressedColor", _pressedColor)
        .Field("disabledColor", _disabledColor)
        .Field("onClick", _authoredCalls);
}

void Button::Awake()
{
    if (_targetGraphic.Get() == nullptr)
    {
        _targetGraphic = GetObject().GetComponent<Graphic>();
    }
    for (std::size_t i = 0; i < _authoredCalls.size(); ++i)
    {
        // The listener keeps an index and looks the target up at each click, so a target that no
        // longer resolves is skipped. The index relies on `_authoredCalls` not shrinking or being
        // reordered after Awake.
        OnClick.AddPersistentListener(
            [this, i]
            {
                if (Object* target = _authoredCalls[i].Target.Get())
                {
                    target->SetActive(_authoredCalls[i].Value);
                }
            });
    }
    ApplyTint();
}

void Button::OnDisable()
{
    // A button disabled in mid-press must not come back looking pressed.
    _pressed = false;
    ApplyTint();
}

} // namespace Engine::UI

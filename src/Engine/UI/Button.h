// A clickable UI control: a press and a release over it, while it is interactable (and
// every CanvasGroup above lets it be), raises OnClick. It tints its target graphic (the
// Graphic on its own object unless authored otherwise) with the pressed or disabled
// colour. A non-interactable button still takes the press, so what lies under it does not.
#pragma once

#include "Engine/Core/Ref.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/PointerHandlers.h"
#include "Engine/UI/UiEvent.h"

#include <string>
#include <vector>

namespace Engine::UI
{

class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler
{
public:
    // Persistent listeners: the authored "onClick" calls and what components wire in their
    // own set-up; run-time ones are removed together by OnClick.RemoveAllListeners().
    UiEvent<> OnClick;

    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable);
    // Interactable, and no CanvasGroup above says otherwise.
    bool IsInteractable() const;
    bool IsPressed() const { return _pressed; }

    Graphic* TargetGraphic() const { return _targetGraphic.Get(); }
    void SetTargetGraphic(Graphic* graphic) { _targetGraphic = graphic; }
    void SetColors(const glm::vec4& normal, const glm::vec4& pressed, const glm::vec4& disabled);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerClick(PointerEventData& eventData) override;

    void Reflect(FieldReader& reader) override;
    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override { ApplyTint(); }

    // An authored click call: {"target": {"ref": "Popup"}, "action": "SetActive", "value": false}.
    struct AuthoredCall
    {
        Ref<Object> Target;
        std::string Action = "SetActive";
        bool Value = true;
        void Reflect(FieldReader& reader);
    };

private:
    void ApplyTint();

    bool _interactable = true;
    bool _pressed = false;
    Ref<Graphic> _targetGraphic;
    glm::vec4 _normalColor{1.0f};
    glm::vec4 _pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 _disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    std::vector<AuthoredCall> _authoredCalls;
};

} // namespace Engine::UI

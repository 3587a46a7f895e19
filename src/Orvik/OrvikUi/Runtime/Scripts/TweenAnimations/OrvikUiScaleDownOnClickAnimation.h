// Shrinks a UI element a little while the pointer holds it and springs it back on release.
// Each tween starts from the current scale, so a quick press and release never jumps;
// the element holds at most one running scale tween. UI feel: it runs on unscaled time, so
// buttons press the same while the game is paused.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Tween/Tween.h"
#include "Engine/UI/PointerHandlers.h"

namespace OrvikUi::Runtime::Scripts::TweenAnimations
{

class OrvikUiScaleDownOnClickAnimation : public Engine::Component,
                                         public Engine::UI::IPointerDownHandler,
                                         public Engine::UI::IPointerUpHandler
{
public:
    void OnPointerDown(Engine::UI::PointerEventData& eventData) override;
    void OnPointerUp(Engine::UI::PointerEventData& eventData) override;
    void OnDestroy() override;

private:
    static constexpr float _scaleDownToSize = 0.95f;
    static constexpr float _scaleTime = 0.1f;

    void ScaleDown();
    void ScaleUp();

    Engine::Tween::Tween _scaleTween;
};

} // namespace OrvikUi::Runtime::Scripts::TweenAnimations

/*
 * Answers pointer down and pointer up with opposite scale tweens on the component's own transform,
 * sharing one handle so that each can stop the other.
 */
#include "Orvik/OrvikUi/Runtime/Scripts/TweenAnimations/OrvikUiScaleDownOnClickAnimation.h"

#include "Engine/Assets/ComponentRegistry.h"

namespace OrvikUi::Runtime::Scripts::TweenAnimations
{

void OrvikUiScaleDownOnClickAnimation::OnPointerDown(Engine::UI::PointerEventData&)
{
    ScaleDown();
}

void OrvikUiScaleDownOnClickAnimation::OnPointerUp(Engine::UI::PointerEventData&)
{
    ScaleUp();
}

void OrvikUiScaleDownOnClickAnimation::ScaleDown()
{
    // Without this the release tween could still be writing the same scale.
    _scaleTween.Kill();
    _scaleTween = Engine::Tween::Scale(GetTransform(), _scaleDownToSize, _scaleTime)
                      .SetEase(Engine::Tween::Ease::Linear)
                      .SetUpdate(true);
}

void OrvikUiScaleDownOnClickAnimation::ScaleUp()
{
    _scaleTween.Kill();
    // OutBack overshoots, so the scale briefly passes 1.0 before settling there.
    _scaleTween = Engine::Tween::Scale(GetTransform(), 1.0f, _scaleTime)
                      .SetEase(Engine::Tween::Ease::OutBack)
                      .SetUpdate(true);
}

void OrvikUiScaleDownOnClickAnimation::OnDestroy()
{
    // Stops the tween from outliving the component whose transform it scales.
    _scaleTween.Kill();
}

} // namespace OrvikUi::Runtime::Scripts::TweenAnimations

LATTE_REGISTER_COMPONENT(OrvikUi::Runtime::Scripts::TweenAnimations::OrvikUiScaleDownOnClickAnimation)

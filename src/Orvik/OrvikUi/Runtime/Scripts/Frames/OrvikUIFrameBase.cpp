/*
 * Drives a frame's openings and closings and keeps the handle of the latest tween. Open and Close
 * both stop the running animation, which raises the serial, then pass their before and after hooks
 * to UITweenAnimations and store the returned tween if the serial is unchanged. The hooks raise
 * the four events, so listeners can re-enter Open or Close midway.
 */
#include "Orvik/OrvikUi/Runtime/Scripts/Frames/OrvikUIFrameBase.h"

#include "Engine/Assets/ContentLimits.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Core/Object.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/RectTransform.h"
#include "Orvik/OrvikUi/Runtime/Scripts/Data/UITweenAnimations.h"

namespace OrvikUi::Runtime::Scripts::Frames
{

void OrvikUIFrameBase::Reflect(Engine::FieldReader& reader)
{
    reader.Field("OpeningAnimationType", OpeningAnimationType);
    reader.Field("ClosingAnimationType", ClosingAnimationType);
    reader.Field("openingEaseType", openingEaseType);
    reader.Field("openingAnimationDuration", openingAnimationDuration,
                 Engine::Range::Between(0.0, Engine::ContentLimits::MaxDurationSeconds));
    reader.Field("closingEaseType", closingEaseType);
    reader.Field("closingAnimationDuration", closingAnimationDuration,
                 Engine::Range::Between(0.0, Engine::ContentLimits::MaxDurationSeconds));
}

void OrvikUIFrameBase::Initialize()
{
    _rectTransform = &Engine::UI::RectTransform::Of(GetObject());
}

void OrvikUIFrameBase::Open(FrameParameters frameParameters)
{
    if (frameParameters != nullptr)
    {
        // Stored before the animation starts, so ResetFrame and the OpenStarted listeners already
        // see the new parameters.
        _frameParameters = std::move(frameParameters);
    }
    StopRunningAnimation(true);
    // Taken after the increment above. If it is 5 and a listener calls Close, the serial becomes
    // 6; the comparison below then fails and the closing's tween is not overwritten by an empty
    // handle.
    const std::uint64_t serial = _animationSerial;
    Engine::Tween::Tween started = Data::UITweenAnimations::DoAnimate(
        *this, openingAnimationDuration, true, [this] { DoBeforeOpening(); }, [this] { DoAfterOpening(); },
        OpeningAnimationType, openingEaseType);
    // A listener of OpenStarted may already have started something newer; that one is kept.
    if (serial == _animationSerial)
    {
        _animation = started;
    }
}

void OrvikUIFrameBase::Close()
{
    StopRunningAnimation(false);
    const std::uint64_t serial = _animationSerial;
    Engine::Tween::Tween started = Data::UITweenAnimations::DoAnimate(
        *this, closingAnimationDuration, false, [this] { DoBeforeClosing(); }, [this] { DoAfterClosing(); },
        ClosingAnimationType, closingEaseType);
    // The controller reopens a frame from its CloseStarted when the frame's own key was queued.
    if (serial == _animationSerial)
    {
        _animation = started;
    }
}

void OrvikUIFrameBase::StopRunningAnimation(bool opening)
{
    // Raised before the early return, so requests that start no tween, such as those of type None,
    // count as newer too.
    ++_animationSerial;
    if (!_animation.IsActive())
    {
        return;
    }
    _animation.Kill();
    _animation = {};
    if (!opening)
    {
        // A closing shrinks or fades from wherever the opening had got to.
        return;
    }
    // ShrinkToCenter sets its own starting scale of zero, so a reset here would be pointless.
    if (OpeningAnimationType != Data::AnimationTypes::ShrinkToCenter)
    {
        GetTransform().SetLocalScale(glm::vec3(1.0f));
    }
    // FadeInOut is left out because it continues from the current alpha. A frame without a group
    // has no fade to undo, so none is added.
    if (OpeningAnimationType != Data::AnimationTypes::FadeInOut)
    {
        if (auto* group = GetObject().GetComponent<Engine::UI::CanvasGroup>())
        {
            group->SetAlpha(1.0f);
        }
    }
}

void OrvikUIFrameBase::OnDestroy()
{
    // The tween's completion step captures a plain this and must not run after destruction.
    _animation.Kill();
}

void OrvikUIFrameBase::DoBeforeOpening()
{
    // Reset comes first so that listeners of OpenStarted can fill the frame without having their
    // changes wiped.
    ResetFrame();
    OpenStarted.Invoke();
}

void OrvikUIFrameBase::DoBeforeClosing()
{
    CloseStarted.Invoke();
}

void OrvikUIFrameBase::DoAfterOpening()
{
    Opened.Invoke();
}

void OrvikUIFrameBase::DoAfterClosing()
{
    Closed.Invoke();
}

} // namespace OrvikUi::Runtime::Scripts::Frames

/*
 * Turns an animation type into a tween on the frame's scale, alpha or anchored position. DoAnimate
 * runs the before-step, checks that the request is still the latest, then hands over to one method
 * per kind of animation; the four slide types share Slide and differ in direction alone. The
 * tweened kinds end in the closure built by Finish, while DoNoAnimation completes within the call.
 * The cached screen size is the one piece of static state, and a teardown hook clears it.
 */
#include "Orvik/OrvikUi/Runtime/Scripts/Data/UITweenAnimations.h"

#include "Engine/Core/Object.h"
#include "Engine/Runtime/Application.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/RectTransform.h"
#include "Orvik/OrvikUi/Runtime/Scripts/Frames/OrvikUIFrameBase.h"

#include <cmath>

namespace OrvikUi::Runtime::Scripts::Data
{

namespace
{
using Frames::OrvikUIFrameBase;

// Runs the after-step and, for a closing, hides the frame and puts back what the animation
// changed, so that the next opening (of whatever type) starts from a visible frame.
auto Finish(OrvikUIFrameBase& frame, bool isOpening, UITweenAnimations::Callback doAfterAnimation,
            std::function<void(OrvikUIFrameBase&)> restore)
{
    // The frame is held as a Ref because the closure runs when the tween completes, possibly long
    // after this call. For an opening, the after-step is all it does.
    return [target = Engine::Ref<OrvikUIFrameBase>(frame), isOpening, after = std::move(doAfterAnimation),
            restore = std::move(restore)]
    {
        if (after)
        {
            after();
        }
        // Resolved after the after-step, not before, since that step runs foreign listeners which
        // may destroy the frame.
        OrvikUIFrameBase* live = target.Get();
        if (!isOpening && live != nullptr)
        {
            // Deactivation comes before the restore, so the frame is not seen jumping back to full
            // size or full alpha.
            live->GetObject().SetActive(false);
            restore(*live);
        }
    };
}

Engine::UI::CanvasGroup& GroupOf(OrvikUIFrameBase& frame)
{
    // Adds a group on first use, so a frame needs no authored CanvasGroup in order to fade.
    auto* group = frame.GetObject().GetComponent<Engine::UI::CanvasGroup>();
    return group != nullptr ? *group : frame.GetObject().AddComponent<Engine::UI::CanvasGroup>();
}
} // namespace

Engine::Tween::Tween UITweenAnimations::DoAnimate(OrvikUIFrameBase& uiFrameToAnimate, float animationDuration,
                                                  bool isOpening, const Callback& doBeforeAnimation,
                                                  Callback doAfterAnimation, AnimationTypes animationType,
                                                  Engine::Tween::Ease easeType)
{
    // Both are taken before the before-step, which runs listeners that may open, close or destroy
    // this frame. With serial 5 here, a listener calling Close raises it to 6, and the older
    // request then gives up below without touching the frame.
    const std::uint64_t serial = uiFrameToAnimate.AnimationSerial();
    const Engine::Ref<OrvikUIFrameBase> frame(uiFrameToAnimate);
    if (doBeforeAnimation)
    {
        doBeforeAnimation();
    }
    // The Ref is tested first: when it is null, the short circuit keeps the reference from being
    // read.
    if (frame.Get() == nullptr || uiFrameToAnimate.AnimationSerial() != serial)
    {
        return {};
    }
    switch (animationType)
    {
    case AnimationTypes::None:
        // No tween exists for this type, so the after-step has already run by the time the caller
        // gets the empty handle.
        DoNoAnimation(uiFrameToAnimate, isOpening, doAfterAnimation);
        return {};
    case AnimationTypes::ShrinkToCenter:
        return ShrinkToCenter(uiFrameToAnimate, animationDuration, isOpening, std::move(doAfterAnimation),
                              easeType);
    case AnimationTypes::FadeInOut:
        return FadeInOut(uiFrameToAnimate, animationDuration, isOpening, std::move(doAfterAnimation),
                         easeType);
    case AnimationTypes::SlideLeft:
        return Slide(uiFrameToAnimate, animationDuration, isOpening, std::move(doAfterAnimation), easeType,
                     SlideAnimationDirection::Left);
    case AnimationTypes::SlideTop:
        return Slide(uiFrameToAnimate, animationDuration, isOpening, std::move(doAfterAnimation), easeType,
                     SlideAnimationDirection::Top);
    case AnimationTypes::SlideRight:
        return Slide(uiFrameToAnimate, animationDuration, isOpening, std::move(doAfterAnimation), easeType,
                     SlideAnimationDirection::Right);
    case AnimationTypes::SlideBottom:
        return Slide(uiFrameToAnimate, animationDuration, isOpening, std::move(doAfterAnimation), easeType,
                     SlideAnimationDirection::Bottom);
    }
    // Reached by a value outside the enumeration: the before-step has run, but visibility stays as
    // it was and the after-step is not called.
    return {};
}

glm::vec2 UITweenAnimations::ScreenSizeVector()
{
    // Read once and cached, so a later change of resolution does not alter slide distances until
    // ResetStatics is called.
    if (!_screenSizeVector)
    {
        const Engine::Application& application = Engine::Application::Current();
        _screenSizeVector = glm::vec2(static_cast<float>(application.ScreenWidth()),
                                      static_cast<float>(application.ScreenHeight()));
    }
    return *_screenSizeVector;
}

glm::vec2 UITweenAnimations::SlideOffset(SlideAnimationDirection direction)
{
    const glm::vec2 screen = ScreenSizeVector();
    // The travel distance is half the screen diagonal whatever the direction. On a 1600 by 1200
    // screen the diagonal is 2000, so Left gives about (-1000, 0) and Top about (0, 1000).
    const float halfDiagonal = 0.5f * std::sqrt(screen.x * screen.x + screen.y * screen.y);
    const float angle = AngleOf(direction);
    return {halfDiagonal * std::cos(angle), halfDiagonal * std::sin(angle)};
}

void UITweenAnimations::DoNoAnimation(OrvikUIFrameBase& frame, bool isOpening,
                                      const Callback& doAfterAnimation)
{
    // Visibility changes before the after-step here, whereas Finish deactivates a closing frame
    // after it. A listener of the after-step therefore finds the frame already inactive when it
    // closes with None.
    frame.GetObject().SetActive(isOpening);
    if (doAfterAnimation)
    {
        doAfterAnimation();
    }
}

Engine::Tween::Tween UITweenAnimations::ShrinkToCenter(OrvikUIFrameBase& frame, float duration,
                                                       bool isOpening, Callback doAfterAnimation,
                                                       Engine::Tween::Ease easeType)
{
    Engine::Transform& transform = frame.GetTransform();
    if (isOpening)
    {
        // Scaled to zero before activation so the frame does not appear at full size first. A
        // reopening during a shrink therefore also starts again from zero.
        transform.SetLocalScale(glm::vec3(0.0f));
        frame.GetObject().SetActive(true);
    }
    const glm::vec3 end = isOpening ? glm::vec3(1.0f) : glm::vec3(0.0f);
    // A closing sets no start value and shrinks from the current scale. Once hidden, the scale
    // returns to 1, because the other animation types do not set it when they open a frame.
    return Engine::Tween::Scale(transform, end, duration)
        .SetEase(easeType)
        .SetUpdate(true)
        .OnComplete(Finish(frame, isOpening, std::move(doAfterAnimation),
                           [](OrvikUIFrameBase& closed)
                           { closed.GetTransform().SetLocalScale(glm::vec3(1.0f)); }));
}

Engine::Tween::Tween UITweenAnimations::FadeInOut(OrvikUIFrameBase& frame, float duration, bool isOpening,
                                                  Callback doAfterAnimation, Engine::Tween::Ease easeType)
{
    Engine::UI::CanvasGroup& group = GroupOf(frame);
    if (isOpening)
    {
        // A frame reopened while it fades out fades back in from where it is.
        if (!frame.GetObject().ActiveSelf())
        {
            group.SetAlpha(0.0f);
        }
        frame.GetObject().SetActive(true);
    }
    const Engine::Ref<Engine::UI::CanvasGroup> target(group);
    // The start value is read from the group itself, so a frame reopened at alpha 0.4 goes from
    // 0.4 to 1, still over the full duration. The Ref covers a group destroyed while the tween
    // runs.
    return Engine::Tween::To([target] { return target ? target->Alpha() : 0.0f; },
                             [target](float alpha)
                             {
                                 if (target)
                                 {
                                     target->SetAlpha(alpha);
                                 }
                             },
                             isOpening ? 1.0f : 0.0f, duration)
        .SetEase(easeType)
        .SetUpdate(true)
        .SetLink(frame)
        .OnComplete(Finish(frame, isOpening, std::move(doAfterAnimation),
                           [](OrvikUIFrameBase& closed) { GroupOf(closed).SetAlpha(1.0f); }));
}

Engine::Tween::Tween UITweenAnimations::Slide(OrvikUIFrameBase& frame, float duration, bool isOpening,
                                              Callback doAfterAnimation, Engine::Tween::Ease easeType,
                                              SlideAnimationDirection direction)
{
    if (isOpening)
    {
        frame.GetObject().SetActive(true);
    }
    Engine::UI::RectTransform& rect = Engine::UI::RectTransform::Of(frame.GetObject());
    const glm::vec2 offset = SlideOffset(direction);
    // Both directions set their start explicitly: an opening begins at the offset and a closing at
    // zero, even if a half-run opening had left the frame elsewhere.
    rect.SetAnchoredPosition(isOpening ? offset : glm::vec2(0.0f));
    const Engine::Ref<Engine::UI::RectTransform> target(rect);
    return Engine::Tween::To([target] { return target ? target->AnchoredPosition() : glm::vec2(0.0f); },
                             [target](glm::vec2 position)
                             {
                                 if (target)
                                 {
                                     target->SetAnchoredPosition(position);
                                 }
                             },
                             isOpening ? glm::vec2(0.0f) : offset, duration)
        .SetEase(easeType)
        .SetSnapping(false)
        .SetUpdate(true)
        .SetLink(frame)
        .OnComplete(Finish(frame, isOpening, std::move(doAfterAnimation), [](OrvikUIFrameBase&) {}));
}

} // namespace OrvikUi::Runtime::Scripts::Data

namespace
{
// The variable exists so that its initializer registers the hook during static initialization.
// Without the reset, a second application in the same process would slide by the first one's
// screen size.
[[maybe_unused]] const bool resetScreenSizeAtTeardown = []
{
    Engine::Application::RegisterTeardownHook(
        "UITweenAnimations", [] { OrvikUi::Runtime::Scripts::Data::UITweenAnimations::ResetStatics(); });
    return true;
}();
} // namespace

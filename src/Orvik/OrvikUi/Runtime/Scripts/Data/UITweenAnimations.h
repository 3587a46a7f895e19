// Shows and hides a frame by animation type. Every type runs the before-step first; an
// opening frame is active from the start of its animation, the after-step runs when the
// animation ends, and a closing frame is deactivated after its after-step. Frame
// animations run on unscaled time, so they play while the game is paused.
#pragma once

#include "Engine/Core/Math.h"
#include "Engine/Tween/Ease.h"
#include "Engine/Tween/Tween.h"
#include "Orvik/OrvikUi/Runtime/Scripts/Data/AnimationTypes.h"
#include "Orvik/OrvikUi/Runtime/Scripts/Data/SlideAnimationDirection.h"

#include <functional>
#include <optional>

namespace OrvikUi::Runtime::Scripts::Frames
{
class OrvikUIFrameBase;
}

namespace OrvikUi::Runtime::Scripts::Data
{

class UITweenAnimations
{
public:
    using Callback = std::function<void()>;

    // Returns the started tween; none for None, for an unknown type, and when the
    // before-step itself started a newer opening or closing of the frame (that one wins).
    static Engine::Tween::Tween DoAnimate(Frames::OrvikUIFrameBase& uiFrameToAnimate, float animationDuration,
                                          bool isOpening, const Callback& doBeforeAnimation,
                                          Callback doAfterAnimation, AnimationTypes animationType,
                                          Engine::Tween::Ease easeType);

    // Screen size in pixels when first asked for, kept for the rest of the run.
    static glm::vec2 ScreenSizeVector();
    // Where a slide in `direction` starts an opening frame (and ends a closing one).
    static glm::vec2 SlideOffset(SlideAnimationDirection direction);

    // Forgets the screen size (between applications).
    static void ResetStatics() { _screenSizeVector.reset(); }

private:
    static void DoNoAnimation(Frames::OrvikUIFrameBase& frame, bool isOpening,
                              const Callback& doAfterAnimation);
    static Engine::Tween::Tween ShrinkToCenter(Frames::OrvikUIFrameBase& frame, float duration,
                                               bool isOpening, Callback doAfterAnimation,
                                               Engine::Tween::Ease easeType);
    static Engine::Tween::Tween FadeInOut(Frames::OrvikUIFrameBase& frame, float duration, bool isOpening,
                                          Callback doAfterAnimation, Engine::Tween::Ease easeType);
    static Engine::Tween::Tween Slide(Frames::OrvikUIFrameBase& frame, float duration, bool isOpening,
                                      Callback doAfterAnimation, Engine::Tween::Ease easeType,
                                      SlideAnimationDirection direction);

    static inline std::optional<glm::vec2> _screenSizeVector;
};

} // namespace OrvikUi::Runtime::Scripts::Data

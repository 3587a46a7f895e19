// One screen of the UI: a UI object with a layout rectangle that opens and closes with an
// authored animation and tells listeners when each starts and ends. The frame keeps the
// handle of the animation it last started and ends it, without completing, when a new
// opening or closing starts, so the latest request always decides where the frame ends up.
// The controller owns no frame; frames live as children of the controller's object.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Tween/Ease.h"
#include "Engine/Tween/Tween.h"
#include "Orvik/OrvikUi/Runtime/Scripts/Data/AnimationTypes.h"
#include "Orvik/OrvikUi/Runtime/Scripts/Frames/OrvikFrameParameterBase.h"

#include <cstdint>

namespace Engine::UI
{
class RectTransform;
}

namespace OrvikUi::Runtime::Scripts::Frames
{

class OrvikUIFrameBase : public Engine::Component
{
public:
    // Dispatched over a snapshot: listeners may detach themselves (or others) while it runs.
    Engine::Event<> OpenStarted;
    Engine::Event<> Opened;
    Engine::Event<> CloseStarted;
    Engine::Event<> Closed;

    Data::AnimationTypes OpeningAnimationType = Data::AnimationTypes::None;
    Data::AnimationTypes ClosingAnimationType = Data::AnimationTypes::None;

    // Called once by the controller before the frame is first used.
    virtual void Initialize();

    // Parameters may be null: the frame then keeps those of its previous opening.
    void Open(FrameParameters frameParameters);
    void Close();

    // Set by Initialize; null before.
    Engine::UI::RectTransform* RectTransform() const { return _rectTransform; }
    const FrameParameters& FrameParametersOfLastOpening() const { return _frameParameters; }

    // Counts the openings and closings started so far; the animation utility compares it
    // around the before-step to see whether that step started a newer one.
    std::uint64_t AnimationSerial() const { return _animationSerial; }

    Engine::Tween::Ease OpeningEaseType() const { return openingEaseType; }
    Engine::Tween::Ease ClosingEaseType() const { return closingEaseType; }
    float OpeningAnimationDuration() const { return openingAnimationDuration; }
    float ClosingAnimationDuration() const { return closingAnimationDuration; }

    void Reflect(Engine::FieldReader& reader) override;
    void OnDestroy() override;

protected:
    // Overrides call the base version first.
    virtual void DoBeforeOpening();
    virtual void DoBeforeClosing();
    virtual void DoAfterOpening();
    virtual void DoAfterClosing();
    virtual void ResetFrame() {}

    // NOLINTBEGIN(readability-identifier-naming): authored names.
    Engine::Tween::Ease openingEaseType = Engine::Tween::Ease::Linear;
    float openingAnimationDuration = 0.2f;
    Engine::Tween::Ease closingEaseType = Engine::Tween::Ease::Linear;
    float closingAnimationDuration = 0.2f;
    // NOLINTEND(readability-identifier-naming)

    FrameParameters _frameParameters;

private:
    // Ends the running animation where it is; a reopening also undoes the scale and fade
    // that a half-run closing left, unless its own animation sets them.
    void StopRunningAnimation(bool opening);

    Engine::UI::RectTransform* _rectTransform = nullptr;
    Engine::Tween::Tween _animation;
    std::uint64_t _animationSerial = 0;
};

} // namespace OrvikUi::Runtime::Scripts::Frames

// The full-screen black overlay behind scene changes: one transition fades it in over a
// second, calls back at full black, fades it out over a second and calls back at the end.
// It runs on scaled game time. Starting a transition cancels a running one, whose
// callbacks then never run. The overlay object is active only while a transition runs.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/Ref.h"
#include "Engine/Tween/Sequence.h"

#include <functional>

namespace Engine::UI
{
class Image;
}

namespace OrvikUi::Runtime::Scripts
{

class CrossfadeBehaviour : public Engine::Component
{
public:
    using Callback = std::function<void()>;

    // true when the overlay appears for a transition, false when it has gone again.
    Engine::Event<bool> Toggled;

    // Either callback may be empty. Returns at once.
    void DoTransition(Callback doAfterCrossfadeEnabled, Callback doAfterCrossfadeDisabled);

    bool IsTransitionRunning() const { return _transitionSequence.IsActive(); }

    void Reflect(Engine::FieldReader& reader) override;
    void Validate() const override;
    void OnDestroy() override;

private:
    static constexpr float _crossfadeInDuration = 1.0f;
    static constexpr float _crossfadeOutDuration = 1.0f;

    void SetOverlayAlpha(float alpha);

    // NOLINTNEXTLINE(readability-identifier-naming): authored name.
    Engine::Ref<Engine::UI::Image> blackenImage;
    Engine::Tween::Sequence _transitionSequence;
};

} // namespace OrvikUi::Runtime::Scripts

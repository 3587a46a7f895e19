/*
 * Builds each transition as one sequence of four steps: fade in, first callback, fade out, then
 * hide and second callback. Starting one kills the previous sequence and resets the overlay before
 * the new steps are queued. Alpha changes go through SetOverlayAlpha, which does nothing while
 * blackenImage is unset, so the callbacks still keep their timing.
 */
#include "Orvik/OrvikUi/Runtime/Scripts/CrossfadeBehaviour.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Core/Object.h"
#include "Engine/UI/Image.h"

namespace OrvikUi::Runtime::Scripts
{

void CrossfadeBehaviour::Reflect(Engine::FieldReader& reader)
{
    reader.Field("blackenImage", blackenImage);
}

void CrossfadeBehaviour::Validate() const
{
    if (GetObject().GetComponent<Engine::UI::Image>() == nullptr)
    {
        throw Engine::InvalidOperationException("CrossfadeBehaviour needs an Image on its own object.");
    }
}

void CrossfadeBehaviour::DoTransition(Callback doAfterCrossfadeEnabled, Callback doAfterCrossfadeDisabled)
{
    _transitionSequence.Kill();
    SetOverlayAlpha(0.0f);
    // Read before activation: a restart during a running transition finds the overlay already
    // active, so listeners do not get a second true without a false in between.
    const bool wasShown = GetObject().ActiveSelf();
    GetObject().SetActive(true);
    if (!wasShown)
    {
        Toggled.Invoke(true);
    }

    // The steps run after this method has returned, so they hold a Ref and test it; a captured
    // this could dangle once the component is destroyed.
    const Engine::Ref<CrossfadeBehaviour> self(*this);
    auto setAlpha = [self](float value)
    {
        if (self)
        {
            self->SetOverlayAlpha(value);
        }
    };
    _transitionSequence =
        Engine::Tween::NewSequence()
            .Append(Engine::Tween::To([] { return 0.0f; }, setAlpha, 1.0f, _crossfadeInDuration)
                        .SetEase(Engine::Tween::Ease::Linear))
            .AppendCallback(
                [after = std::move(doAfterCrossfadeEnabled)]
                {
                    if (after)
                    {
                        after();
                    }
                })
            .Append(Engine::Tween::To([] { return 1.0f; }, setAlpha, 0.0f, _crossfadeOutDuration)
                        .SetEase(Engine::Tween::Ease::Linear))
            .AppendCallback(
                [self, after = std::move(doAfterCrossfadeDisabled)]
                {
                    if (self)
                    {
                        // Hidden and announced before the callback runs, so a callback that calls
                        // DoTransition finds the overlay inactive and Toggled reports true again.
                        self->GetObject().SetActive(false);
                        self->Toggled.Invoke(false);
                    }
                    if (after)
                    {
                        after();
                    }
                });
    _transitionSequence.SetLink(*this);
}

void CrossfadeBehaviour::SetOverlayAlpha(float alpha)
{
    if (Engine::UI::Image* image = blackenImage.Get())
    {
        image->SetColor({0.0f, 0.0f, 0.0f, alpha});
    }
}

void CrossfadeBehaviour::OnDestroy()
{
    _transitionSequence.Kill();
}

} // namespace OrvikUi::Runtime::Scripts

LATTE_REGISTER_COMPONENT(OrvikUi::Runtime::Scripts::CrossfadeBehaviour)

// Shared by the tween test files: a bare engine with its tween manager and a float
// tween helper. Frames of 1/8 s add up exactly in binary, so "after N frames" means
// exactly N/8 s.
#pragma once

#include "Engine/Tween/Tween.h"
#include "Engine/Tween/TweenManager.h"
#include "Support/EngineFixture.h"

namespace Testing
{

class TweenFixture : public EngineFixture
{
protected:
    static constexpr float Frame = 0.125f;

    Engine::Tween::TweenManager& Tweens() { return App->Tweens(); }

    // A float tween of `value` to `end` over `duration`, Linear unless said otherwise.
    static Engine::Tween::Tween FloatTo(float& value, float end, float duration)
    {
        return Engine::Tween::To([&value] { return value; }, [&value](float v) { value = v; }, end, duration)
            .SetEase(Engine::Tween::Ease::Linear);
    }
};

} // namespace Testing
